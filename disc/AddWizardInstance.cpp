#include "disc/AddWizardInstance.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "disc/AlbumSongs.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/WriteTransaction.h"

namespace tvp {

namespace {

constexpr qint64 kLastInstance = std::numeric_limits<qint32>::max();

// The numbers the open wizards of this process hold.
std::set<qint32>& held() {
  static std::set<qint32> numbers;
  return numbers;
}

// The rows of the number (none: of every number no wizard of this process holds), in key order.
bool rowsOf(std::optional<qint32> number, std::vector<AddWizardRecord>& rows) {
  AddWizardRecord row;
  rt::Cursor c(AddWizard, AddWizardRecord::KeyInstance);
  if (number) {
    row.Instance = *number;
    c.set(row);
  } else {
    c.setStart();
  }
  while (c.next(row)) {
    if (number && row.Instance != *number) return true;
    if (number || !held().contains(qint32(row.Instance))) rows.push_back(row);
  }
  return rt::errorCode() == rt::err::NoRecord;
}

bool removeRows(std::optional<qint32> number) {
  std::vector<AddWizardRecord> rows;
  if (!rowsOf(number, rows)) return false;
  for (AddWizardRecord& row : rows)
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

}  // namespace

bool AddWizardInstance::take() {
  release();
  qint32 number = 0;
  const bool taken = WriteBatch(AddWizard, [&number] {
    // Alone with the table, this station knows that every row no wizard of its own holds is left over.
    if (AddWizard.aloneWithIt() && !removeRows(std::nullopt)) return false;
    if (!freeNumber(number)) return false;
    AddWizardRecord mark;
    mark.Instance = number;
    return AddWizard.add(mark);
  });
  if (!taken) return false;
  number_ = number;
  held().insert(number_);
  return true;
}

// A removal that cannot be written is not told: the rows stay under a number no new wizard takes, and go
// with the next wizard started alone with the table.
void AddWizardInstance::release() {
  if (number_ == 0) return;
  held().erase(number_);
  rt::WriteTransaction write({&AddWizard});
  if (write.begun() && removeRows(number_)) write.commit();
  number_ = 0;
}

}  // namespace tvp
