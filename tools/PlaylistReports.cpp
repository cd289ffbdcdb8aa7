/*
 * Prints the playlist of the PLD buffer in one of two layouts driven by a shared run.
 * PlaylistPrintRun asks for the preview, opens the tables and steps through the entries: next()
 * fills the PLA and TUN buffers, then print() passes the entry to the layout, which sets its own
 * members and prints its line. The fields are lambdas that read those buffers and members when the
 * band is printed, so everything a line shows must be in place before out.print. The bands come
 * from layout(), which therefore has to run before any entry.
 */
#include "tools/PlaylistReports.h"

#include <QFileInfo>
#include <QPrinter>
#include <memory>
#include <vector>

#include "foundation/DisplayStrings.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "reports/WizardReports.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "tools/PlaylistEntries.h"

namespace tvp {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Printout;
using rt::report::Report;
using rt::report::ReportFont;

constexpr int kLine = 170;
const QColor kHeadingGrey(192, 192, 192);

// What makes one of the two prints: its bands, and what it prints for each entry and after the last.
class PlaylistPrint {
 public:
  virtual ~PlaylistPrint() = default;
  virtual std::vector<rt::Table*> tables() const = 0;
  // A print that answers true has its printed entries stored under their printed numbers when the
  // run ends.
  virtual bool renumbers() const { return false; }
  virtual void layout(Report& report, int runDate) = 0;
  // The entry in the PLA buffer, its song in the TUN buffer, the m-th entry of the run.
  virtual void entry(Printout& out, qint64 m) = 0;
  // After the last entry read (or a cancel), when the report was opened.
  virtual void end(Printout&) {}
};

// The entries of the playlist in the PLD buffer, with their songs, as the records of a run.
class PlaylistPrintRun : public rt::report::ReportSource {
 public:
  explicit PlaylistPrintRun(PlaylistPrint& print) : print_(print) {}

  int run() {
    const rt::report::RunTexts texts = LoadReportTexts();
    const std::optional<bool> preview = rt::report::askPreview(texts);
    // Cancelling the question returns before any table is opened, so there is nothing to release.
    if (!preview) return rt::ResponseCancelled;
    rt::report::printer().setCopyCount(1);
    const std::vector<rt::Table*> tables = print_.tables();
    for (rt::Table* t : tables) UseTable(*t);
    // Taken once, so that reading and renumbering stay with this playlist even if the PLD buffer
    // changes during the run.
    playlist_ = PLD().PlaylistID;
    const int status = rt::report::ReportRun(texts, *preview).run(*this);
    for (rt::Table* t : tables) ReleaseTable(*t);
    return status;
  }

  std::vector<rt::Table*> readAhead() const override { return {&PlaylistDetails, &Tunavist}; }
  // Counts the entries of all playlists, so it is an upper bound for this one and not its length.
  qint64 records() const override { return PlaylistDetails.records(); }

  void start() override {
    print_.layout(report_, rt::today());
    PlaylistDetailsRecord& entry = PLA();
    entry.clear();
    // Only the playlist is filled in after the clear, so the cursor starts from the blank place,
    // ahead of the playlist's numbered entries.
    entry.PlaylistID = playlist_;
    cursor_ = std::make_unique<rt::Cursor>(PlaylistDetails, PlaylistDetailsRecord::KeyPlaylistID);
    cursor_->set(entry);
  }

  // The next entry of the playlist with its song (blank when the song is gone). A read error ends the
  // entries as their end does.
  bool next() override {
    PlaylistDetailsRecord& entry = PLA();
    if (!cursor_->next(entry)) {
      if (rt::errorCode() != rt::err::NoRecord) StandardWarning(Warning::RecordRetrievalError, PlaylistDetails.label());
      return false;
    }
    if (entry.PlaylistID != playlist_) return false;
    TunavistRecord& song = TUN();
    song.clear();
    song.ID = qint32(entry.ID);
    // The second clear also removes the ID set for the lookup, so an entry without a song prints
    // blank columns and adds a time of zero.
    if (song.ID == 0 || !Tunavist.get(song, TunavistRecord::KeyID)) song.clear();
    return true;
  }

  Report& report() override { return report_; }
  // Counting before the call numbers the first entry 1 and leaves printed_ equal to the number of
  // entries printed, which end() relies on.
  void print(Printout& out) override { print_.entry(out, ++printed_); }

  void stop() override { cursor_.reset(); }

  // The entries printed keep the places they printed under; a run stopped early leaves the rest as they were.
  void end(Printout& out, bool) override {
    // The count limits the renumbering to what was printed: with places 1, 3, 4, 8 and a cancel
    // after two lines, 3 becomes 2 while 4 and 8 stay.
    if (print_.renumbers() && printed_ > 0) ClosePlaces(playlist_, 1, printed_);
    print_.end(out);
  }

