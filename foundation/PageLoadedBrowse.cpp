/*
 * Shows a table one page at a time: rows_ holds the visible rows, selected_ the chosen one counted
 * from 1, and the view reads further records into shared record buffers. User commands go through
 * runAction, change the page or the selection, and flush then lets HandleNewSelection and
 * RefreshWindow bring scroll bar, sort and display up to date. SelectSort decides whether the page
 * must be read again, RefreshPage finds a place in the view and FillPage reads rows around it.
 * Because forms, range sources and locators use the same buffers, the order of reading, restoring
 * and locating matters throughout.
 */
#include "foundation/PageLoadedBrowse.h"

#include <QThread>
#include <algorithm>
#include <utility>

#include "foundation/CatalogueNames.h"
#include "foundation/DateTexts.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/expr/Compare.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Error.h"
#include "runtime/store/ReadAhead.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kLocatorSize = 30;

// Indexed by Button, so the order here has to stay that of the enumeration.
const char* const kButtonNames[] = {"Insert", "Change", "Delete", "Select", "Query", "Reset", "Close"};

rt::Value blankOf(const rt::Record& r, int field) {
  return r.layout().fields()[size_t(field)].isText() ? rt::Value(QString()) : rt::Value(0);
}

bool isTextField(const rt::Record& r, int field) { return r.layout().fields()[size_t(field)].isText(); }

// Thumb values compare as the list orders them: texts without regard to case.
int compareThumb(bool text, const rt::Value& a, const rt::Value& b) {
  return text ? rt::compareFolded(a.toText(), b.toText()) : rt::compareValues(a, b);
}

}  // namespace

// Replaces the date pictures in a list format by the given one, which comes without its leading @.
// With the picture D17, "40L@D06B@" becomes "40L@D17@": the text up to and including the first @
// is kept, D06B is replaced, and the closing @ stays.
QString RewriteDatePictures(const QString& format, const QString& dateFormat) {
  const QString picture = rt::clip(dateFormat);
  QString out = format;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = out.indexOf(QStringLiteral("@D"), from, Qt::CaseInsensitive);
    if (at < 0) break;
    const qsizetype end = out.indexOf(QLatin1Char('@'), at + 1);
    if (end < 0) break;
    out = out.left(at + 1) + picture + out.mid(end);
    // Continues behind the closing @. Otherwise that @ and a following D would be taken for the
    // start of another picture.
    from = at + 1 + picture.size() + 1;
  }
  return out;
}

rt::NameUseList NamesOf(const BrowseDefinition& d) {
  using Kind = rt::NameUse::Kind;
  // Gathers the names a definition uses, so that the constructor can have them checked. Empty
  // texts are left out, and so are computed fields, whose values come from a function and not from
  // a named field.
  rt::NameUseList names;
  const auto add = [&names](Kind kind, const QString& text) {
    if (!text.isEmpty()) names.push_back({kind, text});
  };
  for (const BrowseSort& s : d.sorts) {
    add(Kind::Key, s.key);
    add(Kind::Field, s.rangeField);
    add(Kind::Field, s.rangeSource);
    add(Kind::Expression, s.rangeFilter);
    add(Kind::Field, s.locatorField);
    add(Kind::Field, s.thumbField);
  }
  for (const BrowseField& f : d.fields)
    if (!f.compute) add(Kind::Field, f.name);
  for (const BrowseJoin& j : d.joins) {
    add(Kind::Key, j.key);
    for (const QString& on : j.on) add(Kind::Field, on);
  }
  const rt::NameUseList query = QueryFieldNames(d.queryFields);
  names.insert(names.end(), query.begin(), query.end());
  return names;
}

// ------------------------------------------------------------------------------------------ open and close

PageLoadedBrowse::PageLoadedBrowse(BrowseDefinition definition, int request, QString positionIni, QObject* parent)
    : QObject(parent), def_(std::move(definition)), request_(request), updateRequest_(request),
      positionIni_(std::move(positionIni)) {
  // The names are checked before a table is used or a name is looked up below.
  RequireDeclared(NamesOf(def_), def_.procedure);
  // Collects the tables in the order they are opened: range sources, joined tables, then the main
  // table. A table that turns up twice is listed once, so this list raises its use count by one
  // and the destructor lowers it by one.
  for (const BrowseSort& s : def_.sorts)
    if (s.ranged()) {
      if (rt::Table* t = FieldNamed(s.rangeSource).table; std::find(tables_.begin(), tables_.end(), t) == tables_.end())
        tables_.push_back(t);
    }
  for (const BrowseJoin& j : def_.joins)
    if (std::find(tables_.begin(), tables_.end(), j.table) == tables_.end()) tables_.push_back(j.table);
  if (std::find(tables_.begin(), tables_.end(), def_.main) == tables_.end()) tables_.push_back(def_.main);
  for (rt::Table* t : tables_) UseTable(*t);

  // The view works on the shared buffer of the main table, so a record it reads is at once what
  // the field references, computed fields and update form see.
  buffer_ = &Buffers().of(*def_.main);
  names_ = std::make_unique<rt::Bindings>(def_.names);
  view_ = std::make_unique<rt::View>(*def_.main, *buffer_);
  for (const BrowseJoin& j : def_.joins) view_->join(*j.table, Buffers().of(*j.table), j.table->key(j.key), j.on);
  view_->setNames(names_.get());

  for (const BrowseField& f : def_.fields) {
    // fieldRefs_ and storedDates_ get one entry per column to stay parallel to def_.fields. A
    // computed column has an empty reference, which RestoreRecord skips.
    fieldRefs_.push_back(f.compute ? FieldRef{} : resolve(f.name));
    storedDates_.push_back(HoldsStoredDate(f.name));
  }
  // Sized before the loop, because the functions bound below refer to their sort by index.
  sorts_.resize(def_.sorts.size());
  for (size_t i = 0; i < def_.sorts.size(); ++i) {
    const BrowseSort& s = def_.sorts[i];
    SortState& st = sorts_[i];
    st.key = def_.main->key(s.key);
    st.locatorField = s.locatorField.isEmpty() ? -1 : def_.main->field(s.locatorField);
    st.thumbField = s.thumbField.isEmpty() ? -1 : def_.main->field(s.thumbField);
    st.rangeField = s.ranged() ? def_.main->field(s.rangeField) : -1;
    // The range is looked up when the view asks for it, not now. A new range value therefore needs
    // no new filter text, and openView can keep the open view.
    if (s.ranged()) names_->bind(s.rangeVariable, [this, i] { return sorts_[i].range; });
  }

  if (!def_.queryFields.isEmpty()) {
    qint32 error = 0;
    rt::TC_ADDFIELDSQUEUEDATA(queryQueue_, error, def_.queryFields);
    if (error != 0)
      rt::messageBox(QStringLiteral("Query Wizard Error# ") + QString::number(error),
                     QStringLiteral("An error has prevented the Query Wizard from initializing."), rt::Icon::Exclamation);
    rt::TC_INITFIELDSQUEUE(queryQueue_, def_.queryWord);
    queryQueue_.tables = def_.queryTables;
    // If the fields could not be loaded the list works on without a query: the Query and Reset
    // buttons stay disabled.
    queryLoaded_ = error == 0 && !queryQueue_.fields.empty();
  }

  // The date pictures are rewritten before the saved format is considered, because
  // applySavedFormat compares the stored original with this finished text.
  format_ = RewriteDatePictures(def_.format, DatePicture());
  if (!def_.savedTabKey.isEmpty()) {
    const qint64 saved = rt::Ini::getNumber(SettingsSection, def_.savedTabKey, 1, MainIniName);
    // A saved number is taken only from 1 to the number of sorts, so one left from a definition
    // with more tabs is ignored.
    if (AppSettings.SaveLastTab && saved >= 1 && saved <= qint64(def_.sorts.size())) tab_ = int(saved);
  }
  if (!def_.savedFormatName.isEmpty()) applySavedFormat();
}

