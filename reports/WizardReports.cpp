/*
 * Prints songs, albums or one playlist with the columns and order the user picks in a dialog.
 * Constant tables describe each report; runWizardReport gives the description to a
 * WizardReportRun, shows the dialog with browse(), settles preview and filter, opens the tables
 * and hands the object to ReportRun, which calls it back to read and print. browse() must come
 * first, because start() and report() use the order and wizard state it passes to the dialog. A
 * column's place in its table is the number that ties the dialog's entry to the printed control.
 * The playlist report also renumbers its entries.
 */
#include "reports/WizardReports.h"

#include <QPrinter>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/SongFields.h"
#include "foundation/CatalogueNames.h"
#include "foundation/DateTexts.h"
#include "foundation/DisplayStrings.h"
#include "foundation/OpenDataFile.h"
#include "foundation/ReadReportView.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "reports/ListReport.h"
#include "runtime/expr/Expression.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/report/ReportWizard.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Report;
using rt::report::ReportFont;


// A column the report can print. Its detail control is numbered by its place in the report's table.
struct WizardColumn {
  const char* caption;
  // Compiled as an expression by addColumns: either a table field such as TUN:Title or a name
  // bound by WizardReportRun such as Direction.
  const char* field;
  const char* picture;  // null for a check box, which shows the caption as its label
  // Goes to the wizard as it stands. fieldsOf reads it too: zero marks the field as text, another
  // value as not text.
  qint32 total = 0;
  bool bold = false;
};

// clang-format off
const std::vector<WizardColumn> kAlbumColumns = {
  {"Artist", "ALB:Artist", "@s50"},
  {"Album", "ALB:Album", "@s50"},
  {"Media", "ALB:Media", "@s20"},
  {"File Number", "ALB:FileNumber", "@s20"},
  {"Release Date", "ALB:ReleaseDate", "@d2", -1},
  {"Associated WAV File", "ALB:AssociatedWAVFile", "@s128"},
  {"Associated Image", "ALB:AssociatedImage", "@s128"},
  {"CD Identifier", "ALB:CDIdentifier", "@s24"},
  {"XCCD", "ALB:XCCD", "@s32"},
  {"Playlist", "ALB:Playlist", "@s70"},
  {"Rating", "ALB:Rating", "@n2", -1},
};

// The order of the rows counts, since place plus one is the control number: Artist is 1, Time is
// 12. The playlist report copies these 29 rows and puts its own after them as 30 to 33, so a row
// added here moves those.
const std::vector<WizardColumn> kSongColumns = {
  {"Artist", "TUN:Artist", "@s50"},
  {"Title", "TUN:Title", "@s50"},
  {"Mix", "TUN:Mix", "@s30"},
  {"Album", "TUN:Album", "@s50"},
  {"Media", "TUN:Media", "@s20"},
  {"File Number", "TUN:FileNumber", "@s20"},
  {"Release Date", "TUN:ReleaseDate", "@d2", -1},
  {"Category ID", "TUN:CategoryID", "@n-13", -1},
  {"Chart Number", "TUN:ChartNumber", "@n3", -1},
  {"Track Number", "TUN:TrackNumber", "@n3", -1},
  {"Side/Disc", "TUN:Side", "@n2b", -1},
  {"Time", "TUN:Time", "@t4"},
  {"User Defined Key Field", "TUN:UserDefinedKeyField", "@s30"},
  {"Additional Information 1", "TUN:AdditionalInformation1", "@s80"},
  {"Additional Information 2", "TUN:AdditionalInformation2", "@s80"},
  {"Additional Information 3", "TUN:AdditionalInformation3", "@s80"},
  {"BPM", "TUN:BeatsPerMinute", "@n_4b", -1},
  {"Style", "TUN:Style", "@s30"},
  {"Composer", "TUN:Composer", "@s80"},
  {"Last Played", "TUN:LastPlayed", "@d17-"},
  {"Skips", "TUN:Skips", nullptr, -1},
  {"End Speed", "TUN:EndType", "@s6"},
  {"In Out", "TUN:InOut", "@s20"},
  {"Rating", "TUN:Rating", "@n2", -1},
  {"Live", "TUN:Live", nullptr, -1},
  {"Do Not Play", "TUN:DoNotPlay", nullptr, -1},
  {"Associated WAV File", "TUN:AssociatedWAVFile", "@s128"},
  {"Recording Information", "TUN:Recording", "@s50"},
  {"Notes", "TUN:Notes", "@s50"},
};

