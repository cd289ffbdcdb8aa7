/*
 * Runs list reports from their ListReportMember descriptions. RunStandardReport takes the user
 * through an optional choice and the criteria window, then prints the full report or passes to the
 * brief twin; RunReport goes straight to printing, with a preview question or query wizard where
 * the member asks for one. Both end in runList, which opens the tables, drives a ListReportRun and
 * releases them. The outcome travels back in ResponseCode(), while the selection, style and
 * preview flag are shared settings read along the way.
 */
#include "reports/ListReport.h"

#include <QPrinter>
#include <memory>

#include "catalogue/SongFields.h"
#include "foundation/CatalogueNames.h"
#include "foundation/DateTexts.h"
#include "foundation/DisplayStrings.h"
#include "foundation/OpenDataFile.h"
#include "foundation/ReadReportView.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "reports/ReportCriteria.h"
#include "runtime/expr/Bindings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

using rt::report::Report;
using rt::report::ReportFont;

const QString kFontSection = QStringLiteral("Fonts");
constexpr int kRecordsPerTick = 25;

// The query wizard of a report that always offers it: the fields prepared before anything is opened, the
// wizard run once the tables are, and what the user built becomes the view's filter.
class ReportQuery {
 public:
  explicit ReportQuery(const QString& fieldList) {
    // Without fields nothing is offered, and ask() returns a blank filter without opening the
    // wizard.
    if (fieldList.isEmpty()) return;
    qint32 error = 0;
    rt::TC_ADDFIELDSQUEUEDATA(fields_, error, fieldList);
    if (error != 0)
      rt::messageBox(QStringLiteral("Query Wizard Error# ") + QString::number(error),
                     QStringLiteral("An error has prevented the Query Wizard from initializing."), rt::Icon::Information);
    rt::TC_INITFIELDSQUEUE(fields_, kQueryId);
    fields_.tables = SongQueryTables();
    offered_ = true;
  }

  // The filter the user built; blank for none, a cancelled wizard included.
  QString ask() {
    QString filter;
    if (offered_) rt::TC_QWIZARD(fields_, kQueryId, filter);
    return rt::clip(filter);
  }

 private:
  inline static const QString kQueryId = QStringLiteral("SONGS");
  rt::QueryFieldsQueue fields_;
  bool offered_ = false;
};

// A list report's records and report: the view over its tables, skip rules and selection, and its layout.
class ListReportRun : public rt::report::ReportSource {
 public:
  ListReportRun(const ListReportMember& m, const QString& filter) : m_(m), filter_(filter) {
    for (const QString& name : m_.bufferNames) {
      const NamedField f = FieldNamed(name);
      // The buffer is captured by reference but read only when the filter is evaluated, so the
      // name yields what the buffer holds at that moment. It stays the buffer found at
      // construction, whichever thread evaluates the filter.
      names_.bind(name, [&buffer = f.buffer(), field = f.field] { return buffer.get(field); });
    }
  }

  // The tables the view reads, the main table first.
  std::vector<rt::Table*> readAhead() const override {
    std::vector<rt::Table*> order{m_.main};
    for (const ListReportMember::Join& j : m_.joins) order.push_back(j.table);
    return order;
  }

  // Counts the whole main table, not the rows that pass the filter or the rows a join adds.
  qint64 records() const override { return m_.main->records(); }

  void start() override {
    // report() hands this date to the layout, so it relies on start() having run; before that the
    // date is 0.
    runDate_ = rt::today();
    view_ = std::make_unique<rt::View>(*m_.main, Buffers().of(*m_.main));
    for (const ListReportMember::Join& j : m_.joins) view_->join(*j.table, Buffers().of(*j.table), j.key, j.on);
    view_->setNames(&names_);
    view_->setKey(m_.key);
    view_->setFilter(filter_);
  }

  // Reads on to the next record the report takes.
  bool next() override {
    while (ReadReportView(*view_, viewOpened_, m_.main->label())) {
      if (m_.skipRules) {
        // The test reads the song buffer, so skipRules suits only reports whose view fills it. A
        // skipped song is passed over here and never reaches print().
        if (SkippedSong()) continue;
        MakeSongTitleDisplay();
      }
      return true;
    }
    return false;
  }

  void stop() override { view_.reset(); }

  void print(rt::report::Printout& out) override {
    // The selection is tested here and not in next(), so a row outside it is still read and
    // returned as a record, but puts nothing on the page.
    if (m_.orderField && !PassesSelection(m_.orderField())) return;
    if (m_.alsoPrints && !m_.alsoPrints()) return;
    out.print(*detail_);
  }