void PageLoadedBrowse::applySavedFormat() {
  const QString original = QStringLiteral("SRCFOriginal?") + def_.savedFormatName;
  const QString saved = QStringLiteral("SRCF?") + def_.savedFormatName;
  // The saved format belongs to the built-in format it was made from. If that has changed since,
  // for example through another date picture, the new original is recorded and the saved format is
  // not applied this time.
  if (rt::Ini::get(def_.procedure, original, QString(), positionIni_) != format_) {
    rt::Ini::put(def_.procedure, original, format_, positionIni_);
    return;
  }
  const QString text = rt::Ini::get(def_.procedure, saved, format_, positionIni_);
  if (!rt::isBlank(text)) format_ = text;
}

PageLoadedBrowse::~PageLoadedBrowse() {
  // The view goes before the tables it reads are released, and the tables are released in the
  // reverse of the order they were opened in.
  view_->close();
  view_.reset();
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) ReleaseTable(**it);
  if (!def_.savedTabKey.isEmpty()) rt::Ini::putNumber(SettingsSection, def_.savedTabKey, tab_, MainIniName);
  if (!def_.savedFormatName.isEmpty())
    rt::Ini::put(def_.procedure, QStringLiteral("SRCF?") + def_.savedFormatName, format_, positionIni_);
}

QString PageLoadedBrowse::cellText(const BrowseRow& row, size_t field, const QString& picture) const {
  // A column the row holds no value for gives an empty text.
  if (field >= row.values.size()) return {};
  const rt::Value& value = row.values[field];
  if (field < storedDates_.size() && storedDates_[field]) return StoredDateText(qint32(value.toInt()), picture);
  return rt::formatPicture(value, picture);
}

PageLoadedBrowse::FieldRef PageLoadedBrowse::resolve(const QString& name) const {
  if (name.isEmpty()) return {};
  const NamedField f = FieldNamed(name);
  return FieldRef{&f.buffer(), f.field};
}

// ------------------------------------------------------------------------------------------ state

// A locate's first read fetches the whole page with it.
void PageLoadedBrowse::setVisibleRows(int rows) {
  // At least one row is kept visible, so a page read asks for one or more records. The extra
  // record read ahead covers the known row that ReadRecords may meet again before the new ones.
  visible_ = std::max(1, rows);
  view_->readAhead(visible_ + 1);
}

// sort_ counts from 1 and is 0 until the first SelectSort, when there is no sort state to ask.
int PageLoadedBrowse::thumbPosition() const { return sort_ ? sorts_[size_t(sort_ - 1)].thumbPosition : 0; }

const std::vector<rt::Value>& PageLoadedBrowse::thumbTable() const {
  static const std::vector<rt::Value> none;
  return sort_ ? sorts_[size_t(sort_ - 1)].thumb : none;
}

QString PageLoadedBrowse::locatorText() const { return sort_ ? sorts_[size_t(sort_ - 1)].locator : QString(); }

QString PageLoadedBrowse::titleText() const { return def_.titleText ? def_.titleText() : def_.title; }

// Joins the range of the sort with the user's query. The range A = B and the query C = 1 OR C = 2
// give "(A = B) AND (C = 1 OR C = 2)"; without the brackets the OR would let in records outside
// the range.
QString PageLoadedBrowse::filterText() const {
  if (!current().ranged()) return query_;
  if (rt::isBlank(query_)) return current().rangeFilter;
  return QLatin1Char('(') + current().rangeFilter + QStringLiteral(") AND (") + rt::clip(query_) + QLatin1Char(')');
}

// ------------------------------------------------------------------------------------------ the view

