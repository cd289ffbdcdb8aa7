/*
 * Lets a user choose which columns a report prints, how wide, in what order and with or without a
 * record count, and rebuilds the report's bands to match. URBROWSE merges columns and fields into
 * one item list, restores the choice kept under the wizard's name, shows the window and saves the
 * result. ReportWizardState carries that list and choice on: URINIT binds the report and clears
 * earlier placements, URINITCONTROL then offers the items' controls, URPOST lays out the chosen
 * columns, and URADJUST narrows them. URINIT must precede URINITCONTROL, since it resets the
 * closing band pointer, and URPOST must precede URADJUST, which works on the controls it placed.
 */
#include "runtime/report/ReportWizard.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "runtime/expr/Expression.h"
#include "runtime/report/Report.h"
#include "runtime/report/ReportWizardWindow.h"
#include "runtime/store/Error.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"
#include "runtime/values/Text.h"

// One record holds one wizard's whole choice as JSON text, so a new setting in the choice needs no
// change of layout, but the text has to fit the memo.
#define RT_REPORTWIZARD(F, M, K)  \
  F(WizardName, STRING, 40)       \
  M(Choice, 16000)                \
  K(KeyWizardName, Primary | NoEmpty, WizardName)

namespace rt::report {

RT_RECORD(ReportWizardRecord, RT_REPORTWIZARD)
RT_LAYOUT(ReportWizardRecord, RT_REPORTWIZARD)

namespace {

QString& wizardFile() {
  static QString name;
  return name;
}

Table& wizardTable() {
  // The file name given here is replaced by the one from REPWIZINIT each time WizardFile opens the
  // table.
  static Table t(QStringLiteral("ReportWizard"), QStringLiteral("RWZ"), QStringLiteral("RptWiz.tps"), 1,
                 ReportWizardRecord::layout());
  return t;
}

}  // namespace

RT_RECORD_TABLE(ReportWizardRecord, wizardTable())

// ------------------------------------------------------------------------------------------ choice

bool ReportWizardChoice::add(const QString& name, int width) {
  // Names are unique regardless of case, which is what lets indexOf and the item lookups stop at
  // the first match.
  if (indexOf(name) >= 0) return false;
  columns_.push_back({name, std::clamp(width, MinWidth, MaxWidth)});
  return true;
}

void ReportWizardChoice::remove(size_t i) {
  if (i < columns_.size()) columns_.erase(columns_.begin() + qsizetype(i));
}

bool ReportWizardChoice::move(size_t i, int by) {
  // Worked out signed, so that moving the first column by -1 gives -1 and is refused instead of
  // wrapping round to a huge index.
  const qsizetype to = qsizetype(i) + by;
  if (i >= columns_.size() || to < 0 || to >= qsizetype(columns_.size())) return false;
  // The two columns trade places; with a step larger than one, those between them stay where they
  // are.
  std::swap(columns_[i], columns_[size_t(to)]);
  return true;
}

void ReportWizardChoice::setWidth(size_t i, int width) {
  if (i < columns_.size()) columns_[i].width = std::clamp(width, MinWidth, MaxWidth);
}

int ReportWizardChoice::indexOf(const QString& name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void ReportWizardChoice::restrictTo(const std::vector<ReportWizardItem>& items, const ReportOrderQueue& orders) {
  // A kept choice can be older than the report, so columns that no longer have an item are
  // dropped, and an order no longer offered is cleared.
  std::erase_if(columns_, [&](const ReportWizardColumn& c) {
    return std::none_of(items.begin(), items.end(),
                        [&](const ReportWizardItem& i) { return i.name.compare(c.name, Qt::CaseInsensitive) == 0; });
  });
  if (std::none_of(orders.begin(), orders.end(), [this](const TQKEY& k) { return k.KEYDESC == orderName; }))
    orderName.clear();
}

QString ReportWizardChoice::toText() const {
  QJsonArray list;
  for (const ReportWizardColumn& c : columns_)
    list.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("width"), c.width}});
  const QJsonObject root{{QStringLiteral("columns"), list},
                         {QStringLiteral("order"), orderName},
                         {QStringLiteral("count"), countRecords}};
  return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Gives nothing when the text is not a JSON object. Missing parts fall back to no columns, no
