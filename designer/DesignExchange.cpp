/*
 * Copies designs with their layout records between the layout tables and the exchange tables.
 * Export works from a tag list kept per thread, import from one design number of the opened file.
 * Both pass the layout records through forEachLayoutRecord and write each design in a single
 * transaction, committed only after its last record. SetExchangeFile must name the file before the
 * exchange tables are opened.
 */
#include "designer/DesignExchange.h"

#include <limits>
#include <set>

#include "designer/DesignerTables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Text.h"

namespace bandlay {

namespace {
QString& exchangeFile() {
  static QString f;
  return f;
}

// One set per thread; being a set, it holds a design once and yields the numbers in ascending
// order.
std::set<qint32>& tags() {
  thread_local std::set<qint32> t;
  return t;
}

// Every layout record of a design, in sequence order, handed to `copy` until it fails.
bool forEachLayoutRecord(rt::Table& contents, qint32 design, const std::function<bool(ContentsRecord&)>& copy) {
  // Starts at the lowest possible sequence number so that no record of the design is passed over.
  // For design 7 the loop ends at the first row of another design, or at the end of the table.
  ContentsRecord c(contents);
  c.DesignNumber = design;
  c.SequenceNumber = std::numeric_limits<qint32>::min();
  rt::Cursor cursor(contents, ContentsRecord::DesignNumberSeq);
  cursor.set(c);
  while (cursor.next(c) && c.DesignNumber == design)
    if (!copy(c)) return false;
  // Running out of rows is the normal end; another error code means the design was not read whole,
  // and the caller must not commit.
  return rt::errorCode() == 0 || rt::errorCode() == rt::err::NoRecord;
}

template <class R>
bool emptyTable(rt::Table& t) {
  if (!t.create() || !t.open(rt::SharedAccess)) return false;
  bool ok = false;
  {
    // The inner block ends the transaction before the table is closed.
    rt::WriteTransaction write({&t});
    ok = write.begun();
    R r(t);
    rt::Cursor c(t, 0);
    c.setStart();
    while (ok && c.next(r)) ok = t.remove(r);
    ok = ok && (rt::errorCode() == 0 || rt::errorCode() == rt::err::NoRecord) && write.commit();
  }
  t.close();
  return ok;
}

// New file: both tables there and empty.
bool prepareNewFile() { return emptyTable<R_DesignRecord>(E_Design) && emptyTable<ContentsRecord>(E_Content); }

// Each early return leaves without a commit. records belongs to the caller, whose closing progress
// call then shows the final count.
bool exportDesign(const R_DesignRecord& d, int& records, const ExportProgress& progress, int percent) {
  rt::WriteTransaction write({&E_Design, &E_Content});
  if (!write.begun()) return false;
  R_DesignRecord e(E_Design);
  e = d;
  if (!E_Design.add(e)) return false;
  const bool copied = forEachLayoutRecord(Contents, d.DesignNumber, [&](ContentsRecord& c) {
    ContentsRecord row(E_Content);
    row = c;
    if (!E_Content.add(row)) return false;
    if (progress) progress(percent, ++records);
    return true;
  });
  return copied && write.commit();
}
}  // namespace

QString ExchangeFile() { return exchangeFile(); }

void SetExchangeFile(const QString& file) {
  exchangeFile() = rt::cut(file, 255);
  SetExchangeFileName(exchangeFile());
}

bool IsDesignTagged() { return tags().count(R_D().DesignNumber) > 0; }

void ToggleDesignTag() {
  const qint32 n = R_D().DesignNumber;
  // erase returns how many it removed: 1 means the design was tagged and now is not, 0 means it
  // has to be inserted.
  if (!tags().erase(n)) tags().insert(n);
}

void ClearDesignTags() { tags().clear(); }

std::vector<qint32> TaggedDesigns() { return {tags().begin(), tags().end()}; }

std::vector<ExchangeFailure> ExportTaggedDesigns(ExportMode mode, const ExportProgress& progress) {
  const std::vector<qint32> designs = TaggedDesigns();
  std::vector<ExchangeFailure> failures;
  rt::clearError();
  // Append skips the emptying. For a new file, emptyTable has closed both tables again, so the
  // next line opens them in either mode.
  bool ready = mode == ExportMode::Append || prepareNewFile();
  ready = ready && E_Design.open(rt::SharedAccess) && E_Content.open(rt::SharedAccess);
  // Kept because the reads of R_Design in the loop can replace the error; it is set again for each
  // design, so every failure reports why the file could not be opened.
  const rt::StoreError openError = rt::lastError();
  const int n = int(designs.size());
  for (int i = 0; i < n; ++i) {
    R_DesignRecord d(R_Design);
    d.DesignNumber = designs[size_t(i)];
    if (!R_Design.get(d, R_DesignRecord::DesignNumberKey)) continue;  // deleted meanwhile
    int records = 0;
    // With three designs the percentages run 0, 33, 66 at the start of each and 33, 66, 100 at the
    // end. Without tags the loop is not entered, so n is never a zero divisor.
    if (progress) progress(i * 100 / n, records);
    if (!ready) rt::setError(openError);
    if (!ready || !exportDesign(d, records, progress, i * 100 / n))
      failures.push_back({d.DesignName.text(), rt::errorCode(), rt::errorMessage()});
    if (progress) progress((i + 1) * 100 / n, records);
  }
  E_Design.close();
  E_Content.close();
  ClearDesignTags();
  return failures;
}

bool OpenExchangeFile(const QString& file) {
  SetExchangeFile(file);
  if (!E_Design.open(rt::ReadOnlyShared)) return false;
  if (E_Content.open(rt::ReadOnlyShared)) return true;
  // Either both tables end up open or neither. The error is saved first, as closing E_Design could
  // replace it.
  const rt::StoreError e = rt::lastError();
  E_Design.close();
  rt::setError(e);
  return false;
}

void CloseExchangeFile() {
  E_Design.close();
  E_Content.close();
}

std::vector<NamedNumber> ExchangeDesignsOfType(qint32 type) {
  std::vector<NamedNumber> out;
  R_DesignRecord e(E_Design);
  e.TypeNumber = type;
  e.DesignName = QString();
  rt::Cursor c(E_Design, R_DesignRecord::TypeKey);
  c.set(e);
  while (c.next(e) && e.TypeNumber == type) out.push_back({e.DesignNumber, e.DesignName.text()});
  return out;
}

// The result starts as Failed, so each early return reports failure unless it set something else.
// A name already in use is answered before a transaction is begun.
Imported ImportDesign(qint32 fileDesign, const QString& newName, const std::function<void(int)>& progress) {
  Imported out;
  R_DesignRecord e(E_Design);
  e.DesignNumber = fileDesign;
  if (!E_Design.get(e, R_DesignRecord::DesignNumberKey)) return out;
  const QString name = rt::clip(newName).trimmed().isEmpty() ? e.DesignName.text() : rt::cut(newName, 32);
  if (const auto found = FindDesign(e.TypeNumber, name)) {
    out.result = ImportResult::Exists;
    out.design = {found->number, rt::clip(name)};
    return out;
  }
  rt::WriteTransaction write({&R_Design, &Contents});
  if (!write.begun()) return out;
  R_DesignRecord d(R_Design);
  d.TypeNumber = e.TypeNumber;
  d.DesignName = name;
  // The new number is needed before the layout records are copied, because each takes it over:
  // design 7 of the file may become 12 here, and its records then carry 12 with their sequence
  // numbers unchanged.
  bool ok = NumberNewDesign(d) && R_Design.add(d);
  ok = ok && forEachLayoutRecord(E_Content, fileDesign, [&](ContentsRecord& c) {
    ContentsRecord row(Contents);
    row = c;
    row.DesignNumber = d.DesignNumber;
    if (!Contents.add(row)) return false;
    if (progress) progress(++out.records);
    return true;
  });
  // Imported is reported only after the commit has succeeded.
  if (!ok || !write.commit()) return out;
  out.result = ImportResult::Imported;
  out.design = {d.DesignNumber, d.DesignName.text()};
  return out;
}

}  // namespace bandlay