// A view already open in the same order under the same filter text is only put back to its start: its
// statements stay prepared, and a range variable's new value is read when it next runs.
bool PageLoadedBrowse::openView() {
  const QString filter = filterText();
  // The view is not positioned yet: readOne goes to the start or the end, depending on the
  // direction of the next read. The row read last no longer counts as the place to read on from.
  viewReset_ = true;
  lastValid_ = false;
  const QString order = ownOrder();
  if (view_->isOpen() && viewKey_ == state().key && viewOrder_ == order && view_->filter() == filter) return true;
  view_->close();
  viewKey_ = state().key;
  viewOrder_ = order;
  view_->setKey(viewKey_);
  view_->setOrder(order);
  view_->setFilter(filter);
  if (view_->open()) return true;
  // The view keeps its own error, so it is copied to the store's last error before the warning is
  // raised.
  rt::setError(rt::StoreError{view_->error().code, view_->error().text(), {}, {}, def_.main->physicalName(), {}});
  StandardWarning(Warning::ViewOpenError);
  // A second try without the filter.
  view_->setFilter(QString());
  return view_->open();
}

void PageLoadedBrowse::ResetView() {
  // The range value goes into the main record first, so that a locate by the buffer's values looks
  // inside the range.
  if (current().ranged()) buffer_->set(state().rangeField, state().range);
  openView();
}

bool PageLoadedBrowse::readOne(bool forward) {
  lastValid_ = false;
  // Without an open view a read reports the same code as the end of the records, so ReadRecords
  // takes it for an end and not for a failure.
  if (!view_->isOpen()) return rt::fail(rt::err::NoRecord);
  if (viewReset_) {
    // Carries out the reset left open by openView. One reset thus serves both directions, and it
    // happens once, before the first read.
    forward ? view_->setStart() : view_->setEnd();
    viewReset_ = false;
  }
  return forward ? view_->next() : view_->previous();
}

// Puts the current range value back into its source field after a read has run out of records.
// SelectSort compares that field with the stored range, so a value left changed would look like a
// new range.
void PageLoadedBrowse::RestoreRange() {
  if (!current().ranged()) return;
  const FieldRef source = resolve(current().rangeSource);
  if (source.valid()) source.set(state().range);
}

void PageLoadedBrowse::readFailed() {
  StandardWarning(Warning::RecordRetrievalError, def_.main->label());
  // Set before the signal, so that commands and reads arriving from now on return without touching
  // the view.
  closing_ = true;
  emit closeRequested();
}

// Reads up to count records, adding them at the bottom when going forward and at the top when
// going back, and returns how many were missing. Asked for 10 with only 7 left, it returns 3.
// Callers use that number to fill up from the other side or to move the selection.
int PageLoadedBrowse::ReadRecords(int count, bool forward) {
  if (closing_) return count;
  const rt::ReadAhead scan(count > 1 ? std::vector<rt::Table*>{def_.main} : std::vector<rt::Table*>{});
  rt::ViewPosition start;
  bool skipFirst = false;
  if (!rows_.empty()) {
    // The page is extended from its last row going forward and from its first row going back.
    start = forward ? rows_.back().position : rows_.front().position;
    // Reading on from the row the view read last needs no new positioning (a page down after a page down).
    if (!lastValid_ || !(last_ == start)) {
      // The view is placed on a row the page already shows, so that row normally comes back first
      // and has to be skipped. A pending reset is dropped, as it would move the view away again.
      viewReset_ = false;
      view_->setAt(start);
      skipFirst = true;
    }
  }
  while (count > 0) {
    if (!readOne(forward)) {
      if (rt::errorCode() == rt::err::NoRecord)
        RestoreRange();
      else
        readFailed();
      break;
    }
    last_ = view_->position();
    lastValid_ = true;
    if (skipFirst) {
      skipFirst = false;
      // Only the starting row itself is skipped. If it has gone from the table, the first record
      // read is already a new one and is kept.
      if (last_ == start) continue;
    }
    if (addRows_) {
      // On a full page one row leaves at the opposite end for the row that comes in.
      if (int(rows_.size()) >= visible_) forward ? rows_.pop_front() : rows_.pop_back();
      BrowseRow row;
      FillRow(row, last_);
      forward ? rows_.push_back(std::move(row)) : rows_.push_front(std::move(row));
    }
    --count;
  }
  // Reading without adding rows holds for one call only; RefreshPage asks for it again when it
  // needs it.
  addRows_ = true;
  return count;
}

void PageLoadedBrowse::FillRow(BrowseRow& row, const rt::ViewPosition& position) {
  row.values.clear();
  // The values are taken from the buffers, computed ones included, so this has to run while the
  // record at position is still in them.
  for (size_t i = 0; i < def_.fields.size(); ++i)
    row.values.push_back(def_.fields[i].compute ? def_.fields[i].compute() : fieldRefs_[i].get());
  row.position = position;
}

// Puts the values of a row back into the buffers without reading the table. Only the list's own
// columns are restored, so code that needs the whole record calls GetSelectedRecord instead. A row
// outside the page changes nothing.
void PageLoadedBrowse::RestoreRecord(int row) {
  if (row < 1 || row > int(rows_.size())) return;
  const BrowseRow& r = rows_[size_t(row - 1)];
  for (size_t i = 0; i < fieldRefs_.size(); ++i)
    if (fieldRefs_[i].valid()) fieldRefs_[i].set(r.values[i]);
}

void PageLoadedBrowse::emptyRecord() { buffer_->clear(); }