// order and no count.
std::optional<ReportWizardChoice> ReportWizardChoice::fromText(const QString& text) {
  QJsonParseError problem;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &problem);
  if (problem.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  ReportWizardChoice c;
  for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
    const QJsonObject o = v.toObject();
    const QString name = o.value(QStringLiteral("name")).toString();
    // Going through add drops repeated names and clamps the stored width; an entry that is not an
    // object has a blank name and is skipped.
    if (!isBlank(name)) c.add(name, o.value(QStringLiteral("width")).toInt(10));
  }
  c.orderName = root.value(QStringLiteral("order")).toString();
  c.countRecords = root.value(QStringLiteral("count")).toBool();
  return c;
}

// ------------------------------------------------------------------------------------------ items

namespace {

// Room for the value and for its heading, which prints in bold.
int defaultWidth(int valueChars, const QString& heading) {
  // The heading asks for its length plus 3, at most 18. With 8 value characters, a heading of 12
  // gives 15 and one of 40 gives 18; without a heading the value's 8 stands.
  return std::clamp(std::max(valueChars, int(std::min<qsizetype>(heading.size() + 3, 18))), 2, 30);
}

}  // namespace

// Columns go in before fields, so a name found in both becomes the column's item and keeps its
// existing control. A field's item is read by name when it is placed.
std::vector<ReportWizardItem> ReportWizardItems(const ReportColumnQueue& columns, const ReportFieldQueue& fields) {
  std::vector<ReportWizardItem> items;
  auto known = [&items](const QString& name) {
    return std::any_of(items.begin(), items.end(),
                       [&](const ReportWizardItem& i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; });
  };
  for (const TQRPTFIELD& c : columns) {
    if (known(c.NAME)) continue;
    ReportWizardItem i;
    i.heading = clip(c.DESC);
    i.caption = i.heading.isEmpty() ? clip(c.NAME) : i.heading;
    i.name = clip(c.NAME);
    i.control = c.FLDEQUATE;
    // A totalled column is taken as numeric: aligned right, with room for 8 characters instead of
    // 20.
    i.alignRight = c.TOTAL != 0;
    i.defaultWidth = defaultWidth(i.alignRight ? 8 : 20, i.heading);
    items.push_back(i);
  }
  for (const TQFIELD& f : fields) {
    if (known(f.NAME)) continue;
    ReportWizardItem i;
    i.heading = i.caption = clip(f.DESC);
    i.name = clip(f.NAME);
    i.text = f.ISSTRING != 0;
    i.alignRight = !i.text;
    i.defaultWidth = defaultWidth(i.text ? 30 : 8, i.heading);
    items.push_back(i);
  }
  // Stable, so items with equal captions stay in the order they were collected, columns before
  // fields.
  std::stable_sort(items.begin(), items.end(), [](const ReportWizardItem& a, const ReportWizardItem& b) {
    return compareFolded(a.caption, b.caption) < 0;
  });
  return items;
}

// ------------------------------------------------------------------------------------------ file

void REPWIZINIT(const QString& file) { wizardFile() = clip(file); }

QString ReportWizardFile() { return wizardFile(); }

namespace {

// The wizard's table opened for one operation, so that every change reaches the file at once.
class WizardFile {
 public:
  explicit WizardFile(bool create) {
    Table& t = wizardTable();
    // With no file named the table stays closed, which callers find out through isOpen.
    if (isBlank(wizardFile())) return;
    t.setFileName(wizardFile());
    // Only a missing file is created, and only for saving; any other failure to open leaves the
    // table closed with its error set for the caller.
    if (!t.open() && errorCode() == err::NotFound && create && t.create()) t.open();
  }
  ~WizardFile() { wizardTable().close(); }
  bool isOpen() const { return wizardTable().isOpen(); }
};

bool findChoice(ReportWizardRecord& r, const QString& wizardName) {
  r.WizardName = wizardName;
  return wizardTable().get(r, ReportWizardRecord::KeyWizardName);
}

}  // namespace

std::optional<ReportWizardChoice> LoadReportWizardChoice(const QString& wizardName) {
  WizardFile file(false);
  ReportWizardRecord r;
  if (!file.isOpen() || !findChoice(r, wizardName)) return std::nullopt;
  return ReportWizardChoice::fromText(r.Choice);
}