// The first three are not table fields. The constructor of WizardReportRun binds their names, and
// markEntry renews what they show for each entry.
const std::vector<WizardColumn> kPlaylistOnlyColumns = {
  {"", "FormattedTime", "@s8", -1},
  {"", "Direction", "@s1", -1},
  {"", "LastWeek", "@s2", -1, true},
  {"Playlist Seq", "PLA:PlaylistSeq", "@n_2", -1, true},
};
// clang-format on

std::vector<WizardColumn> playlistColumns() {
  std::vector<WizardColumn> columns = kSongColumns;
  columns.insert(columns.end(), kPlaylistOnlyColumns.begin(), kPlaylistOnlyColumns.end());
  return columns;
}

struct WizardField {
  const char* caption;
  const char* field;
  bool text;
};

std::vector<WizardField> fieldsOf(const std::vector<WizardColumn>& columns) {
  std::vector<WizardField> fields;
  for (const WizardColumn& c : columns) fields.push_back({c.caption, c.field, c.total == 0});
  return fields;
}

std::vector<WizardField> albumFields() {
  // The four added fields can be chosen in the wizard's field list but have no printable column.
  std::vector<WizardField> fields = fieldsOf(kAlbumColumns);
  fields.insert(fields.end(), {{"Recording Information", "ALB:Recording", true},
                               {"Performance", "ALB:Performance", true},
                               {"Notes", "ALB:Notes", true},
                               {"Total Time", "ALB:TotalTime", false}});
  return fields;
}

std::vector<WizardField> songFields() {
  std::vector<WizardField> fields = fieldsOf(kSongColumns);
  // Both have a total of zero in the column table, so fieldsOf marked them as text, although one
  // holds a time and the other a date.
  for (WizardField& f : fields)
    if (QLatin1String(f.field) == QLatin1String("TUN:Time") || QLatin1String(f.field) == QLatin1String("TUN:LastPlayed"))
      f.text = false;
  fields.push_back({"Performance Notes", "TUN:PerformanceNotes", true});
  return fields;
}

// PLA:LastWeek is the table's own field, unlike the column LastWeek, which is worked out from the
// playlist notes.
const std::vector<WizardField> kPlaylistFields = {
    {"Playlist Seq", "PLA:PlaylistSeq", false},        {"Playlist Notes", "PLA:PlaylistNotes", true},
    {"Last Week", "PLA:LastWeek", true},               {"This Week", "PLA:ThisWeek", true},
    {"Highest Chart Position", "PLA:HighestChartPosition", true},
};

// Each entry pairs a caption with its sort keys, the major key first. UPPER makes capital and
// small letters sort together.
const rt::report::ReportOrderQueue kAlbumOrders = {
    {"Album", "UPPER(ALB:Album),UPPER(ALB:Artist)"},
    {"Artist", "UPPER(ALB:Artist),UPPER(ALB:Album)"},
    {"File Number", "UPPER(ALB:FileNumber)"},
    {"Category", "ALB:CategoryID,UPPER(ALB:Album),UPPER(ALB:Artist)"},
    {"Category/Artist", "ALB:CategoryID,UPPER(ALB:Artist),UPPER(ALB:Album)"},
};