 private:
  PlaylistPrint& print_;
  Report report_;
  std::unique_ptr<rt::Cursor> cursor_;
  qint32 playlist_ = 0;
  qint64 printed_ = 0;
};

// The width is the same for every column, so only x ties a heading to the field below it; change
// both together.
Control& heading(Band& band, int x, int y, const QString& text) { return band.text({x, y, 1400, kLine}, text); }

// The logo the user named, else the catalogue's own LOGO.GIF, else the program's logo.
QString logoFile() {
  // A chosen logo is taken by name without a look at the disk; only LOGO.GIF is tested for, with
  // the built-in picture as its fallback.
  const QString chosen = rt::clip(AppSettings.Logo);
  if (!chosen.isEmpty()) return rt::Paths::dataFile(chosen);
  const QString own = rt::Paths::dataFile(QStringLiteral("LOGO.GIF"));
  return QFileInfo(own).isFile() ? own : QStringLiteral(":/pictures/tvp2000a.gif");
}

// Prints the running number of each entry as its place, not the stored one, which is why this
// print asks for renumbering.
class Chart : public PlaylistPrint {
 public:
  std::vector<rt::Table*> tables() const override { return {&Tunavist, &PlaylistDetails, &PlaylistMaster}; }
  bool renumbers() const override { return true; }

  void layout(Report& r, int runDate) override {
    r.font = ReportFont(QStringLiteral("Arial"), 9);
    r.detailArea = {500, 1900, 7500, 8600};
    Band& head = r.pageHeader({500, 400, 7500, 1450});
    head.image({0, 0, 1400, 900}, logoFile());
    const ReportFont big(QStringLiteral("Arial"), 16, true);
    // Copied into the lambda, so the heading repeats the same text on each page whatever happens
    // to the PLD buffer meanwhile.
    const QString description = PLD().PlaylistDescription.text();
    head.field({1600, 150, 5900, 330}, QStringLiteral("@s30"), [description] { return rt::Value(description); }).font = big;
    head.field({1600, 550, 5900, 330}, QStringLiteral("@d4"), [runDate] { return rt::Value(runDate); }).font = big;
    Control& grey = head.box({0, 1150, 7500, 230});
    grey.fillColour = kHeadingGrey;
    grey.lineColour = QColor();
    const int y = 1180;
    heading(head, 20, y, QStringLiteral("TW"));
    heading(head, 300, y, QStringLiteral("LW"));
    heading(head, 620, y, QStringLiteral("Artist"));
    heading(head, 2520, y, QStringLiteral("Title"));
    heading(head, 4620, y, QStringLiteral("File"));
    heading(head, 5570, y, QStringLiteral("Trk"));
    heading(head, 5900, y, QStringLiteral("Time"));
    heading(head, 6480, y, QStringLiteral("BPM"));

    // A line is 200 high, so the detail area of 8600 has room for 43 of them. The pointer refers
    // to a band of the run's report and is used only while that run lasts.
    line_ = &r.detail(kLine + 30);
    line_->field({20, 0, 250, kLine}, QStringLiteral("@n_2"), [this] { return rt::Value(place_); });
    line_->field({300, 0, 300, kLine}, QStringLiteral("@s3"), [this] { return rt::Value(lastWeek_); });
    line_->field({620, 0, 1850, kLine}, QStringLiteral("@s50"), [] { return rt::Value(TUN().Artist.text()); });
    line_->field({2520, 0, 2050, kLine}, QStringLiteral("@s50"), [] { return rt::Value(TUN().Title.text()); });
    // The dash leads on to the track number in the next column, so the two read as one reference.
    line_->field({4620, 0, 900, kLine}, QStringLiteral("@s20"),
                 [] { return rt::Value(rt::clip(TUN().FileNumber.text()) + QLatin1Char('-')); });
    line_->field({5570, 0, 250, kLine}, QStringLiteral("@n_2"), [] { return rt::Value(qint64(TUN().TrackNumber)); });
    line_->field({5900, 0, 520, kLine}, QStringLiteral("@s8"), [] { return rt::Value(FormattedTime()); });
    line_->field({6480, 0, 350, kLine}, QStringLiteral("@n_3b"), [] { return rt::Value(qint64(TUN().BeatsPerMinute)); });
    line_->field({6900, 0, 150, kLine}, QStringLiteral("@s1"), [this] { return rt::Value(mark_); });
  }

  void entry(Printout& out, qint64 m) override {
    place_ = m;
    lastWeek_ = LastWeekText(PLA().PlaylistNotes.text());
    // Needs the place and last week's text of this same entry, so both are set first.
    mark_ = PlaylistDirection(int(m), lastWeek_);
    // Prepares the text that the Time column fetches through FormattedTime(); it has to come
    // before the line is printed, or the column would show an earlier time.
    SetFormattedTime(0, true);
    out.print(*line_);
  }

 private:
  Band* line_ = nullptr;
  qint64 place_ = 0;
  QString lastWeek_, mark_;
};

// Prints song details in landscape and adds up the times as it goes. It leaves the stored places
// alone, since renumbers() keeps its default of false.
class Listing : public PlaylistPrint {
 public:
  std::vector<rt::Table*> tables() const override {
    return {&Tunavist, &PlaylistDetails, &PlaylistMaster, &Categories};
  }