bool SaveReportWizardChoice(const QString& wizardName, const ReportWizardChoice& choice, QString* error) {
  auto failed = [error] {
    if (error) *error = errorMessage();
    return false;
  };
  // Checked before opening, because without a file name no table operation runs that could set an
  // error message to report.
  if (isBlank(wizardFile())) {
    if (error) *error = QStringLiteral("No file is named for the report wizard.");
    return false;
  }
  WizardFile file(true);
  if (!file.isOpen()) return failed();
  ReportWizardRecord r;
  const bool exists = findChoice(r, wizardName);
  // The name is set again after the lookup, so the record is written under it whatever the read
  // left in the buffer.
  r.WizardName = wizardName;
  r.Choice = choice.toText();
  return (exists ? wizardTable().put(r) : wizardTable().add(r)) || failed();
}

// ------------------------------------------------------------------------------------------ run

int URBROWSE(ReportColumnQueue& columns, const QString& wizardName, ReportFieldQueue& fields, QString& order,
             const ReportOrderQueue& orders, ReportWizardState& state) {
  state.items = ReportWizardItems(columns, fields);
  ReportWizardChoice start = LoadReportWizardChoice(wizardName).value_or(ReportWizardChoice());
  // Done before the window opens, so it starts only with columns and an order it can offer.
  start.restrictTo(state.items, orders);
  ReportWizardWindow window(wizardName, state.items, orders, start, QApplication::activeWindow());
  // Cancelling leaves the order and the kept choice as they were; only the item list has been
  // replaced.
  if (window.exec() != QDialog::Accepted) return 0;
  state.choice = window.choice();
  QString error;
  // A choice that cannot be saved is still used for this run; the user is just told.
  if (!SaveReportWizardChoice(wizardName, state.choice, &error))
    ReportWizardWindow::tellNotKept(error);
  // Stays empty when no order was chosen, as no key's description then matches the choice.
  order.clear();
  for (const TQKEY& k : orders)
    if (k.KEYDESC == state.choice.orderName) order = k.KEYSORT;
  return 1;
}

void URINIT(ReportWizardState& state, Report& report, const NameScope& names) {
  // The state keeps the addresses of the report and the names, so both must outlive the calls that
  // follow.
  state.report = &report;
  state.names = &names;
  state.closingBand = nullptr;
  state.placed.clear();
}

void URINITCONTROL(ReportColumnQueue& controls, const QString& name, qint32& closingBand, ReportWizardState& state) {
  // URPOST writes the band number through this pointer later, so the caller's variable must still
  // exist then. Zero stands for no closing band, a number ReportWizardBand finds no band for.
  state.closingBand = &closingBand;
  closingBand = 0;
  for (const ReportWizardItem& i : state.items)
    if (i.control && i.name.compare(name, Qt::CaseInsensitive) == 0)
      controls.push_back(TQRPTFIELD{i.heading, i.control, i.name, i.alignRight ? -1 : 0});
}