// In the album order, side and track come before the title, so the songs of one artist on an album
// keep their running order instead of being sorted by name.
const rt::report::ReportOrderQueue kSongOrders = {
    {"Songs By Artist", "UPPER(TUN:Artist),UPPER(TUN:Title),UPPER(TUN:Mix)"},
    {"Songs By Title", "UPPER(TUN:Title),UPPER(TUN:Artist)"},
    {"Songs By Album", "UPPER(TUN:Album),UPPER(TUN:Artist),TUN:Side,TUN:TrackNumber,UPPER(TUN:Title)"},
    {"Songs By Media", "UPPER(TUN:Media),UPPER(TUN:FileNumber),UPPER(TUN:Title)"},
    {"Songs By Category", "TUN:CategoryID,UPPER(TUN:Artist),UPPER(TUN:Title),UPPER(TUN:Album)"},
    {"By Chart Number", "TUN:ChartNumber,UPPER(TUN:Artist),UPPER(TUN:Title)"},
    {"By User Defined Key", "UPPER(TUN:UserDefinedKeyField),UPPER(TUN:Artist),UPPER(TUN:Title)"},
    {"BPM", "TUN:BeatsPerMinute,UPPER(TUN:Title),UPPER(TUN:Artist)"},
    {"Mix", "UPPER(TUN:Mix),UPPER(TUN:Title),UPPER(TUN:Artist)"},
};

// With this order the entries print in their stored sequence, so the renumbering only closes gaps
// and parts duplicates: 1, 2, 5 becomes 1, 2, 3.
const rt::report::ReportOrderQueue kPlaylistOrders = {{"Playlist", "PLA:PlaylistID,PLA:PlaylistSeq"}};

// The query wizard's fields: the song entries or the album entries of the lists' fields.
QString queryFieldList(const QString& prefix) {
  std::vector<QueryFieldEntry> entries;
  // The colon is part of the comparison, so a prefix does not match a longer one that begins with
  // the same letters.
  for (const QueryFieldEntry& e : SongQueryFields())
    if (QString::fromLatin1(e.field).startsWith(prefix + QLatin1Char(':'))) entries.push_back(e);
  return QueryFieldListText(entries);
}

// One of the three reports.
struct WizardReport {
  QString wizardName;
  QString queryId;  // blank: no query; the preview question instead
  std::vector<rt::Table*> tables;
  rt::Table* main = nullptr;
  int key = 0;
  // The condition the report starts from. A run works on its own copy, which the query wizard may
  // be given.
  QString filter;
  std::vector<WizardColumn> columns;
  std::vector<WizardField> fields;
  const rt::report::ReportOrderQueue* orders = nullptr;
  // Makes next() pass over records for which SkippedSong() is true.
  bool skipRules = false;
  // Turns on the join to the songs, the marking of each entry and the writing of new numbers at
  // the end.
  bool playlist = false;
  // The page header and footer, the printing area and the (empty) detail band.
  std::function<void(Report&, int runDate)> layout;
};

void title(Band& head, MilRect at, const QString& text) {
  Control& t = head.text(at, text);
  t.align = rt::report::Align::Center;
  t.font = ReportFont(QStringLiteral("MS Sans Serif"), 8, true);
}

// The control is returned so that a caller can still change it, as playlistLayout does with the
// font.
Control& runDate(Band& band, MilRect at, int day) {
  return band.field(at, QStringLiteral("@d4"), [day] { return rt::Value(day); });
}

void pageNumber(Band& band, MilRect at) {
  band.pageNumber(at, QStringLiteral("@pPage <<<#p")).font = ReportFont(QStringLiteral("Arial"), 8);
}

void albumLayout(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  // The body ends at 1542 + 7458 = 9000, where the footer band begins.
  r.detailArea = {490, 1542, 7000, 7458};
  title(r.pageHeader({490, 1000, 7000, 510}), {0, 21, 7031, 219}, QStringLiteral("Albums"));
  r.detail({0, 0, 7000, 177});
  Band& foot = r.pageFooter({490, 9000, 7000, 219});
  runDate(foot, {21, 10, 1365, 167}, day);
  pageNumber(foot, {6240, 10, 698, 135});
}

