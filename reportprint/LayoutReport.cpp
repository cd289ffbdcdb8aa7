/*
 * Carries one layout report from the first question to the last page. run() asks for a query and a
 * preview choice, opens the main table and the designs, settles the report type and then the
 * design, and passes itself to ReportRun as the source of both bands and records. The answers
 * travel in members and shared buffers: the query text ends up in the view's filter, while the
 * type and the design wait in R_T and R_D until report() needs them. A step that yields false ends
 * the run as cancelled, and the destructor undoes whatever had been opened by then.
 */
#include "reportprint/LayoutReport.h"

#include <QPrinter>
#include <memory>

#include "designer/Bandlay.h"
#include "foundation/CatalogueNames.h"
#include "foundation/DisplayStrings.h"
#include "foundation/ReadReportView.h"
#include "foundation/Tables.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/LayoutBinding.h"
#include "reportprint/SelectDesign.h"
#include "reportprint/SelectPlaylistMaster.h"
#include "reportprint/TableDictionary.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/view/View.h"

namespace rp {
namespace {

using rt::report::Band;
using rt::report::MilRect;
using rt::report::Report;

const QString kLayoutMissing = QStringLiteral("Layout not found/selected");

// One object serves one run. It keeps only a reference to its LayoutMember, so the member must
// outlive it.
class LayoutReportRun : public rt::report::ReportSource {
 public:
  explicit LayoutReportRun(const LayoutMember& m) : m_(m) {}
  ~LayoutReportRun() override { closeDown(); }

  // The order matters: texts_ must be loaded before askPreview shows them, the questions come
  // before any table is opened, and the type must be found before the design, which is looked up
  // by the type's number.
  int run() {
    texts_ = tvp::LoadReportTexts();
    rt::report::printer().setCopyCount(1);
    if (!query()) return status_;
    if (!askPreview()) return status_;
    openTables();
    if (m_.kind == LayoutKind::PlaylistDetails && !choosePlaylist()) return status_;
    if (!findType() || !findDesign()) return status_;
    printReport();
    return status_;
  }

  // Leaves tablesOpened_ false, so closeDown does not close tables that belong to the caller.
  int printOnly(bool preview, const QString& query) {
    texts_ = tvp::LoadReportTexts();
    preview_ = preview;
    queryText_ = query;
    printReport();
    return status_;
  }

 private:
  // The query wizard; false when the run ends here.
  bool query() {
    if (m_.queryId.isEmpty()) return true;
    rt::QueryFieldsQueue fields;
    qint32 error = 0;
    rt::TC_ADDFIELDSQUEUEDATA(fields, error, m_.fieldList);
    if (error != 0)
      rt::messageBox(QStringLiteral("Query Wizard Error# ") + QString::number(error),
                     QStringLiteral("An error has prevented the Query Wizard from initializing."),
                     rt::Icon::Information);
    rt::TC_INITFIELDSQUEUE(fields, m_.queryId);
    // Playlists ask with a plain yes or no; the other kinds go through TC_QWPREACTION.
    if (m_.kind == LayoutKind::Playlists) {
      if (rt::messageBox(QStringLiteral("Query Wizard"), QStringLiteral("Would you like to apply a query to this report?"),
                         rt::Icon::Exclamation, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes) == rt::ButtonYes)
        rt::TC_QWIZARD(fields, m_.queryId, queryText_, 0);
      return true;
    }
    // Only a custom or a saved query opens the wizard, told apart by its last argument (0 or 1).
    // Any other answer leaves queryText_ empty, so the query narrows nothing.
    const int action = rt::TC_QWPREACTION();
    if (action == rt::QueryCustom || action == rt::QuerySaved)
      rt::TC_QWIZARD(fields, m_.queryId, queryText_, action == rt::QuerySaved ? 1 : 0);
    return true;
  }

