#include "disc/AddWizardInstance.h"

#include <QSysInfo>
#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include <unistd.h>

#include "disc/AlbumSongs.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/WriteTransaction.h"

namespace tvp {

namespace {

constexpr qint64 kLastInstance = std::numeric_limits<qint32>::max();

// The track of the row that holds a number: whether the wizard holding it says by its sign that it is open.
constexpr qint64 kSigned = 0;
constexpr qint64 kUnsigned = 1;

// The numbers the open wizards of this process hold.
std::set<qint32>& held() {
  static std::set<qint32> numbers;
  return numbers;
}

// This station, as the row that holds a number names it.
AddWizardRecord stationRow(qint32 number) {
  AddWizardRecord row;
  row.Instance = number;
  row.Side = 0;
  QString machine = QSysInfo::machineHostName();
  if (machine.isEmpty()) machine = QStringLiteral("localhost");
  row.Artist = machine;
  row.Title = QString::number(::geteuid());
  return row;
}

bool ofThisStation(const AddWizardRecord& holder) {
  const AddWizardRecord here = stationRow(0);
  return holder.Artist.text() == here.Artist.text() && holder.Title.text() == here.Title.text();
}

// The rows of one number: the row that holds it (where there is one) and its tracks.
struct Number {
  qint64 number = 0;
  std::optional<AddWizardRecord> holder;
  std::vector<AddWizardRecord> rows;
  bool hasTracks() const { return std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.Side != 0; }); }
};

// Every number's rows (only that number's where one is given), in key order.
bool numbers(std::vector<Number>& out, std::optional<qint32> only = std::nullopt) {
  AddWizardRecord row;
  rt::Cursor c(AddWizard, AddWizardRecord::KeyInstance);
  if (only) {
    row.Instance = *only;
    c.set(row);
  } else {
    c.setStart();
  }
  while (c.next(row)) {
    if (only && row.Instance != *only) return true;
    if (out.empty() || out.back().number != row.Instance) out.push_back({.number = row.Instance});
    if (row.Side == 0) out.back().holder = row;
    out.back().rows.push_back(row);
  }
  return rt::errorCode() == rt::err::NoRecord;
}

bool removeRows(Number& n) {
  for (AddWizardRecord& row : n.rows)
    if (!AddWizard.remove(row)) return false;
  return true;
}

// One above the highest number a row holds; where that is past the last, the lowest none holds.
bool freeNumber(qint32& number) {
  AddWizardRecord row;
  rt::Cursor c(AddWizard, AddWizardRecord::KeyInstance);
  c.setEnd();
  if (!c.previous(row)) {
    number = 1;
    return rt::errorCode() == rt::err::NoRecord;
  }
  if (row.Instance < kLastInstance) {
    number = qint32(std::max<qint64>(row.Instance + 1, 1));
    return true;
  }
  qint64 lowest = 1;
  c.setStart();
  while (c.next(row) && row.Instance <= lowest)
    if (row.Instance == lowest) ++lowest;
  if (rt::errorCode() != rt::err::None && rt::errorCode() != rt::err::NoRecord) return false;
  if (lowest > kLastInstance) return rt::fail(rt::err::NoFreeNumber, AddWizard.physicalName(), QStringLiteral("AW:KeyInstance"));
  number = qint32(lowest);
  return true;
}

// Looks over the numbers no wizard of this process holds: this station's whose wizard is gone are left to
// take (the lowest with tracks; those without go), and, alone with the table, the rows naming no station go.
bool leftForThisStation(std::optional<qint32>& left) {
  std::vector<Number> all;
  if (!numbers(all)) return false;
  const bool alone = AddWizard.aloneWithIt();
  for (Number& n : all) {
    const bool ours = n.number >= 1 && n.number <= kLastInstance;
    if (ours && held().contains(qint32(n.number))) continue;
    if (!n.holder || n.holder->Artist.isBlank()) {
      if (alone && !removeRows(n)) return false;
      continue;
    }
    // Open at another program of this station, or it cannot be told: not to be touched.
    if (!ours || !ofThisStation(*n.holder) || n.holder->Track != kSigned ||
        AddWizard.signHeldByAnother(n.number) != false)
      continue;
    if (!n.hasTracks()) {
      if (!removeRows(n)) return false;
    } else if (!left) {
      left = qint32(n.number);
    }
  }
  return true;
}

}  // namespace

bool AddWizardInstance::take() {
  release();
  qint32 number = 0;
  bool signedIt = false;
  const bool taken = WriteBatch(AddWizard, [&] {
    std::optional<qint32> left;
    if (!leftForThisStation(left)) return false;
    number = left.value_or(0);
    if (!left && !freeNumber(number)) return false;
    signedIt = AddWizard.holdSign(number);
    AddWizardRecord holder = stationRow(number);
    if (!left) {
      holder.Track = signedIt ? kSigned : kUnsigned;
      return AddWizard.add(holder);
    }
    if (signedIt) return true;
    if (!AddWizard.get(holder, AddWizardRecord::KeyInstance)) return false;
    holder.Track = kUnsigned;
    return AddWizard.put(holder);
  });
  if (!taken) {
    if (signedIt) AddWizard.dropSign(number);
    return false;
  }
  number_ = number;
  held().insert(number_);
  return true;
}

// A change that cannot be written is not told: the rows stay as they were, the tracks the station's.
void AddWizardInstance::release() {
  if (number_ == 0) return;
  held().erase(number_);
  rt::WriteTransaction write({&AddWizard});
  std::vector<Number> mine;
  if (write.begun() && numbers(mine, number_) && !mine.empty()) {
    Number& n = mine.front();
    bool written = true;
    if (!n.hasTracks()) {
      written = removeRows(n);
    } else if (n.holder && n.holder->Track != kSigned) {
      n.holder->Track = kSigned;
      written = AddWizard.put(*n.holder);
    }
    if (written) write.commit();
  }
  AddWizard.dropSign(number_);
  number_ = 0;
}

}  // namespace tvp