void songLayout(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  r.detailArea = {490, 906, 7500, 9083};
  Band& head = r.pageHeader({500, 385, 7490, 510});
  title(head, {0, 21, 7479, 219}, QStringLiteral("Songs"));
  head.text({7063, 292, 365, 167}, QStringLiteral("Time"));
  r.detail({0, 0, 7490, 177});
  Band& foot = r.pageFooter({479, 10000, 7490, 219});
  foot.line({10, 10, 7469, 0});
  runDate(foot, {21, 42, 1365, 167}, day);
  pageNumber(foot, {6740, 42, 698, 135});
}

void playlistLayout(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 10);
  r.detailArea = {375, 1792, 7750, 8750};
  Band& head = r.pageHeader({375, 1000, 7750, 781});
  const ReportFont big(QStringLiteral("MS Sans Serif"), 16, true);
  // The description is read from the PLD buffer when the header is printed, so the buffer must
  // hold the playlist being printed.
  head.field({0, 0, 7615, 302}, QStringLiteral("@s30"), [] { return rt::Value(PLD().PlaylistDescription.text()); })
      .font = big;
  runDate(head, {0, 333, 7594, 240}, day).font = big;
  r.detail({0, 0, 7750, 177});
  r.pageFooter({375, 10531, 7250, 219});
}

const WizardReport& albumReport() {
  // The members are filled by position, here and in the two reports below, so a member added in
  // the middle of WizardReport needs a value in all three.
  static const WizardReport r{QStringLiteral("Album"), QStringLiteral("ALBUMS"), {&Album}, &Album,
                              AlbumRecord::KeyAlbum, QString(), kAlbumColumns, albumFields(), &kAlbumOrders,
                              false, false, albumLayout};
  return r;
}

const WizardReport& songReport() {
  static const WizardReport r{QStringLiteral("Songs"), QStringLiteral("SONGS"), {&Tunavist}, &Tunavist,
                              TunavistRecord::SongsByArtist, QString(), kSongColumns, songFields(), &kSongOrders,
                              true, false, songLayout};
  return r;
}

const WizardReport& playlistReport() {
  // The filter compares each entry with the playlist in the PLD buffer. The view does not read
  // PlaylistMaster itself, so the wanted playlist has to be in that buffer beforehand.
  static const WizardReport r{QStringLiteral("Playlist"),
                              QString(),
                              {&Tunavist, &PlaylistDetails, &PlaylistMaster},
                              &PlaylistDetails,
                              PlaylistDetailsRecord::KeyPlaylistID,
                              QStringLiteral("PLA:PlaylistID = PLD:PlaylistID"),
                              playlistColumns(),
                              kPlaylistFields,
                              &kPlaylistOrders,
                              false,
                              true,
                              playlistLayout};
  return r;
}

// An entry of the playlist with the number it is to have.
struct Renumbered {
  // A copy taken before the buffer is changed; it carries the old number until writeNumbers puts
  // in seq.
  PlaylistDetailsRecord entry;
  qint64 seq;
};

class WizardReportRun : public rt::report::ReportSource {
 public:
  explicit WizardReportRun(const WizardReport& r) : r_(r), names_(&CatalogueNames()) {
    names_.bind(QStringLiteral("FormattedTime"), [] { return rt::Value(FormattedTime()); });
    names_.bindVariable(QStringLiteral("Direction"), direction_);
    names_.bindVariable(QStringLiteral("LastWeek"), lastWeek_);
  }