  Report& report() override {
    report_ = std::make_unique<Report>();
    // detail_ points into report_, so the two are replaced together. The font dialog comes after
    // this because it works on the controls the layout has just made.
    detail_ = LayOutListReport(m_, *report_, runDate_);
    if (UseCustomFont && m_.customFont) chooseFont();
    return *report_;
  }

 private:
  void chooseFont() {
    const QString file = m_.fontIni.isEmpty() ? MainIniName : m_.fontIni;
    // Each report has its own keys in the shared section: "FontSize" and the name
    // "PrintAlbumsByArtist" give "FontSizePrintAlbumsByArtist".
    auto key = [this](const char* what) { return QLatin1String(what) + m_.name; };
    ReportFont f;
    f.face = rt::Ini::get(kFontSection, key("FontName"), QString(), file);
    f.size = double(rt::Ini::getNumber(kFontSection, key("FontSize"), 0, file));
    f.setStyleCode(int(rt::Ini::getNumber(kFontSection, key("FontStyle"), 0, file)));
    QFont font = rt::report::toQFont(f);
    QColor colour = rt::report::colourFromCode(rt::Ini::getNumber(kFontSection, key("FontColor"), 0, file));
    // Cancelling leaves both the layout's fonts and the stored settings as they were.
    if (!rt::prompts().chooseFont(font, colour, QStringLiteral("Select Custom Font for Report"))) return;
    ReportFont chosen;
    chosen.face = font.family();
    chosen.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize();
    chosen.bold = font.bold();
    chosen.italic = font.italic();
    chosen.underline = font.underline();
    chosen.strikeOut = font.strikeOut();
    chosen.colour = colour;
    // Overrides the fonts the layout set control by control, so a bold title or a larger group
    // number takes the chosen font too.
    report_->forEachControl([&](rt::report::Control& c) { c.font = chosen; });
    rt::Ini::put(kFontSection, key("FontName"), chosen.face, file);
    // Stored as a whole number, rounded: 8.25 becomes 8 and 9.5 becomes 10. The current run keeps
    // the exact size; the next dialog starts from the rounded one.
    rt::Ini::putNumber(kFontSection, key("FontSize"), qint64(chosen.size + 0.5), file);
    rt::Ini::putNumber(kFontSection, key("FontColor"), rt::report::colourCode(colour), file);
    rt::Ini::putNumber(kFontSection, key("FontStyle"), chosen.styleCode(), file);
  }

  const ListReportMember& m_;
  const QString filter_;
  // Declared before view_, which holds a pointer to it, so that the view is destroyed first.
  rt::Bindings names_;
  bool viewOpened_ = false;
  int runDate_ = 0;
  std::unique_ptr<rt::View> view_;
  std::unique_ptr<Report> report_;
  rt::report::Band* detail_ = nullptr;
};

// Runs the report with the criteria as they stand, its filter the query's when it has one; returns the status.
int runList(const ListReportMember& m, const rt::report::RunTexts& texts, bool preview, ReportQuery* query = nullptr) {
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  for (rt::Table* t : m.tables) UseTable(*t);
  int status;
  {
    // The inner block ends the source, and with it its view, before the tables are released below.
    // When a query is given, its filter replaces the member's, even if the user built none.
    ListReportRun source(m, query ? query->ask() : m.filter);
    status = rt::report::ReportRun(texts, preview).run(source);
  }
  for (rt::Table* t : m.tables) ReleaseTable(*t);
  return status;
}

// Returns void, so that a caller can set the response and leave in a single return statement.
void returnWith(int status) { rt::ResponseCode() = status; }

}  // namespace

rt::report::Band* LayOutListReport(const ListReportMember& member, rt::report::Report& report, int runDate) {
  const std::vector<rt::report::Control*> dates = member.layout(report, runDate);
  for (rt::report::Control* c : dates) {
    // Finds date pictures by their first letter after the "@", in either case: "@d2" is one,
    // "@s50" and "@n3b" are not.
    QString p = c->picture.trimmed();
    if (p.startsWith(QLatin1Char('@'))) p.remove(0, 1);
    if (p.startsWith(QLatin1Char('D'), Qt::CaseInsensitive)) ShowStoredDates(*c);
  }
  // The result points into the report and is good only while that report exists.
  rt::report::Band* detail = nullptr;
  for (rt::report::Band& b : report.bands())
    if (b.kind() == rt::report::Band::Kind::Detail) detail = &b;
  return detail;
}