  bool askPreview() {
    // Playlist details skip the question and are always previewed.
    if (m_.kind == LayoutKind::PlaylistDetails) {
      preview_ = true;
      return true;
    }
    const std::optional<bool> preview = rt::report::askPreview(texts_);
    preview_ = preview.value_or(false);
    // An empty answer means the question was cancelled, which ends the run; a plain "no preview"
    // is a value and lets it go on.
    return preview.has_value();
  }

  void openTables() {
    status_ = rt::ResponseCancelled;
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    Relations(*m_.main).open();
    Relations(R_Design).open();
    tablesOpened_ = true;
  }

  // The playlist to print; false when none was chosen. Its notes come along for a design that shows them.
  bool choosePlaylist() {
    rt::RequestCode() = rt::RequestSelect;
    SelectPlaylistMaster();
    // The response is read before it is set back to cancelled, so the picker's answer is not left
    // behind as the run's own.
    const bool chosen = rt::ResponseCode() == rt::ResponseCompleted;
    rt::ResponseCode() = rt::ResponseCancelled;
    if (!chosen) return false;
    // The lookup uses a record of its own and copies just the notes, so the rest of the picked
    // record in PLD stays as it was.
    tvp::PlaylistMasterRecord playlist;
    playlist.PlaylistID = tvp::PLD().PlaylistID;
    if (tvp::PlaylistMaster.get(playlist, tvp::PlaylistMasterRecord::KeyPlaylistID))
      tvp::PLD().Notes = playlist.Notes.text();
    return true;
  }

  bool findType() {
    TypeRecord& type = R_T();
    type.clear();
    type.TypeName = m_.reportType;
    if (R_Types.get(type, TypeRecord::TypeNameKey)) return true;
    rt::messageBox(QString(), QStringLiteral("Report type not found"));
    return false;
  }

  bool findDesign() {
    // Playlist details print with the standard design without asking; the picker appears only when
    // there is none.
    if (m_.kind == LayoutKind::PlaylistDetails && StandardDesignOfType() != 0) return true;
    // StandardDesignOfType may have left a failed lookup in this buffer, so it is cleared before
    // the type number is put in for the picker.
    R_D().clear();
    R_D().TypeNumber = R_T().TypeNumber;
    rt::RequestCode() = rt::RequestSelect;
    SelectDesign();
    if (rt::ResponseCode() == rt::ResponseCompleted) return true;
    if (!m_.quietWithoutDesign) rt::messageBox(QString(), kLayoutMissing);
    return false;
  }

  void printReport() {
    status_ = rt::report::ReportRun(texts_, preview_).run(*this);
    rt::Help::setFile(QStringLiteral("rd4tvp.hlp"));
  }

 public:
  // Matches buildView case by case: the main table and the tables joined to it there.
  std::vector<rt::Table*> readAhead() const override {
    switch (m_.kind) {
      case LayoutKind::Songs:
        if (m_.albumFromBuffer) return {&tvp::Tunavist, &tvp::Categories};
        if (m_.mediaJoin) return {&tvp::Tunavist, &tvp::Album, &tvp::Categories, &tvp::Media};
        return {&tvp::Tunavist, &tvp::Album, &tvp::Categories};
      case LayoutKind::Albums:
        return {&tvp::Album, &tvp::Categories};
      case LayoutKind::PlaylistDetails:
        return {&tvp::PlaylistDetails, &tvp::Tunavist, &tvp::Categories};
      case LayoutKind::SingleTable:
      case LayoutKind::Playlists:
        return {m_.main};
    }
    return {};
  }

  // Counts the whole main table, including records the filter will leave out.
  qint64 records() const override { return m_.main->records(); }
  void start() override { buildView(); }

  // A selection that cannot be read opens no view, so nothing is printed rather than every record.
  bool next() override { return tvp::ReadReportView(*view_, viewOpened_, m_.main->label()); }

  void print(rt::report::Printout& out) override {
    FillLayoutImages(*layout_);
    out.print(*detail_);
  }