  // The wizard's dialog; false when the user cancelled it.
  bool browse() {
    rt::report::ReportColumnQueue columns;
    // The number is given before the sort, so it stays with the column's place in the table
    // whatever its place in the list. Album is 4 among the song columns, and addColumns gives its
    // control the same 4.
    for (size_t i = 0; i < r_.columns.size(); ++i) {
      const WizardColumn& c = r_.columns[i];
      columns.push_back({QString::fromLatin1(c.caption), qint32(i + 1), QString::fromLatin1(c.field), c.total});
    }
    // Only the display order changes. The three playlist columns with blank captions compare
    // equal, and the stable sort keeps them in table order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const auto& a, const auto& b) { return rt::compareFolded(a.DESC, b.DESC) < 0; });
    rt::report::ReportFieldQueue fields;
    for (const WizardField& f : r_.fields)
      fields.push_back({QString::fromLatin1(f.caption), QString::fromLatin1(f.field), quint8(f.text ? 1 : 0)});
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto& a, const auto& b) { return rt::compareFolded(a.NAME, b.NAME) < 0; });
    return rt::report::URBROWSE(columns, r_.wizardName, fields, order_, *r_.orders, wizard_) != 0;
  }

  // The tables the view reads, the main table first.
  std::vector<rt::Table*> readAhead() const override {
    // For the playlist this gives PlaylistDetails, then Tunavist and PlaylistMaster, although the
    // report lists Tunavist first.
    std::vector<rt::Table*> order{r_.main};
    for (rt::Table* t : r_.tables)
      if (t != r_.main) order.push_back(t);
    return order;
  }

  // Counts the whole main table, before the filter and the skip rules, so fewer records may be
  // printed.
  qint64 records() const override { return r_.main->records(); }

  void start() override {
    // Taken once, so a run that passes midnight keeps one date. report() hands it to the layout,
    // so start() has to run before it.
    runDate_ = rt::today();
    view_ = std::make_unique<rt::View>(*r_.main, Buffers().of(*r_.main));
    // Finds the song of each playlist entry by its ID; the song columns and the formatted time
    // read it from the TUN buffer.
    if (r_.playlist) view_->join(Tunavist, TUN(), TunavistRecord::KeyID, {QStringLiteral("PLA:ID")});
    view_->setNames(&names_);
    view_->setOrder(order_);
    view_->setKey(r_.key);
    view_->setFilter(filter_);
  }

  bool next() override {
    // Skipped songs are read past here, so true means that the buffers hold a record to print.
    while (ReadReportView(*view_, viewOpened_, r_.main->label()))
      if (!r_.skipRules || !SkippedSong()) return true;
    return false;
  }

  void print(rt::report::Printout& out) override {
    // Must come before the print, because the detail controls read the values it sets. It counts
    // one entry per call, so print() has to be called once for each record.
    if (r_.playlist) markEntry();
    out.print(*detail_);
  }

  Report& report() override {
    report_ = std::make_unique<Report>();
    r_.layout(*report_, runDate_);
    // detail_ must be set before addColumns, which puts its controls into that band. It points
    // into report_ and has to be found again whenever the report is rebuilt.
    for (Band& b : report_->bands())
      if (b.kind() == Band::Kind::Detail) detail_ = &b;
    addColumns();
    return *report_;
  }

  // A completed run ends with the wizard's closing band; the entries numbered while printing keep their
  // numbers.
  void stop() override { view_.reset(); }

  void end(rt::report::Printout& out, bool completed) override {
    // ReportWizardBand can return null, and then nothing closes the report.
    if (completed)
      if (Band* closing = rt::report::ReportWizardBand(*report_, closingBand_)) out.print(*closing);
    // Not tied to completed: entries printed before a run was broken off are renumbered too. They
    // are copies, so the view is no longer needed.
    if (r_.playlist) writeNumbers();
  }

  void setFilter(const QString& filter) { filter_ = filter; }

 private:
  // Last week, the entry's number and its direction, and the song's time, for the entry in the buffers.
  void markEntry() {
    PlaylistDetailsRecord& pla = PLA();
    lastWeek_ = PlaylistLastWeek(pla.PlaylistNotes.text());
    ++number_;
    // If the third entry holds 5, the old record is kept with the number 3, and the buffer then
    // gets 3 so that the line prints the new number. The table itself is not written until end(),
    // which leaves the order being read undisturbed.
    if (pla.PlaylistSeq != number_) {
      renumbered_.push_back({pla, number_});
      pla.PlaylistSeq = number_;
    }
    // Needs the number and last week's place of this same entry, so it follows both.
    direction_ = PlaylistDirection(int(number_), lastWeek_);
    SetFormattedTime(TUN().Time, false);
  }

  // One control per column of the report's table, then the wizard's layout of the chosen ones.
  void addColumns() {
    for (size_t i = 0; i < r_.columns.size(); ++i) {
      const WizardColumn& c = r_.columns[i];
      // The field's name is compiled once per column and evaluated each time the control is read.
      // The lambda owns the compiled expression.
      std::function<rt::Value()> read = [e = rt::Expression::compileOwn(QString::fromLatin1(c.field), names_)] {
        return e.evaluate();
      };
      // The controls start with empty rectangles; where the chosen ones go is left to the wizard
      // calls below.
      Control& control = c.picture ? detail_->field({0, 0, 0, 0}, QString::fromLatin1(c.picture), read)
                                   : detail_->check({0, 0, 0, 0}, QString::fromLatin1(c.caption), read);
      if (HoldsStoredDate(QString::fromLatin1(c.field))) ShowStoredDates(control);
      control.number = int(i + 1);
      if (c.bold) {
        // A copy of the report's font, so bold columns keep the face and size the layout chose.
        ReportFont bold = report_->font;
        bold.bold = true;
        control.font = bold;
      }
    }
    // Measured before the wizard lays out the columns, to tell afterwards whether the width has
    // changed.
    const int saved = rt::report::ReportWidth(*report_);
    rt::report::URINIT(wizard_, *report_, names_);
    rt::report::ReportColumnQueue controls;
    // Goes through the columns in table order, the same order in which the controls were numbered
    // above.
    for (const WizardColumn& c : r_.columns)
      rt::report::URINITCONTROL(controls, QString::fromLatin1(c.field), closingBand_, wizard_);
    rt::report::URPOST(controls, wizard_);
    if (rt::report::ReportWidth(*report_) != saved) {
      rt::report::URADJUST(wizard_, 2, saved);
      if (r_.playlist) rt::report::URADJUST(wizard_, 3, saved);
    }
  }

  // The entries numbered while printing keep their numbers: all of them, or none when one cannot be written.
  void writeNumbers() {
    if (renumbered_.empty()) return;
    rt::WriteTransaction write({&PlaylistDetails});
    // Carries the success of every step. If the transaction did not begin, the loop stops at once
    // and the failure path below is taken.
    bool written = write.begun();
    for (Renumbered& r : renumbered_) {
      if (!written) break;
      r.entry.PlaylistSeq = r.seq;
      written = PlaylistDetails.put(r.entry);
    }
    if (written) written = write.commit();
    if (written) return;
    // Fetched before the rollback, so that the message tells why the writing failed and not how
    // the rollback went.
    const QString reason = rt::errorMessage();
    write.rollback();
    rt::messageBox(QStringLiteral("Playlist"),
                   QStringLiteral("The entries of the playlist could not be numbered in the order printed; they keep "
                                  "their old numbers.\n") +
                       reason,
                   rt::Icon::Exclamation);
  }

  const WizardReport& r_;
  // view_ is given a pointer to these names, so they are declared before it and destroyed after
  // it.
  rt::Bindings names_;
  QString order_;
  QString filter_;
  rt::report::ReportWizardState wizard_;
  qint32 closingBand_ = 0;
  bool viewOpened_ = false;
  int runDate_ = 0;
  // start() does not reset this or renumbered_, so one object serves for one run. The first entry
  // printed gets 1.
  qint64 number_ = 0;
  // Two characters wide, like every result of PlaylistLastWeek.
  QString lastWeek_ = QStringLiteral("  ");
  QString direction_ = QStringLiteral(" ");
  std::vector<Renumbered> renumbered_;
  std::unique_ptr<rt::View> view_;
  std::unique_ptr<Report> report_;
  Band* detail_ = nullptr;
};