  void layout(Report& r, int runDate) override {
    r.landscape = true;
    r.font = ReportFont(QStringLiteral("Arial"), 8);
    r.detailArea = {500, 1350, 10000, 6550};
    Band& head = r.pageHeader({500, 400, 10000, 900});
    const ReportFont title(QStringLiteral("Arial"), 12, true);
    head.text({0, 0, 1200, 280}, QStringLiteral("Playlist")).font = title;
    const QString description = PLD().PlaylistDescription.text();
    head.field({1300, 0, 6000, 280}, QStringLiteral("@s30"), [description] { return rt::Value(description); }).font = title;
    Control& grey = head.box({0, 600, 10000, 230});
    grey.fillColour = kHeadingGrey;
    grey.lineColour = QColor();
    const int y = 630;
    heading(head, 20, y, QStringLiteral("Artist"));
    heading(head, 1770, y, QStringLiteral("Title"));
    heading(head, 3720, y, QStringLiteral("Category"));
    heading(head, 4770, y, QStringLiteral("Album"));
    // This column's heading is the user's own prompt from the settings, cut to 24 characters.
    heading(head, 6520, y, rt::cut(AppSettings.UDKPrompt, 24));
    heading(head, 7670, y, QStringLiteral("File Number"));
    heading(head, 8620, y, QStringLiteral("Date"));
    heading(head, 9470, y, QStringLiteral("Time"));

    line_ = &r.detail(kLine + 20);
    line_->field({20, 0, 1700, kLine}, QStringLiteral("@s50"), [] { return rt::Value(TUN().Artist.text()); });
    line_->field({1770, 0, 1900, kLine}, QStringLiteral("@s50"), [] { return rt::Value(TUN().Title.text()); });
    line_->field({3720, 0, 1000, kLine}, QStringLiteral("@s20"), [this] { return rt::Value(category_); });
    line_->field({4770, 0, 1700, kLine}, QStringLiteral("@s50"), [] { return rt::Value(TUN().Album.text()); });
    line_->field({6520, 0, 1100, kLine}, QStringLiteral("@s30"), [] { return rt::Value(TUN().UserDefinedKeyField.text()); });
    line_->field({7670, 0, 900, kLine}, QStringLiteral("@s20"), [] { return rt::Value(TUN().FileNumber.text()); });
    line_->field({8620, 0, 800, kLine}, QLatin1Char('@') + DatePicture(), [] { return rt::Value(qint64(TUN().ReleaseDate)); });
    line_->field({9470, 0, 530, kLine}, QStringLiteral("@s8"), [] { return rt::Value(FormattedTime()); });

    // The band is only laid out here and printed from end(). Its field reads time_ at that moment,
    // so it shows the finished sum although time_ is still zero now.
    total_ = &r.closing({0, 0, 10000, kLine + 120});
    total_->text({6520, 60, 1500, kLine}, QStringLiteral("Total Time"));
    total_->field({8620, 60, 1380, kLine}, QStringLiteral("@T4"), [this] { return rt::Value(qint64(time_)); });

    Band& foot = r.pageFooter({500, 7950, 10000, kLine});
    foot.field({0, 0, 3000, kLine}, QStringLiteral("@d4"), [runDate] { return rt::Value(runDate); });
    foot.pageNumber({9000, 0, 1000, kLine}, QStringLiteral("@pPage <<<#p"));
  }

  void entry(Printout& out, qint64) override {
    const TunavistRecord& song = TUN();
    CategoriesRecord& cat = CAT();
    cat.clear();
    cat.CategoryID = song.CategoryID;
    // Category 0 is not looked up, and a failed lookup gives an empty text, so the previous
    // entry's category never carries over.
    category_ = song.CategoryID != 0 && Categories.get(cat, CategoriesRecord::KeyCategoryID) ? cat.Category.text() : QString();
    SetFormattedTime(0, true);
    // Added per printed line, so after a cancel the total covers just the songs on the pages.
    time_ += song.Time;
    out.print(*line_);
  }

  void end(Printout& out) override { out.print(*total_); }

 private:
  Band* line_ = nullptr;
  Band* total_ = nullptr;
  QString category_;
  qint32 time_ = 0;
};

// The print object is a temporary of the caller and lives until this call returns. The run and the
// field lambdas refer to it, so neither may be kept beyond that.
int runPrint(PlaylistPrint&& print) {
  // The result goes to the thread's response code as well as to the caller, so both tell the same
  // outcome, a cancelled preview question included.
  rt::ResponseCode() = PlaylistPrintRun(print).run();
  return rt::ResponseCode();
}

}  // namespace

int ChartReport() { return runPrint(Chart()); }

int PlaylistReport() { return runPrint(Listing()); }

}  // namespace tvp