  // The design laid onto the report's bands.
  Report& report() override {
    buildReport();
    // Set before the layout starts, so that closeDown pairs RDREPORTSTART with RDREPORTEND.
    // buildReport has to come first because it creates layout_, which the design is read into.
    layoutStarted_ = true;
    bandlay::RDREPORTSTART(R_T().TypeName.text(), R_D().DesignName.text());
    ReadDesignIntoReport(*layout_);
    return *report_;
  }

 private:
  void buildView() {
    view_ = std::make_unique<rt::View>(*m_.main, BufferOf(*m_.main));
    switch (m_.kind) {
      case LayoutKind::Songs:
        // With albumFromBuffer the Album buffer already holds the wanted album and the filter
        // compares against it, so no join may read other albums into it.
        if (!m_.albumFromBuffer) view_->join(tvp::Album, tvp::ALB(), tvp::AlbumRecord::KeyAlbumID, {"TUN:AlbumID"});
        view_->join(tvp::Categories, tvp::CAT(), tvp::CategoriesRecord::KeyCategoryID, {"TUN:CategoryID"});
        if (m_.mediaJoin) view_->join(tvp::Media, tvp::MED(), tvp::MediaRecord::KeyMedia, {"TUN:Media"});
        break;
      case LayoutKind::Albums:
        view_->join(tvp::Categories, tvp::CAT(), tvp::CategoriesRecord::KeyCategoryID, {"ALB:CategoryID"});
        break;
      case LayoutKind::PlaylistDetails:
        // The song is joined before the category, because TUN:CategoryID comes from the song
        // record.
        view_->join(tvp::Tunavist, tvp::TUN(), tvp::TunavistRecord::KeyID, {"PLA:ID"});
        view_->join(tvp::Categories, tvp::CAT(), tvp::CategoriesRecord::KeyCategoryID, {"TUN:CategoryID"});
        break;
      case LayoutKind::SingleTable:
      case LayoutKind::Playlists:
        break;
    }
    view_->setNames(&tvp::CatalogueNames());
    view_->setKey(m_.key);
    view_->setFilter(filter());
  }

  QString filter() const {
    const QString query = rt::trimmed(queryText_);
    // The playlist chosen in choosePlaylist is still in PLD, and its ID alone selects the entries.
    if (m_.kind == LayoutKind::PlaylistDetails) return QStringLiteral("PLA:PlaylistID = PLD:PlaylistID");
    if (!m_.albumFromBuffer) return query;
    // The query is one condition beside the album's: an OR inside it must not reach other albums.
    const QString album = QStringLiteral("TUN:AlbumID = ALB:AlbumID");
    // A query "A OR B" becomes "TUN:AlbumID = ALB:AlbumID AND (A OR B)".
    return query.isEmpty() ? album : album + QStringLiteral(" AND (") + query + QLatin1Char(')');
  }