// Fills the page and selects a row. FillAtPosition starts at the record the view stands on;
// otherwise an existing page is read again from its first row, and an empty one from the start or
// the end. If rows run short, the rest comes from the other side: with 10 visible rows and the
// located record third from the end, 3 rows are read forward and 7 backward, and the record ends
// up selected in row 8.
void PageLoadedBrowse::FillPage(FillMode mode) {
  rt::ViewPosition target;
  bool seeded = false;
  if (mode == FillAtPosition) {
    target = view_->position();
    rows_.clear();
    if (lastValid_ && last_ == target) {
      // The located record is in the buffers and the view stands on it: it is the page's first row.
      BrowseRow row;
      FillRow(row, target);
      rows_.push_back(std::move(row));
      seeded = true;
    } else {
      viewReset_ = false;
      lastValid_ = false;
      view_->setAt(target);
    }
  } else if (!rows_.empty()) {
    // The selection is brought into the page first. If the last of 5 rows was just removed,
    // selected_ is still 5 and row 4 becomes the target.
    target = rows_[size_t(std::min<int>(std::max(selected_, 1), int(rows_.size())) - 1)].position;
    // Without this, readOne would carry out a pending reset and leave the position set below.
    viewReset_ = false;
    lastValid_ = false;
    view_->setAt(rows_.front().position);
    rows_.clear();
  } else {
    ResetView();
  }
  const bool forward = mode != FillFromEnd;
  const int missing = ReadRecords(visible_ - (seeded ? 1 : 0), forward);
  if (target.isValid() && missing > 0) {
    // With no row to read on from, the second pass has to start at the outer end of the view.
    if (rows_.empty()) ResetView();
    ReadRecords(missing, !forward);
  }
  if (!rows_.empty()) {
    selected_ = 0;
    for (size_t i = 0; i < rows_.size() && !selected_; ++i)
      if (rows_[i].position == target) selected_ = int(i) + 1;
    // When the target is no longer on the page, the last row is selected; a page read from the
    // start without a target selects its first.
    if (!selected_) selected_ = (target.isValid() || mode == FillFromEnd) ? int(rows_.size()) : 1;
    RestoreRecord(selected_);
    changeEnabled_ = true;
  } else {
    // With no rows the main record is blanked, so no values of an earlier row remain in it, and
    // Change and Delete are disabled.
    emptyRecord();
    selected_ = 0;
    changeEnabled_ = false;
    scrollBar_ = false;
  }
}

// Places the view and reads a page there. LocateByKey goes by the values in the buffers, or by the
// locator's text in the member's own order. LocateByPosition goes by the view's position and falls
// back on the buffers when that cannot be set.
void PageLoadedBrowse::RefreshPage(LocateMode mode) {
  if (current().ranged()) buffer_->set(state().rangeField, state().range);
  openView();
  // openView has just asked for a reset; it is withdrawn because the view is positioned explicitly
  // here.
  viewReset_ = false;
  lastValid_ = false;
  if (mode == LocateByKey && !viewOrder_.isEmpty() && def_.placeInOrder)
    def_.placeInOrder(*view_, state().locator);
  else if (mode == LocateByKey || !view_->setAt(view_->position()))
    view_->set();
  rows_.clear();
  // A trial read that adds no row. It leaves the record found in the buffers and the view on it,
  // so FillPage can use it as the first row. If nothing follows the place looked for, the last
  // page is shown.
  addRows_ = false;
  const bool found = ReadRecords(1, true) == 0;
  FillPage(found ? FillAtPosition : FillFromEnd);
  PostNewSelection();
}

// ------------------------------------------------------------------------------------------ sort, thumb

void PageLoadedBrowse::SelectSort() {
  // Takes over the chosen tab and reads the page again only if the sort or the range has changed
  // or a refresh is forced; otherwise the selected row is just put back into the buffers. A
  // previous sort of 0 marks the first refresh.
  const int previous = sort_;
  bool rangeChanged = false;
  sort_ = std::clamp(tab_, 1, int(def_.sorts.size()));
  SortState& st = state();
  // Runs before the source field is compared or copied below, so a range it sets is taken into
  // account in this same pass.
  if (current().primeRange) current().primeRange();
  if (previous == 0 && current().openingRange) current().openingRange();
  if (sort_ != previous) {
    // At the first refresh the buffers hold the record to open on (a picker's caller's), so only the text goes.
    if (previous == 0)
      st.locator.clear();
    else if (!current().keepLocator)
      clearLocator();
  } else if (current().ranged()) {
    const FieldRef source = resolve(current().rangeSource);
    // The range has changed when the source field no longer holds the value this sort was last
    // read with.
    rangeChanged = source.valid() && rt::compareKeyValues(source.get(), st.range) != 0;
  }
  if (sort_ != previous || rangeChanged || forceRefresh_) {
    if (current().ranged()) {
      const FieldRef source = resolve(current().rangeSource);
      if (source.valid()) st.range = source.get();
    }
    // Reads the selected record whole, so that the locate below finds its place in the new order
    // by that record's key values.
    GetSelectedRecord();
    ResetView();
    // A changed range, and the first page of a list that is not a picker, start at the top. A
    // picker opening, a change of tab or a forced refresh looks for the record in the buffers
    // instead.
    if ((previous != 0 && rangeChanged) || (previous == 0 && !isPicker())) {
      rows_.clear();
      FillPage(FillAroundSelection);
      PostNewSelection();
    } else {
      RefreshPage(LocateByKey);
    }
    RestoreRecord(selected_);
    BuildThumbTable();
  } else {
    RestoreRecord(selected_);
  }
}

// The field the thumb runs on: the sort's, or in the member's own order the field that order runs on.
PageLoadedBrowse::FieldRef PageLoadedBrowse::thumbField() const {
  if (viewOrder_.isEmpty()) {
    const int field = sorts_[size_t(sort_ - 1)].thumbField;
    return field < 0 ? FieldRef{} : FieldRef{buffer_, field};
  }
  return def_.orderField ? resolve(def_.orderField()) : FieldRef{};
}