bool PassesSelection(const rt::Value& orderField) {
  // Any value but exactly "Selected" means all rows. Otherwise the field has to begin with the
  // selection: "Bea" takes "Beatles" but not "The Beatles", and a blank selection takes every row.
  if (rt::clip(SelectedOrAll) != QLatin1String("Selected")) return true;
  const QString start = rt::fold(rt::clip(ReportSelection));
  return rt::fold(orderField.toText()).startsWith(start);
}

void LimitToChosenCategory(ListReportMember& member, const QString& field) {
  // For "ALB:CategoryID" this gives "ALB:CategoryID = CAT:CategoryID". It overwrites the member's
  // filter and bufferNames, so additions to either have to come after this call.
  member.filter = field + QStringLiteral(" = CAT:CategoryID");
  member.bufferNames = {QStringLiteral("CAT:CategoryID")};
}

bool ChooseCategory() {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("BrowseCategories"));
  // The answer is saved before the response is set back to cancelled, so that the browse window's
  // success isn't taken for the report's own.
  const int status = rt::ResponseCode();
  rt::ResponseCode() = rt::ResponseCancelled;
  return status == rt::ResponseCompleted;
}

// One mark is enough: "(*)" anywhere in the artist, "(Skips)" anywhere in the title, or either
// flag set. The text marks are matched with their case, so "(skips)" doesn't count.
bool SkippedSong() {
  const TunavistRecord& tun = TUN();
  return tun.Artist.text().contains(QLatin1String("(*)")) || tun.Title.text().contains(QLatin1String("(Skips)")) ||
         tun.Skips != 0 ||
         tun.DoNotPlay != 0;
}

void ShowStoredDates(rt::report::Control& column) { ShowStoredDates(column, QLatin1Char('@') + DatePicture()); }

void RunStandardReport(const ListReportMember& member) {
  const rt::report::RunTexts texts = LoadReportTexts();
  // The printer object is shared between reports, so a copy count left by an earlier one is put
  // back to 1.
  rt::report::printer().setCopyCount(1);
  // The choice comes before the criteria window; if it fails, that window isn't shown.
  if (member.choose && !member.choose()) return returnWith(rt::ResponseCancelled);
  rt::RequestCode() = rt::RequestSelect;
  ReportCriteria(member.noun);
  const int status = rt::ResponseCode();
  rt::ResponseCode() = rt::ResponseCancelled;
  if (status != rt::ResponseCompleted) return returnWith(rt::ResponseCancelled);
  if (rt::clip(ReportStyle) == QLatin1String("Brief") && member.brief) {
    RunReport(*member.brief);
    // Replaces the status the brief run has just set, so a caller sees ResponseCancelled after a
    // brief report even if it printed.
    return returnWith(rt::ResponseCancelled);
  }
  returnWith(runList(member, texts, ReportPreviewFlag != 0));
}

void RunReport(const ListReportMember& member) {
  const rt::report::RunTexts texts = LoadReportTexts();
  rt::report::printer().setCopyCount(1);
  ReportQuery query(member.queryFields);
  // An empty optional means the user backed out of the preview question. That is checked before
  // runList, so no table has been opened by then.
  std::optional<bool> preview = ReportPreviewFlag != 0;
  if (member.asksPreview) preview = rt::report::askPreview(texts);
  if (!preview) return returnWith(rt::ResponseCancelled);
  // A null query makes runList use the member's own filter.
  returnWith(runList(member, texts, *preview, member.queryFields.isEmpty() ? nullptr : &query));
}

rt::NameUseList NamesOf(const ListReportMember& member) {
  using Kind = rt::NameUse::Kind;
  rt::NameUseList names;
  // A blank filter is left out, as it holds no names to report.
  if (!rt::isBlank(member.filter)) names.push_back({Kind::Expression, member.filter});
  for (const QString& name : member.bufferNames) names.push_back({Kind::Field, name});
  for (const ListReportMember::Join& j : member.joins)
    for (const QString& on : j.on) names.push_back({Kind::Field, on});
  const rt::NameUseList query = QueryFieldNames(member.queryFields);
  names.insert(names.end(), query.begin(), query.end());
  if (member.layout) {
    // The layout is run on a throwaway report, so its column names go through the same lookup as
    // in a real run. They are not added to the list, and the run date of 0 is never printed.
    rt::report::Report scratch;
    member.layout(scratch, 0);
  }
  return names;
}

}  // namespace tvp