void returnWith(int status) { rt::ResponseCode() = status; }

// Prepares the query wizard over the report's fields; says so when it cannot.
void prepareQuery(rt::QueryFieldsQueue& queue, const QString& fieldList, const QString& queryId) {
  queue.clear();
  qint32 error = 0;
  rt::TC_ADDFIELDSQUEUEDATA(queue, error, fieldList);
  if (error != 0)
    rt::messageBox(QStringLiteral("Query Wizard Error# ") + QString::number(error),
                   QStringLiteral("An error has prevented the Query Wizard from initializing."), rt::Icon::Information);
  rt::TC_INITFIELDSQUEUE(queue, queryId);
}

void runWizardReport(const WizardReport& r) {
  const rt::report::RunTexts texts = LoadReportTexts();
  rt::report::printer().setCopyCount(1);
  WizardReportRun run(r);
  // Leaving here needs no clean-up, since no table has been opened yet.
  if (!run.browse()) return returnWith(rt::ResponseCancelled);

  const bool query = !r.queryId.isEmpty();
  // Empty means cancelled. A report with a query takes the answer from ReportPreviewFlag and so
  // cannot be cancelled at this point; the playlist report asks.
  std::optional<bool> preview = ReportPreviewFlag != 0;
  if (!query) preview = rt::report::askPreview(texts);
  if (!preview) return returnWith(rt::ResponseCancelled);
  rt::QueryFieldsQueue queue;
  if (query) prepareQuery(queue, queryFieldList(r.main->prefix()), r.queryId);

  // Cleared after the dialogs above, so that codes they left behind do not reach the run.
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  // The tables are opened and their names bound before the query and the run. There is no return
  // between here and the release loop, so each table taken is released.
  for (rt::Table* t : r.tables) {
    UseTable(*t);
    BindTable(*t);
  }
  // A copy, because the description is shared and constant. Answering No leaves the report's own
  // filter in force.
  QString filter = r.filter;
  if (query && rt::messageBox(QStringLiteral("Query Wizard"), QStringLiteral("Would you like to apply a query to this report?"),
                              rt::Icon::Exclamation, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes) == rt::ButtonYes)
    rt::TC_QWIZARD(queue, r.queryId, filter);
  run.setFilter(filter);
  const int status = rt::report::ReportRun(texts, *preview).run(run);
  for (rt::Table* t : r.tables) ReleaseTable(*t);
  returnWith(status);
}

}  // namespace