// The table runs from the view's first row to its last, so in a descending order it descends.
void PageLoadedBrowse::BuildThumbTable() {
  SortState& st = state();
  if (!viewOrder_.isEmpty()) st.thumb.clear();
  const FieldRef field = thumbField();
  if (!field.valid() || closing_) return;
  const rt::ReadAhead scan({def_.main});
  rt::Value first, last;
  bool ok = true;
  // Only one record from either end is wanted, so reading ahead a page would be wasted; the page
  // size is set again at the end.
  view_->readAhead(1);
  ResetView();
  // After a reset, reading back gives the last record and reading forward the first. The value is
  // taken out at once, because the next read overwrites the buffer.
  if (readOne(false)) {
    last = field.get();
    ResetView();
    ok = readOne(true);
    first = field.get();
  } else {
    ok = false;
  }
  if (!ok) {
    if (rt::errorCode() == rt::err::NoRecord)
      RestoreRange();
    else
      readFailed();
  } else {
    const bool text = isTextField(*field.record, field.field);
    // The values are worked out from low to high and turned round at the end. With 90 in the first
    // row and 10 in the last, the table is made for 10 to 90 and then reversed, so that its first
    // entry belongs to the top of the list.
    const bool descending = compareThumb(text, first, last) > 0;
    const rt::Value& low = descending ? last : first;
    const rt::Value& high = descending ? first : last;
    st.thumb.clear();
    if (text) {
      const int width = field.record->layout().fields()[size_t(field.field)].width;
      // The shorter key length applies only in the sort's own order; in the member's order the
      // full width of the field is used.
      const int length = viewOrder_.isEmpty() && current().thumbKeyLength > 0 ? current().thumbKeyLength : width;
      for (const QString& v : stringThumbValues(length, current().thumbFlags, low.toText(), high.toText()))
        st.thumb.emplace_back(v);
    } else {
      for (qint64 v : numericThumbValues(low.toInt(), high.toInt())) st.thumb.emplace_back(v);
    }
    if (descending) std::reverse(st.thumb.begin(), st.thumb.end());
  }
  view_->readAhead(visible_ + 1);
}

// ------------------------------------------------------------------------------------------ selection

void PageLoadedBrowse::HandleNewSelection() {
  if (rows_.empty() || closing_) return;
  RestoreRecord(selected_);
  SortState& st = state();
  // The scroll bar is shown only when the rows fill the page.
  scrollBar_ = int(rows_.size()) >= visible_;
  const FieldRef field = thumbField();
  if (scrollBar_ && field.valid() && !st.thumb.empty()) {
    const rt::Value here = field.get();
    const bool text = isTextField(*field.record, field.field);
    // Turns the comparison round for a descending table, so that the loop can look for the first
    // entry at or beyond the record in both cases.
    const int direction = compareThumb(text, st.thumb.front(), st.thumb.back()) > 0 ? -1 : 1;
    int index = 0;
    for (size_t k = 0; k < st.thumb.size() && !index; ++k)
      if (compareThumb(text, st.thumb[k], here) * direction >= 0) index = int(k) + 1;
    // With the entries 10, 20 and 30, a record of 25 stops at the third entry and gives position
    // 3. The first entry gives 0, the top, and a record beyond the last gives 100, the bottom.
    st.thumbPosition = index == 0 ? 100 : index == 1 ? 0 : index;
  }
  RefreshWindow();
}

void PageLoadedBrowse::flush() {
  // Handling a selection may ask for it to be handled again, so this repeats, but for 4 rounds at
  // most; a request still open after that is dropped.
  for (int guard = 0; newSelection_ && guard < 4; ++guard) {
    newSelection_ = false;
    HandleNewSelection();
  }
  newSelection_ = false;
}

// A command that comes while another command of the list waits in a window it called (its form, a wizard,
// a picker) runs once that command has ended, in the order they came: a list waits for its form as a
// procedure does, and its page, view and window stay what the waiting command goes on with (none of them is
// read again, reopened or closed under it). A key the window system still gave the list, a posted choice, a
// click the form's window lets through are such commands.
void PageLoadedBrowse::runAction(const std::function<void()>& action) {
  // Only what comes through the event loop of the window called waits; a command that the running one asks
  // for itself (a button of the list's own that copies or edits through the list) runs at once, as part of it.
  if (calling_ > 0 && QThread::currentThread()->loopLevel() > callingLevel_) {
    // The deeper event loop tells a command from the called window's loop apart from one the
    // running command makes itself.
    waiting_.push_back(action);
    return;
  }
  ++depth_;
  action();
  --depth_;
  // Only the outermost command goes on to refresh the display and run what has waited, so a
  // command made of several others is followed by one round of updating.
  if (depth_ > 0) return;
  flush();
  while (!waiting_.empty() && calling_ == 0 && !closing_) {
    // Taken off the queue before it runs, because it may open a window and so let further commands
    // join the queue.
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    ++depth_;
    next();
    --depth_;
    flush();
  }
  if (closing_) waiting_.clear();
}

// Runs a command from outside as if it called a window, so that list commands arriving from a
// deeper event loop wait until it has ended.
void PageLoadedBrowse::runCommand(const std::function<void()>& command) {
  if (closing_) return;
  runAction([this, command] { callWindow(command); });
}

void PageLoadedBrowse::callWindow(const std::function<void()>& call) {
  // The event loop level at the time of the call is what runAction compares with. The outer value
  // is kept and put back, so calls can be nested.
  const int outerLevel = std::exchange(callingLevel_, QThread::currentThread()->loopLevel());
  ++calling_;
  call();
  --calling_;
  callingLevel_ = outerLevel;
}

void PageLoadedBrowse::RefreshWindow() {
  if (closing_ || def_.sorts.empty()) return;
  refreshed_ = true;
  SelectSort();
  // Cleared only after SelectSort has seen it. The table states are noted after that too, so later
  // changes are measured against what this refresh has read.
  forceRefresh_ = false;
  noteTables();
  emit redisplay();
}

void PageLoadedBrowse::noteTables() {
  seen_.clear();
  for (const rt::Table* t : tables_) seen_.emplace_back(t->generation(), t->dataVersion());
}

bool PageLoadedBrowse::tablesChanged() const {
  // A table without a noted state counts as changed.
  for (size_t i = 0; i < tables_.size(); ++i)
    if (i >= seen_.size() || seen_[i] != std::pair(tables_[i]->generation(), tables_[i]->dataVersion())) return true;
  return false;
}