namespace {

constexpr int kGap = 60;
constexpr int kHeadingHeight = 167;

Band* detailBand(Report& report) {
  for (Band& b : report.bands())
    if (b.kind() == Band::Kind::Detail) return &b;
  return nullptr;
}

// The average width of a character of the report's font, in mils (a point is 1000/72 mils; an average
// character is about half as wide as the font is high).
int charWidth(const Report& report) { return std::max(20, int(report.font.size * 1000.0 / 72.0 / 2.0 + 0.5)); }

// A control for a field no column shows: the field read by name.
Control* addFieldControl(Band& band, const ReportWizardItem& item, const NameScope& names) {
  const QString picture = item.text ? QStringLiteral("@s255") : QStringLiteral("@n-13");
  // The name is compiled once here and evaluated whenever the field is read. The empty rectangle
  // is filled in by URPOST.
  return &band.field({0, 0, 0, 0}, picture, [e = Expression::compileOwn(item.name, names)] { return e.evaluate(); });
}

const ReportWizardItem* itemNamed(const ReportWizardState& state, const QString& name) {
  for (const ReportWizardItem& i : state.items)
    if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

}  // namespace

void URPOST(const ReportColumnQueue& controls, ReportWizardState& state) {
  Report& report = *state.report;
  Band* detail = detailBand(report);
  if (!detail) return;
  // Hides the offered columns first; the chosen ones are shown again below as they are placed.
  for (const TQRPTFIELD& c : controls)
    if (Control* control = detail->control(c.FLDEQUATE)) control->visible = false;

  Band* header = report.pageHeaderBand();
  // The headings' strip starts 190 mils above the header's bottom: in a header 500 high it runs
  // from 310 to 477, and fixed texts overlapping it are hidden.
  const int headingY = header ? header->rect.h.value() - 190 : 0;
  if (header)
    for (Control& c : header->controls())
      if (c.kind == Control::Kind::Text && !c.source && !c.showsPageNumber && c.rect.y.value() < headingY + kHeadingHeight &&
          c.rect.bottom().value() > headingY)
        c.visible = false;  // the wizard's headings take the place of the report's own

  // The report's own width, which URADJUST brings the columns back into when they are wider.
  const int width = ReportWidth(report);
  const int lineHeight = std::max(0, detail->rect.h.value() - 20);
  const int perChar = charWidth(report);
  int x = 0;
  for (const ReportWizardColumn& column : state.choice.columns()) {
    const ReportWizardItem* item = itemNamed(state, column.name);
    if (!item) continue;
    Control* control = item->control ? detail->control(item->control) : addFieldControl(*detail, *item, *state.names);
    if (!control) continue;
    // For a 10 point font charWidth gives 69 mils, so a column of 20 characters is 1380 wide. This
    // width hides the report's width of the same name inside the loop only.
    const int width = column.width * perChar;
    control->visible = true;
    control->rect = MilRect(x, 10, width, lineHeight);
    if (control->kind == Control::Kind::Text) control->align = item->alignRight ? Align::Right : Align::Left;
    Control* heading = nullptr;
    if (header && !item->heading.isEmpty()) {
      heading = &header->text({x, headingY, width, kHeadingHeight}, item->heading);
      ReportFont bold = report.font;
      bold.bold = true;
      heading->font = bold;
      heading->align = control->align;
    }
    state.placed.emplace_back(control, heading);
    x += width + kGap;
  }
  // The band holds its columns from left to right, so that what it prints reads in that order.
  for (const auto& [control, heading] : state.placed) {
    auto& list = detail->controls();
    const auto at = std::find_if(list.begin(), list.end(), [c = control](const Control& o) { return &o == c; });
    // Splicing moves the node without copying it, so the pointers in placed stay valid. Moving
    // each in turn to the end leaves them last, in the chosen order.
    list.splice(list.end(), list, at);
  }
  // Takes off the gap after the last column: widths of 1380, 690 and 552 bring x to 2802, of which
  // 2742 are used. With no columns it is 0.
  const int used = std::max(0, x - kGap);
  if (used > width) detail->rect.w = Mils(used);

  if (state.choice.countRecords && state.closingBand) {
    Band& closing = report.closing({0, 0, width, 300});
    closing.line({0, 40, width, 0});
    closing.text({0, 80, 2000, kHeadingHeight}, QStringLiteral("Records printed:"));
    Control& count = closing.field({2000, 80, 1000, kHeadingHeight}, QStringLiteral("@n9"), {});
    count.tally = Tally::Count;
    int number = 0;
    // The number is the band's position counted from 1, the way ReportWizardBand looks it up.
    for (Band& b : report.bands()) {
      ++number;
      if (&b == &closing) *state.closingBand = number;
    }
  }
}

void URADJUST(ReportWizardState& state, int mode, int width) {
  if ((mode != 2 && mode != 3) || !state.report) return;
  Band* detail = detailBand(*state.report);
  const int now = detail ? ReportWidth(*state.report) : 0;
  // Columns are only ever narrowed. A second call with the same width does nothing, as the band
  // already has it.
  if (now <= width || width <= 0) return;
  auto fit = [&](Control* c) {
    if (!c) return;
    // Positions shrink with the widths, so the gaps do too: from 9000 to 7500, a column at 1440
    // and 1380 wide goes to 1200 and 1150. The product is taken in 64 bits so that it cannot
    // overflow an int.
    c->rect.x = Mils(int(qint64(c->rect.x.value()) * width / now));
    c->rect.w = Mils(int(qint64(c->rect.w.value()) * width / now));
  };
  for (auto& [control, heading] : state.placed) {
    fit(control);
    fit(heading);
  }
  detail->rect.w = Mils(width);
}

int ReportWidth(Report& report) {
  Band* detail = detailBand(report);
  // A detail band without a width of its own counts as wide as the report's detail area.
  if (detail && detail->rect.w > Mils(0)) return detail->rect.w.value();
  return report.detailArea.w.value();
}

Band* ReportWizardBand(Report& report, qint32 number) {
  qint32 n = 0;
  for (Band& b : report.bands())
    if (++n == number) return &b;
  return nullptr;
}

}  // namespace rt::report