  // The report structure: the bands the design is laid onto.
  void buildReport() {
    report_ = std::make_unique<Report>();
    // Rectangles are left, top, width, height. Header 500 to 900, details 1000 to 9500 and footer
    // 9600 to 10000 follow each other down the page without overlapping.
    report_->detailArea = MilRect(500, 1000, 7500, 8500);
    report_->font = {QStringLiteral("MS Sans Serif"), 8};
    Band& header = report_->pageHeader(MilRect(500, 500, 7500, 400));
    Band& footer = report_->pageFooter(MilRect(500, 9600, 7500, 400));
    if (m_.albumFromBuffer) {
      Band& form = report_->pageForm(MilRect(500, 750, 7500, 9500));
      form.box(MilRect(104, 52, 5938, 4677));
      form.line(MilRect(354, 52, 0, 4677));
      form.line(MilRect(5802, 42, 0, 4677));
      form.box(MilRect(3115, 4708, 4750, 4750));
    }
    Band* groupHeader = nullptr;
    Band* groupFooter = nullptr;
    if (!m_.groupField.isEmpty()) {
      rt::Table& t = *m_.main;
      const int field = t.field(m_.groupField);
      // The group value is read from the main table's buffer at each call, so it follows the
      // current record. The table is captured by reference and the field index by value.
      const int level = report_->addGroup([&t, field] { return BufferOf(t).get(field); });
      groupHeader = &report_->groupHeader(level, MilRect(0, 0, 7500, 250));
      groupFooter = &report_->groupFooter(level, MilRect(0, 0, 7500, 250));
    }
    detail_ = &report_->detail(250);
    // Full and GroupAndDetail expect a group field: without one both group pointers are still null
    // here. The numbers 2, 1 and 3 select group header, detail and group footer.
    std::vector<BandPart> parts;
    switch (m_.bands) {
      case BandList::Full:
        parts = {{bandlay::ReadPageHeader, 0, &header},
                 {bandlay::ReadPageFooter, 0, &footer},
                 {bandlay::ReadDetail, 2, groupHeader},
                 {bandlay::ReadDetail, 1, detail_},
                 {bandlay::ReadDetail, 3, groupFooter}};
        break;
      case BandList::PageAndDetail:
        parts = {{bandlay::ReadPageHeader, 0, &header},
                 {bandlay::ReadPageFooter, 0, &footer},
                 {bandlay::ReadDetail, 1, detail_}};
        break;
      case BandList::GroupAndDetail:
        parts = {{bandlay::ReadDetail, 2, groupHeader},
                 {bandlay::ReadDetail, 1, detail_},
                 {bandlay::ReadDetail, 3, groupFooter}};
        break;
    }
    layout_ = std::make_unique<LayoutRun>(*report_, m_.vocabulary, std::move(parts));
  }

  void closeDown() {
    // The view goes before the tables it reads are closed.
    view_.reset();
    if (tablesOpened_) {
      tablesOpened_ = false;
      Relations(*m_.main).close();
      Relations(R_Design).close();
    }
    if (layoutStarted_) bandlay::RDREPORTEND();
  }

  const LayoutMember& m_;
  QString queryText_;
  bool preview_ = false;
  int status_ = rt::ResponseCancelled;
  bool tablesOpened_ = false;
  bool viewOpened_ = false;
  bool layoutStarted_ = false;
  // Members are destroyed in reverse order, so layout_ goes before report_, which it was built on.
  // detail_ points into report_ and owns nothing.
  std::unique_ptr<rt::View> view_;
  std::unique_ptr<Report> report_;
  std::unique_ptr<LayoutRun> layout_;
  Band* detail_ = nullptr;
  rt::report::RunTexts texts_;
};

}  // namespace

qint32 StandardDesignOfType() {
  DesignRecord& design = R_D();
  // Numbers below 1 mean no design. The buffer is overwritten even when the lookup then fails.
  auto take = [&design](qint32 number) {
    if (number < 1) return false;
    design.clear();
    design.DesignNumber = number;
    return R_Design.get(design, DesignRecord::DesignNumberKey);
  };
  StdDesignRecord std;
  std.TypeNr = R_T().TypeNumber;
  // If the user's row is missing, or names a design that no longer exists, the type's own standard
  // design is tried next.
  if (R_StdDes.get(std, StdDesignRecord::TypeNumberKey) && take(std.StandardDesign)) return design.DesignNumber;
  if (take(R_T().StandardDesign)) return design.DesignNumber;
  return 0;
}

int PrintLayoutReport(const LayoutMember& member, bool preview, const QString& query) {
  return LayoutReportRun(member).printOnly(preview, query);
}

void RunLayoutReport(const LayoutMember& member) {
  int status;
  {
    LayoutReportRun run(member);
    status = run.run();
  }
  // Set after the inner block has ended, so nothing done while closing down can replace the run's
  // status.
  rt::ResponseCode() = status;
}

}  // namespace rp