void PageLoadedBrowse::windowActivated() {
  // Coming back to the window reads the page again only if one of its tables has changed since the
  // last refresh.
  if (refreshed_ && tablesChanged()) windowGainedFocus();
}

// A window that gains the focus back from a form its list called is refreshed once the call is over: the
// list is in the middle of a command, with the form's record in the buffers.
void PageLoadedBrowse::refresh() {
  if (depth_ > 0) {
    // The flag stays set until the next RefreshWindow, which then reads the page again even if
    // sort and range are the same.
    forceRefresh_ = true;
    return;
  }
  runAction([this] { RefreshWindow(); });
}

void PageLoadedBrowse::locate() {
  if (closing_ || sort_ == 0) return;
  runAction([this] { RefreshPage(LocateByKey); });
}

void PageLoadedBrowse::locateRecord() {
  if (closing_ || sort_ == 0) return;
  runAction([this] {
    RefreshPage(LocateByPosition);
    BuildThumbTable();
  });
}

void PageLoadedBrowse::GetSelectedRecord() {
  // Without a valid selection or an open view the buffers stay as they are.
  if (selected_ < 1 || selected_ > int(rows_.size()) || !view_->isOpen()) return;
  def_.main->watch();
  // The view is about to be moved to another record, so the next ReadRecords has to position it
  // anew.
  lastValid_ = false;
  view_->get(rows_[size_t(selected_ - 1)].position);
}

// ------------------------------------------------------------------------------------------ events

void PageLoadedBrowse::windowOpened() {
  if (refreshed_) return;
  runAction([this] { RefreshWindow(); });
}

void PageLoadedBrowse::windowGainedFocus() {
  if (depth_ > 0) {
    forceRefresh_ = true;
    return;
  }
  runAction([this] {
    forceRefresh_ = true;
    RefreshWindow();
  });
}

void PageLoadedBrowse::windowResized(int rows) {
  // The row count comes first, since the refresh that follows fills the page by it.
  setVisibleRows(rows);
  windowGainedFocus();
}

void PageLoadedBrowse::selectTab(int tab) {
  if (tab < 1 || tab > int(def_.sorts.size())) return;
  // Only noted here; SelectSort changes the sort when the action runs, which may be after a
  // waiting command.
  tab_ = tab;
  runAction([this] { RefreshWindow(); });
}

void PageLoadedBrowse::select(int row) {
  if (row < 1 || row > int(rows_.size())) return;
  selected_ = row;
  runAction([this] {
    // The row chosen ends the search typed so far, the row that search found as much as any other: what is
    // typed next starts a new one.
    clearLocator();
    HandleNewSelection();
  });
}

// Ends the search typed so far. The field in the buffer is blanked as well as the text, since a
// locate by key goes by the buffer.
void PageLoadedBrowse::clearLocator() {
  SortState& st = state();
  st.locator.clear();
  if (st.locatorField >= 0) buffer_->set(st.locatorField, blankOf(*buffer_, st.locatorField));
}

void PageLoadedBrowse::scroll(Scroll s) {
  if (rows_.empty()) return;
  runAction([this, s] {
    const int size = int(rows_.size());
    int missing = 0;
    switch (s) {
      case LineUp:
        // Inside the page only the selection moves; at its edge the page moves by one row and the
        // selection keeps its row number.
        if (selected_ > 1) --selected_;
        else missing = ReadRecords(1, false);
        break;
      case LineDown:
        if (selected_ < size) ++selected_;
        else missing = ReadRecords(1, true);
        break;
      case PageUp:
      case PageDown: {
        const bool forward = s == PageDown;
        missing = ReadRecords(visible_, forward);
        // What the page could not move, the selection makes up for. With 10 visible rows and row 4
        // selected, a page down that finds only 7 more records leaves 3 missing, and row 7 is
        // selected.
        selected_ = std::clamp(selected_ + (forward ? missing : -missing), 1, std::max(1, int(rows_.size())));
        break;
      }
      case Top:
      case Bottom:
        rows_.clear();
        ResetView();
        // After the reset, Top reads forward from the start and Bottom back from the end.
        missing = ReadRecords(visible_, s == Top);
        selected_ = s == Top ? 1 : int(rows_.size());
        break;
    }
    selected_ = std::min(selected_, int(rows_.size()));
    if (approximateThumb()) approximate(s, missing > 0);
    PostNewSelection();
    clearLocator();
  });
}

// Sets the thumb without a table of values: 0 at the top, 100 at the bottom and 50 in between. A
// page that is not full stays at 0.
void PageLoadedBrowse::approximate(Scroll s, bool endMet) {
  int& position = state().thumbPosition;
  if (int(rows_.size()) < visible_ || s == Top)
    position = 0;
  else if (s == Bottom)
    position = 100;
  else if (endMet)
    position = (s == LineUp || s == PageUp) ? 0 : 100;
  else
    position = 50;
}

void PageLoadedBrowse::thumbReleased(int position) {
  if (rows_.empty()) return;
  if (position <= 1) return scroll(Top);
  if (position >= 100) return scroll(Bottom);
  if (approximateThumb()) return;
  runAction([this, position] {
    SortState& st = state();
    // In the member's own order a page is placed by the locator's text when there is one.
    if (!viewOrder_.isEmpty()) clearLocator();
    const FieldRef field = thumbField();
    // Positions count from 1 as in HandleNewSelection, so position 3 takes the third value. It
    // goes into the buffer as the key value to locate by.
    if (field.valid() && size_t(position) <= st.thumb.size()) field.set(st.thumb[size_t(position - 1)]);
    RefreshPage(LocateByKey);
  });
}