QString PlaylistLastWeek(const QString& notes) {
  const QString mark = QStringLiteral("LW:");
  // Takes the two characters after the mark and pads them: "LW:12" gives "12", "LW:7" gives "7 ".
  // The loop condition keeps notes shorter than the mark, empty ones included, from being
  // compared, and they give "--".
  for (qsizetype p = 0; p + mark.size() <= notes.size(); p += mark.size())
    if (notes.mid(p, mark.size()) == mark) return notes.mid(p + mark.size(), 2).leftJustified(2, QLatin1Char(' '));
  return QStringLiteral("--");
}

QString PlaylistDirection(int n, const QString& lastWeek) {
  const QString digits = lastWeek.trimmed();
  // Only the leading digits count, so "7 " is 7, while "--" has none and becomes 0. As entries are
  // numbered from 1, an entry without a place last week then gets the blank.
  qsizetype end = 0;
  while (end < digits.size() && digits.at(end).isDigit()) ++end;
  const int w = digits.left(end).toInt();
  if (n == w) return QStringLiteral("=");
  // A smaller number is a higher place. For entry 3, last week's 5 gives "^", and so does 13,
  // since 3 is not below 13 - 10; 14 gives "*". A last week of 2 falls through to the blank.
  if (n < w) return n < w - 10 ? QStringLiteral("*") : QStringLiteral("^");
  return QStringLiteral(" ");
}

void PrintWizardSongs() { runWizardReport(songReport()); }
void PrintWizardAlbums() { runWizardReport(albumReport()); }
void PrintWizardPlaylist() { runWizardReport(playlistReport()); }

rt::NameUseList WizardReportNames() {
  rt::NameUseList names;
  // The song columns also serve the playlist report, so only its extra columns are added to them.
  for (const std::vector<WizardColumn>* columns : {&kAlbumColumns, &kSongColumns, &kPlaylistOnlyColumns})
    for (const WizardColumn& c : *columns)
      names.push_back({rt::NameUse::Kind::Expression, QString::fromLatin1(c.field)});
  return names;
}

}  // namespace tvp