void PageLoadedBrowse::setKeyForLocate(const QString& text) {
  SortState& st = state();
  buffer_->set(st.locatorField, isTextField(*buffer_, st.locatorField) ? rt::Value(text) : rt::Value(rt::Value(text).toInt()));
  // Key parts behind the locator field are blanked, so that the search is not narrowed by what the
  // last record left there. In a key of A, B and C with the locator on B, C is blanked. The range
  // field is left alone, as the search has to stay inside the range.
  const auto& parts = buffer_->layout().keys()[size_t(st.key)].parts;
  const auto at = std::find(parts.begin(), parts.end(), st.locatorField);
  for (auto it = at == parts.end() ? parts.end() : at + 1; it != parts.end(); ++it)
    if (*it != st.rangeField) buffer_->set(*it, blankOf(*buffer_, *it));
}

void PageLoadedBrowse::stepLocate(const QString& c) {
  const int field = state().locatorField;
  auto beginsWith = [&] { return rt::fold(buffer_->get(field).toText()).startsWith(rt::fold(c)); };
  RestoreRecord(selected_);
  // If the selected row already begins with the letter, the next row is tried, and only when that
  // one does not fit is the letter looked up from its first record. With Abel, Adams and Baker,
  // pressing A on Abel goes to Adams, and pressing it again goes back to Abel.
  if (beginsWith()) {
    if (selected_ < int(rows_.size())) ++selected_;
    else ReadRecords(1, true);
    RestoreRecord(selected_);
  }
  if (!beginsWith()) {
    setKeyForLocate(c);
    RefreshPage(LocateByKey);
  } else {
    PostNewSelection();
  }
}

void PageLoadedBrowse::key(int code, const QString& text) {
  runAction([this, code, text] {
    switch (code) {
      // The button runs at once as part of this action, as press called from here is nested in it.
      case rt::key::Insert: press(ButtonInsert); PostNewSelection(); return;
      case rt::key::Delete: press(ButtonDelete); PostNewSelection(); return;
      case rt::key::CtrlEnter: press(ButtonChange); PostNewSelection(); return;
      default: break;
    }
    if (rows_.empty() || !sort_ || state().locatorField < 0) return;
    // Control characters, which lie below the space, do not count as typed text.
    const bool typed = !text.isEmpty() && text.at(0) >= QLatin1Char(' ');
    if (current().locator == LocatorKind::Step) {
      if (typed) stepLocate(text.left(1));
      return;
    }
    if (current().locator != LocatorKind::Incremental) return;
    QString& locator = state().locator;
    if (code == rt::key::Backspace) {
      if (locator.isEmpty()) return;
      locator.chop(1);
    } else if (code == rt::key::Space) {
      locator += QLatin1Char(' ');
    } else if (typed) {
      locator += text;
    } else {
      return;
    }
    // Cut before the locate, so that the text shown and the value searched for stay the same.
    locator = rt::cut(locator, kLocatorSize);
    setKeyForLocate(locator);
    RefreshPage(LocateByKey);
  });
}

void PageLoadedBrowse::doubleClick() {
  runAction([this] {
    // A double click chooses the row in a picker and opens it for change elsewhere.
    if (isPicker()) {
      press(ButtonSelect);
    } else {
      RestoreRecord(selected_);
      press(ButtonChange);
    }
    PostNewSelection();
  });
}

// ------------------------------------------------------------------------------------------ buttons

bool PageLoadedBrowse::visibleButton(Button b) const {
  if (def_.without.contains(QLatin1String(kButtonNames[b]))) return false;
  switch (b) {
    case ButtonSelect: return isPicker();
    case ButtonQuery:
    case ButtonReset: return !def_.queryFields.isEmpty();
    default: return true;
  }
}

bool PageLoadedBrowse::enabled(Button b) const {
  if (def_.without.contains(QLatin1String(kButtonNames[b]))) return false;
  switch (b) {
    case ButtonChange:
    case ButtonDelete: return changeEnabled_;
    // Some pickers may be left by Select even without rows, as the definition decides.
    case ButtonSelect: return isPicker() && (!rows_.empty() || def_.selectWhenEmpty);
    case ButtonQuery: return queryLoaded_;
    case ButtonReset: return queryLoaded_ && !rt::isBlank(query_);
    default: return true;
  }
}

bool PageLoadedBrowse::enabled(const QString& name) const {
  for (int b = ButtonInsert; b <= ButtonClose; ++b)
    if (name == QLatin1String(kButtonNames[b])) return enabled(Button(b));
  const BrowseButton* own = ownButton(name);
  // A name the definition does not know at all is enabled. One that it knows but that is hidden at
  // present, for instance on another tab, is not.
  if (!own) return std::none_of(def_.buttons.begin(), def_.buttons.end(), [&](const BrowseButton& b) { return b.name == name; });
  return !own->enabled || own->enabled();
}

bool PageLoadedBrowse::visibleButton(const BrowseButton& b) const {
  return (b.tab == 0 || b.tab == tab_) && (!b.visible || b.visible());
}

const BrowseButton* PageLoadedBrowse::ownButton(const QString& name) const {
  // Hidden buttons are passed over, so buttons on different tabs can share a name and the one
  // showing now is found.
  for (const BrowseButton& own : def_.buttons)
    if (own.name == name && visibleButton(own)) return &own;
  return nullptr;
}

QString PageLoadedBrowse::caption(const QString& name) const {
  if (name == QLatin1String("Insert")) return caption(ButtonInsert);
  if (name == QLatin1String("Change")) return caption(ButtonChange);
  if (name == QLatin1String("Delete")) return caption(ButtonDelete);
  for (const BrowseButton& own : def_.buttons)
    if (own.name == name) return own.caption;
  return QString();
}

QString PageLoadedBrowse::caption(Button b) const {
  switch (b) {
    case ButtonInsert: return def_.insertCaption;
    case ButtonChange: return QStringLiteral("&Change");
    case ButtonDelete: return QStringLiteral("&Delete");
    case ButtonSelect: return QStringLiteral("&Select");
    case ButtonQuery: return def_.queryCaption;
    case ButtonReset: return def_.resetCaption;
    case ButtonClose: return def_.closeCaption;
  }
  return QString();
}

QString PageLoadedBrowse::popupText() {
  // The record is read first, so that conditions of the buttons which look at the buffers see the
  // selected row.
  GetSelectedRecord();
  QStringList entries;
  for (const QString& name : def_.popup) {
    if (name == QLatin1String("-")) {
      entries << name;
      continue;
    }
    QString text;
    for (int b = ButtonInsert; b <= ButtonClose; ++b)
      if (name == QLatin1String(kButtonNames[b])) text = caption(Button(b));
    if (const BrowseButton* own = ownButton(name)) text = own->caption;
    // Entries are joined by | and a disabled one begins with ~, so in an empty list Change appears
    // as "~&Change".
    entries << (enabled(name) ? text : QLatin1Char('~') + text);
  }
  return entries.join(QLatin1Char('|'));
}

void PageLoadedBrowse::choosePopup(int entry) {
  int n = 0;
  for (const QString& name : def_.popup)
    if (name != QLatin1String("-") && ++n == entry) {
      if (enabled(name)) press(name);
      return;
    }
}

void PageLoadedBrowse::press(const QString& name) {
  for (int b = ButtonInsert; b <= ButtonClose; ++b)
    if (name == QLatin1String(kButtonNames[b])) return press(Button(b));
  const BrowseButton* own = ownButton(name);
  if (!own || !enabled(name) || closing_) return;
  // Takes the name along and not the pointer, because the button showing under that name may be
  // another one by the time the action runs.
  runAction([this, name] {
    // Asked for while another command waited, the button is looked at as it stands when its turn comes.
    const BrowseButton* own = ownButton(name);
    if (!own || !enabled(name) || closing_) return;
    GetSelectedRecord();
    callWindow(own->press);
    // The button may have changed records, so the page is read again even if sort and range are
    // the same.
    forceRefresh_ = true;
    if (own->update) emit focusList();
    RefreshWindow();
  });
}

QString PageLoadedBrowse::dragText() {
  GetSelectedRecord();
  return def_.dragText ? def_.dragText() : QString();
}

void PageLoadedBrowse::copy(int request) {
  if (!changeEnabled_ || closing_) return;
  runAction([this, request] {
    // Checked again because the action may have waited. The buffers are not cleared, so the form
    // starts with the values of the selected record.
    if (changeEnabled_ && !closing_) updateAction(request, false);
  });
}

void PageLoadedBrowse::press(Button b) {
  if (!enabled(b) || closing_) return;
  runAction([this, b] {
    // The state may have changed while the action waited for another command.
    if (!enabled(b) || closing_) return;
    switch (b) {
      case ButtonInsert: updateAction(rt::RequestInsert); break;
      case ButtonChange: updateAction(rt::RequestChange); break;
      case ButtonDelete: updateAction(rt::RequestDelete); break;
      case ButtonSelect:
        // Leaves the whole selected record in the buffers for the caller of the picker.
        GetSelectedRecord();
        response_ = rt::ResponseCompleted;
        closing_ = true;
        emit closeRequested();
        break;
      case ButtonClose:
        response_ = rt::ResponseCancelled;
        closing_ = true;
        emit closeRequested();
        break;
      case ButtonQuery: runQuery(); break;
      case ButtonReset: resetQuery(); break;
    }
  });
}

void PageLoadedBrowse::CallUpdate(int request) {
  // The view is closed while the form works. The request goes to the form through the shared
  // request code, the answer comes back through the response code, and ResetView then opens the
  // view again.
  view_->close();
  lastValid_ = false;
  updateRequest_ = request;
  rt::RequestCode() = request;
  callWindow([this] {
    if (def_.formHook)
      def_.formHook();
    else
      rt::Procedures::call(def_.form);
  });
  response_ = rt::ResponseCode();
  ResetView();
}

void PageLoadedBrowse::updateAction(int request, bool clear) {
  GetSelectedRecord();
  if (request == rt::RequestInsert && clear) {
    // A new record starts blank except for the range field, so that it belongs to the range being
    // shown.
    buffer_->clear();
    if (current().ranged()) buffer_->set(state().rangeField, state().range);
  }
  CallUpdate(request);
  const bool completed = response_ == rt::ResponseCompleted;
  if (request == rt::RequestDelete) {
    // The deleted row is taken off the page first. The row that moves into its place then has the
    // same number and becomes the target of FillPage.
    if (completed && selected_ >= 1 && selected_ <= int(rows_.size())) rows_.erase(rows_.begin() + (selected_ - 1));
    FillPage(FillAroundSelection);
  } else if (completed) {
    // A saved record may belong elsewhere in the order now, so the page is built around its place;
    // after a cancelled form the old page is read again.
    RefreshPage(LocateByPosition);
  } else {
    FillPage(FillAroundSelection);
  }
  afterUpdate();
}

void PageLoadedBrowse::afterUpdate() {
  BuildThumbTable();
  PostNewSelection();
  emit focusList();
  // Request and response go back to the list's own values; otherwise a completed form would leave
  // the list itself with a completed response.
  updateRequest_ = request_;
  response_ = rt::ResponseCancelled;
  RefreshWindow();
}

void PageLoadedBrowse::runQuery() {
  GetSelectedRecord();
  bool accepted = false;
  // The wizard gets query_ itself to work on. When it is accepted, the refresh has to be forced,
  // because a changed query alters neither the sort nor the range that SelectSort checks.
  callWindow([this, &accepted] { accepted = rt::TC_QWIZARD(queryQueue_, def_.queryWord, query_); });
  if (accepted) {
    forceRefresh_ = true;
    RefreshWindow();
  }
}

void PageLoadedBrowse::resetQuery() {
  GetSelectedRecord();
  // Without the query, filterText gives only the range again, and the forced refresh opens the
  // view with it.
  query_.clear();
  forceRefresh_ = true;
  RefreshWindow();
}

}  // namespace tvp
