#include <gtest/gtest.h>

#include <QAction>
#include <cstdio>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include "designer/DesignerDialogs.h"
#include "designer/LayoutDesigner.h"
#include "designer/LayoutRecords.h"
#include "designer/Bandlay.h"
#include "reportprint/LayoutBinding.h"
#include "reportprint/LayoutMembers.h"
#include "reportprint/LayoutReport.h"
#include "reportprint/tests/ReportTestSupport.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/Printout.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/PdfText.h"

namespace {

using rptest::ReportTest;

constexpr int kNoQuery = 3;

bandlay::DesignBand band(int type, int slot) {
  bandlay::DesignBand b;
  b.type = type;
  b.band.slot = quint8(slot);
  b.band.width = -1;
  b.band.height = 200;
  return b;
}

void addText(bandlay::DesignBand& b, const QString& text) {
  bandlay::DesignBand::Control c;
  c.kind = bandlay::KindString;
  c.record.slot = b.band.slot;
  c.record.x = qint32(b.controls.size()) * 1500;
  c.record.width = 1400;
  c.record.height = 180;
  c.record.text = text;
  b.controls.push_back(c);
}

void addField(bandlay::DesignBand& b, const QString& field, int kind = bandlay::KindField) {
  bandlay::DesignBand::Control c;
  c.kind = kind;
  c.record.slot = b.band.slot;
  c.record.x = qint32(b.controls.size()) * 1500;
  c.record.width = 1400;
  c.record.height = 180;
  c.record.fieldName = field;
  c.record.text = kind == bandlay::KindImage ? QString() : QStringLiteral("@s40");
  b.controls.push_back(c);
}

// A design of every part: "Header" in the page header, the page number in the page footer, "G>" and a
// field in detail 2, the fields in detail 1 and "<G" in detail 3.
bandlay::DesignLayout design(const QString& groupField, const QStringList& fields) {
  bandlay::DesignLayout d;
  d.report.detailX = 500;
  d.report.detailY = 1000;
  d.report.detailWidth = 7500;
  d.report.detailHeight = 8500;
  bandlay::DesignBand header = band(bandlay::BandPageHeader, bandlay::SlotPageHeader);
  header.band.y = 500;
  addText(header, "Header");
  bandlay::DesignBand footer = band(bandlay::BandPageFooter, bandlay::SlotPageFooter);
  footer.band.y = 9700;
  addField(footer, "Pagenumber");
  bandlay::DesignBand groupHeader = band(bandlay::BandDetail, bandlay::SlotFirstDetail + 1);
  addText(groupHeader, "G>");
  addField(groupHeader, groupField);
  bandlay::DesignBand detail = band(bandlay::BandDetail, bandlay::SlotFirstDetail);
  for (const QString& f : fields) addField(detail, f);
  bandlay::DesignBand groupFooter = band(bandlay::BandDetail, bandlay::SlotFirstDetail + 2);
  addText(groupFooter, "<G");
  d.bands = {header, footer, groupHeader, detail, groupFooter};
  return d;
}

void storeDesign(qint32 number, const bandlay::DesignLayout& d) {
  tvp::TableUse use{&bandlay::Contents};
  ASSERT_TRUE(bandlay::WriteDesignRecords(bandlay::Contents, number, bandlay::MakeRun(d)));
}

struct LayoutPrintTest : ReportTest {
  void SetUp() override {
    ReportTest::SetUp();
    catalogue();
  }

  static void catalogue() {
    tvp::TableUse use{&tvp::Tunavist, &tvp::Album, &tvp::Categories, &tvp::Media, &tvp::PlaylistMaster,
                      &tvp::PlaylistDetails};
    for (auto [id, name] : {std::pair{1, "Rock"}, {2, "Jazz"}}) {
      tvp::CategoriesRecord c;
      c.CategoryID = id;
      c.Category = name;
      ASSERT_TRUE(tvp::Categories.add(c));
    }
    for (const char* m : {"CD", "LP"}) {
      tvp::MediaRecord r;
      r.Media = m;
      ASSERT_TRUE(tvp::Media.add(r));
    }
    struct A {
      qint32 id;
      const char *album, *artist, *file;
      qint64 category;
    };
    for (const A& a : {A{1, "Blue", "Miles", "F2", 2}, A{2, "Red", "Band", "F1", 1}}) {
      tvp::AlbumRecord r;
      r.AlbumID = a.id;
      r.Album = a.album;
      r.Artist = a.artist;
      r.FileNumber = a.file;
      r.CategoryID = a.category;
      ASSERT_TRUE(tvp::Album.add(r));
    }
    struct S {
      qint32 id;
      const char *title, *artist, *album;
      qint32 albumId, category;
      const char* media;
      const char* mix = "";
      quint8 chart = 0;
      qint32 bpm = 0;
    };
    // Song 4's album is gone and it has no category.
    for (const S& s : {S{1, "So What", "Miles", "Blue", 1, 2, "CD", "Live", 0, 120}, S{2, "Freddie", "Miles", "Blue", 1, 2, "CD", "", 0, 90},
                       S{3, "Anthem", "Band", "Red", 2, 1, "LP", "", 5, 0}, S{4, "So What", "Band", "Gone", 99, 0, "LP"}}) {
      tvp::TunavistRecord r;
      r.ID = s.id;
      r.Title = s.title;
      r.Artist = s.artist;
      r.Album = s.album;
      r.AlbumID = s.albumId;
      r.CategoryID = s.category;
      r.Media = s.media;
      r.Mix = s.mix;
      r.ChartNumber = s.chart;
      r.BeatsPerMinute = s.bpm;
      ASSERT_TRUE(tvp::Tunavist.add(r));
    }
    for (auto [id, name] : {std::pair{1, "Party"}, {2, "Quiet"}}) {
      tvp::PlaylistMasterRecord p;
      p.PlaylistID = id;
      p.PlaylistDescription = name;
      p.Notes = QStringLiteral("Notes of ") + name;
      ASSERT_TRUE(tvp::PlaylistMaster.add(p));
    }
    struct E {
      qint32 playlist, seq, song;
      const char* notes;
    };
    for (const E& e : {E{1, 1, 3, "first"}, E{1, 2, 1, "second"}, E{2, 1, 2, "other list"}}) {
      tvp::PlaylistDetailsRecord r;
      r.PlaylistID = e.playlist;
      r.PlaylistSeq = e.seq;
      r.ID = e.song;
      r.PlaylistNotes = e.notes;
      ASSERT_TRUE(tvp::PlaylistDetails.add(r));
    }
  }

  // Songs "Song 001", "Song 002" ... of numbers from 1001 on.
  static void addSongs(int count) {
    tvp::TableUse use{&tvp::Tunavist};
    for (int i = 1; i <= count; ++i) {
      tvp::TunavistRecord r;
      r.ID = 1000 + i;
      r.Title = QStringLiteral("Song %1").arg(i, 3, 10, QLatin1Char('0'));
      ASSERT_TRUE(tvp::Tunavist.add(r));
    }
  }

  // Album 1 names that picture file.
  static void albumPicture(const QString& path) {
    tvp::TableUse use{&tvp::Album};
    tvp::AlbumRecord a;
    a.AlbumID = 1;
    ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID));
    a.AssociatedImage = path;
    ASSERT_TRUE(tvp::Album.put(a));
  }

  // Previews Songs by Title through design `number` of type 1 for the songs the query selects; the pages
  // land in `pages` (unless only counted), their number in `pageCount`.
  void printDesign(qint32 number, const QString& query, bool countOnly = false) {
    {
      tvp::TableUse use{&rp::R_Types, &rp::R_Design};
      rp::R_T().clear();
      rp::R_T().TypeNumber = 1;
      ASSERT_TRUE(rp::R_Types.get(rp::R_T(), rp::TypeRecord::TypeNumberKey));
      rp::R_D().clear();
      rp::R_D().DesignNumber = number;
      ASSERT_TRUE(rp::R_Design.get(rp::R_D(), rp::DesignRecord::DesignNumberKey));
    }
    pages.clear();
    pageCount = 0;
    rt::test::onNextModal(
        [this, countOnly](QDialog* w) {
          const rt::report::PageQueue& queue = qobject_cast<rt::report::PrintPreviewWindow*>(w)->pages();
          pageCount = queue.count();
          if (!countOnly) pages = queue.pages();
          rt::test::trigger(w, "Close");
        },
        "PrintPreview");
    rp::Relations(tvp::Categories).open();
    rp::Relations(rp::R_Design).open();
    rp::PrintLayoutReport(*rp::LayoutMemberNamed("LayoutSongsByTitle"), true, query);
    rp::Relations(rp::R_Design).close();
    rp::Relations(tvp::Categories).close();
  }

  // Runs a member through its questions with the design of its type, previewing; the pages land in `pages`.
  void runPreviewed(const rp::LayoutMember& m) {
    pages.clear();
    rt::test::ScriptedPrompts script;
    if (m.kind == rp::LayoutKind::Playlists) script.answer(rt::ButtonNo);
    else if (!m.queryId.isEmpty()) script.answer(kNoQuery);
    if (m.kind == rp::LayoutKind::PlaylistDetails)
      rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Select"); }, "SelectPlaylistMaster");
    else {
      script.answer(rt::ButtonYes);
      rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "OK"); }, "SelectDesign");
    }
    rt::test::onNextModal(
        [this](QDialog* d) {
          pages = qobject_cast<rt::report::PrintPreviewWindow*>(d)->pages().pages();
          rt::test::trigger(d, "Close");
        },
        "PrintPreview");
    rp::RunLayoutReport(m);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }

  // The texts of every page but the page header's "Header" and the page numbers, blank ones left out.
  QStringList flowTexts() const {
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\s*$"));
    QStringList out;
    for (const rt::report::Page& p : pages)
      for (const QString& t : p.texts())
        if (!rt::isBlank(t) && t != QLatin1String("Header") && !number.match(t).hasMatch()) out << rt::trimmed(t);
    return out;
  }
  bool anyText(const QString& text) const {
    for (const rt::report::Page& p : pages)
      if (p.texts().contains(text)) return true;
    return false;
  }

  std::vector<rt::report::Page> pages;
  int pageCount = 0;
};

TEST_F(LayoutPrintTest, EveryMemberPrintsItsDesignBoundToItsFieldsAndBreaksWhereItGroups) {
  struct Case {
    const char* member;
    const char* type;
    const char* groupField;
    QStringList fields;
    QStringList printed;
    bool pageBands = true;
  };
  const Case cases[] = {
      {"LayoutSongsByTitle", "Songs", "TUN:TITLE", {"TUN:ARTIST", "ALB:ALBUM", "CAT:CATEGORY"},
       {"G>", "Anthem", "Band", "Red", "Rock", "<G", "G>", "Freddie", "Miles", "Blue", "Jazz", "<G",
        "G>", "So What", "Band", "Miles", "Blue", "Jazz", "<G"}},
      {"LayoutSongsByArtist", "Songs", "TUN:ARTIST", {"TUN:TITLE"},
       {"G>", "Band", "Anthem", "So What", "<G", "G>", "Miles", "Freddie", "So What", "<G"}},
      {"LayoutSongsByAlbum", "Songs", "TUN:ALBUM", {"TUN:TITLE"},
       {"G>", "Blue", "Freddie", "So What", "<G", "G>", "Gone", "So What", "<G", "G>", "Red", "Anthem", "<G"}},
      {"LayoutSongsByMedia", "Songs", "MED:MEDIA", {"TUN:TITLE"},
       {"G>", "CD", "Freddie", "So What", "<G", "G>", "LP", "Anthem", "So What", "<G"}, false},
      {"LayoutSongsByCategory", "Songs", "CAT:CATEGORY", {"TUN:TITLE"},
       {"G>", "So What", "<G", "G>", "Rock", "Anthem", "<G", "G>", "Jazz", "Freddie", "So What", "<G"}},
      {"LayoutSongsByMix", "Songs", "TUN:MIX", {"TUN:TITLE"},
       {"G>", "Anthem", "Freddie", "So What", "<G", "G>", "Live", "So What", "<G"}},
      {"LayoutSongsByChartNumber", "Songs", "TUN:ARTIST", {"TUN:TITLE"},
       {"G>", "Band", "So What", "Freddie", "So What", "<G", "G>", "Band", "Anthem", "<G"}},
      {"LayoutSongsByBPM", "Songs", "TUN:TITLE", {"TUN:ARTIST"},
       {"G>", "Anthem", "Band", "Band", "<G", "G>", "Freddie", "Miles", "<G", "G>", "So What", "Miles", "<G"}},
      {"LayoutAlbumsByArtist", "Albums", "ALB:ARTIST", {"ALB:ALBUM"}, {"G>", "Band", "Red", "<G", "G>", "Miles", "Blue", "<G"}},
      {"LayoutAlbumsByCategoryArtist", "Albums", "ALB:ARTIST", {"ALB:ALBUM"}, {"Red", "Blue"}},
      {"LayoutAlbumsByAlbum", "Albums", "ALB:ALBUM", {"ALB:ARTIST", "CAT:CATEGORY", "TUN:TITLE"},
       {"G>", "Blue", "Miles", "Jazz", "<G", "G>", "Red", "Band", "Rock", "<G"}},
      {"LayoutAlbumsByFileNumber", "Albums", "ALB:FILENUMBER", {"ALB:ALBUM"},
       {"G>", "F1", "Red", "<G", "G>", "F2", "Blue", "<G"}},
      {"LayoutAlbumsByCategory", "Albums", "ALB:ALBUM", {"ALB:ALBUM", "CAT:CATEGORY"}, {"Red", "Rock", "Blue", "Jazz"}},
      {"LayoutCategories", "Categories", "CAT:CATEGORY", {"CAT:CATEGORY"}, {"Jazz", "Rock"}},
      {"LayoutMediaTypes", "Media", "MED:MEDIA", {"MED:MEDIA"}, {"CD", "LP"}},
      {"LayoutPlaylists", "Playlist", "PLD:NOTES", {"PLD:PLAYLISTDESCRIPTION", "PLA:PLAYLISTNOTES"}, {"Party", "Quiet"}},
      {"LayoutPlaylistDetails", "Playlist", "PLD:NOTES", {"TUN:TITLE", "PLA:PLAYLISTNOTES", "CAT:CATEGORY"},
       {"G>", "Notes of Party", "Anthem", "first", "Rock", "So What", "second", "Jazz", "<G"}},
  };
  qint32 type = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const qint32 number = rptest::addDesign(++type, QString::fromLatin1(c.type), QStringLiteral("Plain"));
    storeDesign(number, design(QString::fromLatin1(c.groupField), c.fields));
    const rp::LayoutMember& m = *rp::LayoutMemberNamed(QString::fromLatin1(c.member));
    if (m.kind == rp::LayoutKind::PlaylistDetails) {
      tvp::TableUse use{&rp::R_StdDes};
      rp::StdDesignRecord s;
      s.TypeNr = type;
      s.StandardDesign = number;
      ASSERT_TRUE(rp::R_StdDes.add(s));
    }
    runPreviewed(m);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(flowTexts(), c.printed);
    EXPECT_EQ(anyText("Header"), c.pageBands);
    EXPECT_EQ(pages[0].texts().contains(QStringLiteral("1")), c.pageBands) << "the page number";
    QString error;
    const QString pdf = box.path(QString::fromLatin1(c.member) + ".pdf");
    rt::report::PageQueue queue;
    for (rt::report::Page p : pages) queue.take(std::move(p));
    ASSERT_TRUE(rt::report::writePdf(queue, pdf, &error)) << error.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // The next member's type gets a design of its own.
    tvp::TableUse use{&rp::R_Types};
    rp::TypeRecord t;
    t.TypeNumber = type;
    ASSERT_TRUE(rp::R_Types.get(t, rp::TypeRecord::TypeNumberKey));
    ASSERT_TRUE(rp::R_Types.remove(t));
  }
}

TEST_F(LayoutPrintTest, ADesignNamingFieldsOutsideTheVocabularyPrintsOnlyItsFixedControls) {
  const qint32 number = rptest::addDesign(1, "Songs", "Odd names");
  bandlay::DesignLayout d = design("TUN:ID", {"MED:MEDIA", "BOGUS:NAME", "PLD:PLAYLISTDESCRIPTION"});
  addText(d.bands[3], "Fixed");
  addField(d.bands[3], "ALB:ALBUMID", bandlay::KindImage);
  storeDesign(number, d);
  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
  EXPECT_EQ(flowTexts(), (QStringList{"G>", "Fixed", "<G", "G>", "Fixed", "<G", "G>", "Fixed", "Fixed", "<G"}));
  for (const rt::report::Page& p : pages)
    for (const rt::report::Item& item : p.items) EXPECT_FALSE(std::holds_alternative<rt::report::ImageItem>(item));
}

TEST_F(LayoutPrintTest, AQueryPrintsOnlyTheRecordsItSelectsAndLeavesOpenWhatAnotherUserHolds) {
  const qint32 number = rptest::addDesign(1, "Songs", "Titles");
  storeDesign(number, design("TUN:TITLE", {"TUN:ARTIST"}));
  // Another report holds the catalogue open meanwhile.
  rp::Relations(tvp::Categories).open();
  rp::Relations(rp::R_Design).open();
  rp::R_T().clear();
  rp::R_T().TypeName = "Songs";
  ASSERT_TRUE(rp::R_Types.get(rp::R_T(), rp::TypeRecord::TypeNameKey));
  rp::R_D().clear();
  rp::R_D().DesignNumber = number;
  ASSERT_TRUE(rp::R_Design.get(rp::R_D(), rp::DesignRecord::DesignNumberKey));
  rt::test::onNextModal(
      [this](QDialog* d) {
        pages = qobject_cast<rt::report::PrintPreviewWindow*>(d)->pages().pages();
        rt::test::trigger(d, "Close");
      },
      "PrintPreview");
  rp::PrintLayoutReport(*rp::LayoutMemberNamed("LayoutSongsByTitle"), true,
                        QStringLiteral("UPPER(TUN:Artist) = 'MILES' OR ALB:Album = 'Red'"));
  EXPECT_EQ(flowTexts(), (QStringList{"G>", "Anthem", "Band", "<G", "G>", "Freddie", "Miles", "<G", "G>", "So What",
                                      "Miles", "<G"}));
  // A whole run opens the tables for itself and leaves them as the other user holds them.
  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
  EXPECT_EQ(flowTexts(), (QStringList{"G>", "Anthem", "Band", "<G", "G>", "Freddie", "Miles", "<G", "G>", "So What",
                                      "Band", "Miles", "<G"}));
  EXPECT_TRUE(tvp::Tunavist.isOpen());
  EXPECT_EQ(rp::Files(tvp::Tunavist).useCount(), 1);
  EXPECT_EQ(rp::Files(rp::R_Design).useCount(), 1);
  rp::Relations(rp::R_Design).close();
  rp::Relations(tvp::Categories).close();
}

TEST_F(LayoutPrintTest, AnImageShowsThePictureTheRecordNames) {
  box.writeFile("blue.png", "a picture");
  albumPicture(box.path("blue.png"));
  const qint32 number = rptest::addDesign(1, "Songs", "Covers");
  bandlay::DesignLayout d = design("TUN:TITLE", {"TUN:TITLE"});
  addField(d.bands[3], "ALB:AssociatedImage", bandlay::KindImage);
  storeDesign(number, d);
  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByArtist"));
  QStringList files;
  for (const rt::report::Page& p : pages)
    for (const rt::report::Item& item : p.items)
      if (const auto* image = std::get_if<rt::report::ImageItem>(&item)) files << image->fileName;
  // Band's songs (Red without a picture, an album that is gone) show none; Miles' two show Blue's.
  EXPECT_EQ(files, (QStringList{box.path("blue.png"), box.path("blue.png")}));
}

}  // namespace

TEST_F(LayoutPrintTest, AReleaseYearAndAReleaseDayPrintThroughTheDesignsDatePicture) {
  {
    tvp::TableUse use{&tvp::Tunavist};
    for (auto [id, released] : {std::pair{1, 1998}, {2, 73356}}) {  // a year; 31 October 2001
      tvp::TunavistRecord r;
      r.ID = id;
      ASSERT_TRUE(tvp::Tunavist.get(r, tvp::TunavistRecord::KeyID));
      r.ReleaseDate = released;
      ASSERT_TRUE(tvp::Tunavist.put(r));
    }
  }
  const qint32 number = rptest::addDesign(1, "Songs", "Released");
  bandlay::DesignLayout d = design("TUN:ID", {"TUN:TITLE", "TUN:RELEASEDATE"});
  d.bands[3].controls.back().record.text = QStringLiteral("@d2");
  storeDesign(number, d);
  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
  EXPECT_TRUE(anyText(QStringLiteral("1998"))) << flowTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(anyText(QStringLiteral("10/31/2001"))) << flowTexts().join(QLatin1Char('|')).toStdString();
}

namespace {

// A canvas item's rectangle in thousandths of an inch (the canvas measures in the design's unit).
rt::report::MilRect milsOf(const bandlay::DesignCanvas& canvas, const bandlay::CanvasItem& it) {
  auto mils = [&canvas](int v) { return canvas.millimetres() ? rt::report::Mils::fromMillimetres(v) : rt::report::Mils(v); };
  return {mils(it.x), mils(it.y), mils(it.width), mils(it.height)};
}

// A page as it lies on paper: written to a PDF file and its words read back.
rt::test::PdfPage onPaper(const rt::report::Page& page, const QString& pdf) {
  QString error;
  rt::report::PageQueue queue;
  queue.take(rt::report::Page(page));
  EXPECT_TRUE(rt::report::writePdf(queue, pdf, &error)) << error.toStdString();
  const std::vector<rt::test::PdfPage> read = rt::test::pdfWords(pdf);
  EXPECT_EQ(read.size(), 1u);
  return read.empty() ? rt::test::PdfPage{} : read[0];
}

// A new songs design with its detail, group header and group footer bands shown; with `detailAlone` the two
// group bands are emptied, so that each record prints its detail band alone.
void startDesign(bandlay::LayoutDesigner& d, bool detailAlone = false) {
  d.Init(1, {{1, QStringLiteral("Detail"), {}}, {2, QStringLiteral("Group header"), {}}, {3, QStringLiteral("Group footer"), {}}});
  d.ShowAllBands();
  if (!detailAlone) return;
  d.band(bandlay::SlotFirstDetail + 1)->Clear();
  d.band(bandlay::SlotFirstDetail + 2)->Clear();
}

// A control of that kind placed in a band where the user clicks, with no font of its own (the design's
// default font).
bandlay::LayoutControl* placeControl(bandlay::LayoutDesigner& d, bandlay::DesignCanvas& canvas, int slot, int kind,
                                     const QString& picture, const QString& field) {
  std::unique_ptr<bandlay::LayoutControl> c = d.NewControl(kind);
  c->PICTURE = picture;
  c->FIELDNAME = c->USERFIELDNAME = field;
  c->FONTNAME.clear(), c->FONTSTYLE = 0, c->FONTSIZE = 0;
  const bandlay::ControlGeometry& b = *d.band(slot)->CTRL;
  canvas.setMouse(b.WINXPOS + 700, b.WINYPOS + 10);
  bandlay::LayoutControl* placed = d.PlaceControlAtMouse(slot, std::move(c));
  EXPECT_TRUE(placed);
  return placed;
}

}  // namespace

// A new design whose paper is changed to A4 landscape prints every band on its paper, and each text where
// the designer draws it, as wide, in the same font and with the same text, leading blanks and all.
TEST_F(LayoutPrintTest, ADesignPrintsOnItsNewPaperWhereAndAsTheDesignerDrawsIt) {
  using namespace bandlay;
  const qint32 number = rptest::addDesign(1, "Songs", "Defaults");
  DesignCanvas canvas;
  LayoutDesigner d(canvas);
  startDesign(d);
  auto place = [&](int slot, int kind, const QString& picture, const QString& field) {
    return placeControl(d, canvas, slot, kind, picture, field);
  };
  LayoutControl* total = place(SlotPageHeader, KindString, QStringLiteral("   Total \u00e9"), {});
  LayoutControl* page = place(SlotPageFooter, KindField, QStringLiteral("@pPage <<#p"), QStringLiteral("Pagenumber"));
  LayoutControl* title = place(SlotFirstDetail, KindField, QStringLiteral("@s20"), QStringLiteral("TUN:TITLE"));
  ASSERT_TRUE(total && page && title);
  // Report properties: the paper "A4 landscape", 297 x 210 millimetres with margins of 20.
  setReportPropertiesDialog([](ReportPropertiesRequest& r) {
    r.scale = QStringLiteral("M"), r.orientation = QStringLiteral("L"), r.paperWidth = 297, r.paperHeight = 210;
    r.detailX = 20, r.detailY = 20, r.detailWidth = 257, r.detailHeight = 170;
    return true;
  });
  ASSERT_TRUE(d.ReportProperties());
  setReportPropertiesDialog(nullptr);
  for (int slot : {SlotPageForm, SlotPageHeader, SlotPageFooter}) {
    const ControlGeometry& g = *d.band(slot)->CTRL;
    EXPECT_LE(g.WINXPOS + g.WINWIDTH, 297) << "band " << slot << " on the paper";
    EXPECT_LE(g.WINYPOS + g.WINHEIGHT, 210) << "band " << slot << " on the paper";
  }
  {
    tvp::TableUse use{&Contents};
    ASSERT_TRUE(d.SaveDesign(number));
  }

  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
  ASSERT_EQ(pages.size(), 1u);
  const rt::report::Page& sheet = pages[0];
  EXPECT_EQ(sheet.size, (rt::report::MilSize{rt::report::Mils::fromMillimetres(297), rt::report::Mils::fromMillimetres(210)}));
  const rt::report::Mils mm(40);  // a millimetre, about: the canvas keeps whole millimetres
  auto near = [mm](rt::report::Mils a, rt::report::Mils b) { return a - b <= mm && b - a <= mm; };

  // The page model: the header's text and the footer's page number as drawn.
  struct Drawn {
    const LayoutControl* control;
    QString printed;
  };
  for (const Drawn& c : {Drawn{total, QStringLiteral("   Total \u00e9")}, Drawn{page, QStringLiteral("Page   1")}}) {
    SCOPED_TRACE(c.printed.toStdString());
    const CanvasItem& it = *c.control->CTRL->item();
    const std::vector<const rt::report::TextItem*> found = sheet.find(c.printed);
    ASSERT_EQ(found.size(), 1u) << sheet.texts().join(QLatin1Char('|')).toStdString();
    const rt::report::MilRect drawn = milsOf(canvas, it), printed = found[0]->rect;
    EXPECT_TRUE(near(printed.x, drawn.x) && near(printed.y, drawn.y) && near(printed.w, drawn.w) && near(printed.h, drawn.h))
        << "printed " << printed.x.value() << "," << printed.y.value() << " " << printed.w.value() << "x" << printed.h.value()
        << ", drawn " << drawn.x.value() << "," << drawn.y.value() << " " << drawn.w.value() << "x" << drawn.h.value();
    EXPECT_LE(printed.bottom(), sheet.size.h);
    EXPECT_EQ(found[0]->font, canvas.fontOf(it)) << found[0]->font.face.toStdString() << " " << found[0]->font.styleCode();
  }
  EXPECT_EQ(total->CTRL->item()->text, QStringLiteral("   Total \u00e9"));
  EXPECT_EQ(canvas.fontOf(*total->CTRL->item()).styleCode(), 700) << "the design's default font: Arial, bold, 10";

  // On paper: the header's words lie inside the box the designer draws, after its blanks; the page number prints.
  const rt::test::PdfPage paper = onPaper(sheet, box.path("Defaults.pdf"));
  auto points = [](rt::report::Mils m) { return m.toPoints(); };
  const rt::report::MilRect header = milsOf(canvas, *total->CTRL->item()), footer = milsOf(canvas, *page->CTRL->item());
  QStringList words;
  for (const rt::test::PdfWord& w : paper.words) {
    words << w.text;
    if (w.text == QLatin1String("Total") || w.text == QStringLiteral("\u00e9")) {
      EXPECT_GE(w.xMin, points(header.x) + 3) << "the blanks before it print";
      EXPECT_LE(w.xMax, points(header.right()) + 1) << w.text.toStdString() << " inside its box";
      EXPECT_GE(w.yMin, points(header.y) - 1);
      EXPECT_LE(w.yMax, points(header.bottom()) + 1);
    }
    if (w.text == QLatin1String("Page")) {
      EXPECT_NEAR(w.xMin, points(footer.x), 3);
      EXPECT_LE(w.yMax, paper.height);
    }
  }
  EXPECT_TRUE(words.contains(QStringLiteral("\u00e9"))) << words.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Page"))) << words.join(QLatin1Char(' ')).toStdString();
  EXPECT_NEAR(paper.width, 841.9, 1);
  EXPECT_NEAR(paper.height, 595.3, 1);
  d.DESIGNCHANGED = 0;
}

// A short paper typed in the report properties leaves the page footer inside the detail area the dialog
// stretched to the paper's edge; the records, group footers among them, then stop above the footer on
// every page.
TEST_F(LayoutPrintTest, OnAShortPaperThePageFooterAndTheRecordsNeverShareSpace) {
  using namespace bandlay;
  {
    tvp::TableUse use{&tvp::Tunavist};
    for (int i = 1; i <= 56; ++i) {
      tvp::TunavistRecord r;
      r.ID = 100 + i;
      r.Title = QStringLiteral("Track %1").arg(i / 2, 2, 10, QLatin1Char('0'));  // groups of two
      r.Artist = QStringLiteral("Someone");
      ASSERT_TRUE(tvp::Tunavist.add(r));
    }
  }
  const qint32 number = rptest::addDesign(1, "Songs", "Short");
  DesignCanvas canvas;
  LayoutDesigner d(canvas);
  startDesign(d);
  ASSERT_TRUE(placeControl(d, canvas, SlotPageFooter, KindString, QStringLiteral("Footline"), {}));
  ASSERT_TRUE(placeControl(d, canvas, SlotFirstDetail + 1, KindField, QStringLiteral("@s20"), QStringLiteral("TUN:TITLE")));
  ASSERT_TRUE(placeControl(d, canvas, SlotFirstDetail, KindField, QStringLiteral("@s20"), QStringLiteral("TUN:ARTIST")));
  ASSERT_TRUE(placeControl(d, canvas, SlotFirstDetail + 2, KindString, QStringLiteral("Endgroup"), {}));
  // The height typed as 5500: the dialog's limit stretches the detail area to the paper's bottom edge.
  setReportPropertiesDialog([](ReportPropertiesRequest& r) {
    r.paperWidth = 8500, r.paperHeight = 5500;
    r.detailX = 800, r.detailY = 800, r.detailWidth = 6900, r.detailHeight = 4700;
    return true;
  });
  ASSERT_TRUE(d.ReportProperties());
  setReportPropertiesDialog(nullptr);
  {
    tvp::TableUse use{&Contents};
    ASSERT_TRUE(d.SaveDesign(number));
  }
  d.DESIGNCHANGED = 0;

  runPreviewed(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
  ASSERT_GE(pages.size(), 3u);
  rt::report::PageQueue queue;
  for (const rt::report::Page& p : pages) queue.take(rt::report::Page(p));
  QString error;
  ASSERT_TRUE(rt::report::writePdf(queue, box.path("short.pdf"), &error)) << error.toStdString();
  const std::vector<rt::test::PdfPage> paper = rt::test::pdfWords(box.path("short.pdf"));
  ASSERT_EQ(paper.size(), pages.size());
  int records = 0;
  for (size_t n = 0; n < paper.size(); ++n) {
    SCOPED_TRACE("page " + std::to_string(n + 1));
    const rt::test::PdfWord* footline = nullptr;
    for (const rt::test::PdfWord& w : paper[n].words)
      if (w.text == QLatin1String("Footline")) footline = &w;
    ASSERT_TRUE(footline);
    for (const rt::test::PdfWord& w : paper[n].words) {
      if (&w == footline) continue;
      ++records;
      EXPECT_LE(w.yMax, footline->yMin) << w.text.toStdString() << " at " << w.yMin << "-" << w.yMax
                                        << ", the footer at " << footline->yMin << "-" << footline->yMax;
    }
  }
  EXPECT_GE(records, 60 * 2) << "every song's title and artist";
}

// Songs by Title through a design whose page footer reaches up into the records, as an earlier version
// stored it when its top was dragged there or up to the paper's top: the footer starts where the page header
// and one record's bands end, where the designer draws it, so that each of the 300 songs prints, below the
// header and above the footer, one to a page; none of the pages is without a record. The footer as the designer
// first placed it leaves its records where they were.
TEST_F(LayoutPrintTest, APageFooterReachingUpIntoTheRecordsLeavesEveryPageARecord) {
  using namespace bandlay;
  constexpr int kSongs = 300;
  addSongs(kSongs);
  constexpr int kRecords = kSongs + 4;  // and the catalogue's own four, two of one title
  const qint32 number = rptest::addDesign(1, "Songs", "Tall footer");
  {
    DesignCanvas canvas;
    LayoutDesigner d(canvas);
    startDesign(d);
    ASSERT_TRUE(placeControl(d, canvas, SlotPageHeader, KindString, QStringLiteral("Header"), {}));
    ASSERT_TRUE(placeControl(d, canvas, SlotPageFooter, KindField, QStringLiteral("@pPage <<#p"), QStringLiteral("Pagenumber")));
    ASSERT_TRUE(placeControl(d, canvas, SlotFirstDetail, KindField, QStringLiteral("@s20"), QStringLiteral("TUN:TITLE")));
    tvp::TableUse use{&Contents};
    ASSERT_TRUE(d.SaveDesign(number));
  }
  std::vector<LayoutRecord> saved;
  {
    tvp::TableUse use{&Contents};
    saved = ReadDesignRecords(Contents, number);
  }
  const struct {
    const char* what;
    qint32 footerTop;  // negative: where the designer placed it
  } cases[] = {{"as placed", -1}, {"its top dragged into the first record", 1211}, {"its top dragged to the paper's top", 0}};
  static const QRegularExpression pageNumber(QStringLiteral("^Page +\\d+$"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayoutRecord> run = saved;
    for (LayoutRecord& r : run)
      if (r.type == 'B' && quint8(r.data[0]) == SlotPageFooter && c.footerTop >= 0) {
        LayoutBandRecord b = decodeBand(r.data);
        b.height = b.y + b.height - c.footerTop, b.y = c.footerTop;
        r.data = encode(b);
      }
    {
      tvp::TableUse use{&Contents};
      ASSERT_TRUE(WriteDesignRecords(Contents, number, run));
    }
    // As the designer opens it.
    DesignCanvas canvas;
    LayoutDesigner shown(canvas);
    shown.Init(1, {{1, QStringLiteral("Detail"), {}}, {2, QStringLiteral("Group header"), {}}, {3, QStringLiteral("Group footer"), {}}});
    {
      tvp::TableUse use{&Contents};
      ASSERT_TRUE(shown.LoadDesign(number));
    }
    const rt::report::MilRect drawnNumber = milsOf(canvas, *shown.band(SlotPageFooter)->BANDCONTROLS.at(0)->CTRL->item());
    const rt::report::MilRect drawnFooter = milsOf(canvas, *shown.band(SlotPageFooter)->CTRL->item());
    const rt::report::MilRect drawnRecords = milsOf(canvas, *shown.band(SlotFirstDetail + 2)->CTRL->item());
    EXPECT_GE(drawnFooter.y + rt::report::Mils(11), drawnRecords.bottom()) << "the footer drawn below the records";

    printDesign(number, QString());
    ASSERT_EQ(int(pages.size()), pageCount);
    if (c.footerTop >= 0) EXPECT_EQ(pageCount, kRecords) << "one record a page, where the footer leaves room for one";
    else EXPECT_LT(pageCount, kRecords / 10);
    int records = 0;
    for (const rt::report::Page& p : pages) {
      SCOPED_TRACE("page " + std::to_string(p.number));
      const std::vector<const rt::report::TextItem*> header = p.find(QStringLiteral("Header"));
      ASSERT_EQ(header.size(), 1u);
      const rt::report::TextItem* footer = nullptr;
      int onPage = 0;
      for (const rt::report::Item& item : p.items) {
        const auto* t = std::get_if<rt::report::TextItem>(&item);
        if (!t || t == header[0] || rt::isBlank(t->text)) continue;
        if (pageNumber.match(t->text).hasMatch()) {
          footer = t;
          continue;
        }
        ++onPage;
        EXPECT_GE(t->rect.y, header[0]->rect.bottom()) << t->text.toStdString() << " below the header";
        EXPECT_FALSE(t->clip) << t->text.toStdString() << " whole";
      }
      ASSERT_TRUE(footer);
      EXPECT_GE(onPage, 1) << "a record on every page";
      records += onPage;
      EXPECT_NEAR(footer->rect.y.value(), drawnNumber.y.value(), 40) << "the page number where the designer draws it";
      for (const rt::report::Item& item : p.items)
        if (const auto* t = std::get_if<rt::report::TextItem>(&item); t && t != footer && t != header[0])
          EXPECT_LE(t->rect.bottom(), footer->rect.y) << t->text.toStdString() << " above the footer";
    }
    EXPECT_EQ(records, kRecords);
  }
}

namespace {
// The memory the process holds, in kilobytes.
// The memory the process has in use (VmRSS), or the most it has had (VmHWM), in kB.
long residentKb(const QByteArray& field = "VmRSS:") {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
  return 0;
}
}  // namespace

// The design of every part with a hundred thousand data controls in its detail band, forty rows of fifty
// song titles.
bandlay::DesignLayout hundredThousandControls() {
  bandlay::DesignLayout d = design("TUN:TITLE", {});
  bandlay::DesignBand& detail = d.bands[3];
  detail.band.height = -1;
  for (int i = 0; i < 100000; ++i) {
    bandlay::DesignBand::Control c;
    c.kind = bandlay::KindField;
    c.record.slot = detail.band.slot;
    c.record.x = (i % 50) * 150, c.record.y = (i / 50 % 40) * 200;
    c.record.width = 140, c.record.height = 180;
    c.record.fieldName = QStringLiteral("TUN:TITLE");
    c.record.text = QStringLiteral("@s10");
    detail.controls.push_back(c);
  }
  return d;
}

// A design of a hundred thousand data controls is bound at once and laid out page by page in memory that
// does not grow from one page to the next.
TEST_F(LayoutPrintTest, AHundredThousandControlsAreBoundAndLaidOutPageByPageInBoundedMemory) {
  const qint32 number = rptest::addDesign(1, "Songs", "Huge");
  constexpr int kControls = 100000;
  storeDesign(number, hundredThousandControls());
  EXPECT_TRUE(rt::test::completesWithin(120, [&] {
    rt::report::Report report;
    rt::report::Band& band = report.detail(200);
    rp::LayoutRun run(report, rp::LayoutMemberNamed("LayoutSongsByTitle")->vocabulary, {{bandlay::ReadDetail, 1, &band}});
    bandlay::RDREPORTSTART(QStringLiteral("Songs"), QStringLiteral("Huge"));
    rp::ReadDesignIntoReport(run);
    bandlay::RDREPORTEND();
    int bound = 0;
    for (const rt::report::Control& c : band.controls()) bound += c.source ? 1 : 0;
    if (bound != kControls) return std::fprintf(stderr, "%d of %d controls bound\n", bound, kControls), false;
    rt::report::Printout out(report);
    long settled = 0;
    for (int page = 1; page <= 30; ++page) {
      tvp::TUN().Title = QStringLiteral("Song %1").arg(page);
      out.print(band);
      // The pages go as they are made, as a run that prints them does.
      for (const rt::report::Page& p : out.pageQueue().pages())
        if (p.items.size() > size_t(kControls)) return std::fprintf(stderr, "a page of %zu items\n", p.items.size()), false;
      out.pageQueue().clear();
      if (page == 5) settled = residentKb();
    }
    const long grown = residentKb() - settled;
    if (grown > 64 * 1024) return std::fprintf(stderr, "grew by %ld kB over 25 pages\n", grown), false;
    return true;
  }));
}

// The same design previewed over three hundred songs, each on a page or more of a hundred thousand texts,
// runs within a gigabyte of memory at its peak. The test runs again in a process of its own (a fresh one,
// so that no thread the tests before it started is missing there), which measures the most memory it has
// had in use, as the machine gives it: what a sanitizer holds for itself beside the memory used (its
// shadow) is part of it, and its stock of freed memory kept back from reuse (its quarantine) is left off.
TEST_F(LayoutPrintTest, AHundredThousandControlsPreviewOverManyRecordsInBoundedMemory) {
  const QString self = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                       QLatin1Char('.') + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
  if (!qEnvironmentVariableIsSet("TVP_BOUNDED_RUN")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVP_BOUNDED_RUN"), QStringLiteral("1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + self});
    ASSERT_TRUE(child.waitForFinished(600000)) << "still running after ten minutes";
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().right(2000).toStdString();
    return;
  }
  constexpr int kSongs = 300;
  addSongs(kSongs);
  const qint32 number = rptest::addDesign(1, "Songs", "Huge");
  storeDesign(number, hundredThousandControls());
  printDesign(number, QString(), true);
  EXPECT_GE(pageCount, 4 + kSongs) << "the catalogue's own four songs and these, a page or more each";
  const long peak = residentKb("VmHWM:");
  EXPECT_LE(peak, 1L << 20) << "at most " << peak << " kB in use";
}

namespace {

// Where a canvas item and a printed item may differ: the canvas keeps to the screen's pixels (a band's and
// then its control's place each to the nearest), and a millimetre design to whole millimetres where a size
// is left to the control.
struct Near {
  rt::report::Mils by;
  bool operator()(const rt::report::MilRect& a, const rt::report::MilRect& b) const {
    auto close = [this](rt::report::Mils p, rt::report::Mils q) { return p - q <= by && q - p <= by; };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.w, b.w) && close(a.h, b.h);
  }
};

std::string shown(const rt::report::MilRect& r) {
  return std::to_string(r.x.value()) + "," + std::to_string(r.y.value()) + " " + std::to_string(r.w.value()) + "x" +
         std::to_string(r.h.value());
}

template <class T>
const T* firstOf(const rt::report::Page& page, const std::function<bool(const T&)>& which = {}) {
  for (const rt::report::Item& item : page.items)
    if (const T* it = std::get_if<T>(&item); it && (!which || which(*it))) return it;
  return nullptr;
}

}  // namespace

// A detail band drawn where its design puts it (stacked in the detail area at its own offset, or fixed at
// its own place in the detail area) prints there, in both units: each of its controls (a text in the
// design's font and colour, a box, a line, a picture of its own and one the record gives, both of the size
// the designer draws them at) prints where and as large as the designer draws it; the next band starts where
// the canvas ends it, and a band the design leaves out (the group header and footer) takes no room.
TEST_F(LayoutPrintTest, ADetailBandAndItsControlsPrintWhereTheDesignerDrawsThem) {
  using namespace bandlay;
  QImage(48, 24, QImage::Format_RGB32).save(box.path("fixed.png"));
  QImage(30, 40, QImage::Format_RGB32).save(box.path("cover.png"));
  albumPicture(box.path("cover.png"));
  {
    // Both songs called "So What" are of that album.
    tvp::TableUse songs{&tvp::Tunavist};
    tvp::TunavistRecord r;
    r.ID = 4;
    ASSERT_TRUE(tvp::Tunavist.get(r, tvp::TunavistRecord::KeyID));
    r.AlbumID = 1;
    ASSERT_TRUE(tvp::Tunavist.put(r));
  }
  struct Case {
    const char* name;
    bool mm;
    qint32 x, y;
    bool fixed;
    qint32 colour;
  };
  const Case cases[] = {
      {"At the area's top", false, 0, 0, false, 0},
      {"Stacked at its own offset", false, 400, 300, false, 255},
      {"Fixed in the area", false, 300, 2500, true, 0},
      {"Stacked, millimetres", true, 10, 8, false, 0},
      {"Fixed, millimetres", true, 10, 60, true, 32768},
  };
  qint32 number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    number = rptest::addDesign(1, "Songs", QString::fromLatin1(c.name));
    DesignCanvas canvas;
    LayoutDesigner d(canvas);
    startDesign(d);
    if (c.mm) d.SetScale(QStringLiteral("M"));
    d.FONTCOLOR = c.colour;
    d.band(SlotFirstDetail + 1)->Clear();
    d.band(SlotFirstDetail + 2)->Clear();
    LayoutBand& detail = *d.band(SlotFirstDetail);
    detail.CTRL->XPOS = c.x, detail.CTRL->YPOS = c.y, detail.ABSOLUTE = c.fixed;
    d.Refresh();
    auto place = [&](int kind, int x, int y, const std::function<void(LayoutControl&)>& set) {
      std::unique_ptr<LayoutControl> control = d.NewControl(kind);
      set(*control);
      canvas.setMouse(detail.CTRL->WINXPOS + x, detail.CTRL->WINYPOS + y);
      LayoutControl* placed = d.PlaceControlAtMouse(SlotFirstDetail, std::move(control));
      EXPECT_TRUE(placed);
      return placed ? placed->CTRL->item() : nullptr;
    };
    const int u = c.mm ? 1 : 40;  // about a millimetre
    const CanvasItem* mark = place(KindString, 2 * u, u, [](LayoutControl& l) {
      l.PICTURE = QStringLiteral("Mark");
      l.FONTNAME.clear(), l.FONTSTYLE = 0, l.FONTSIZE = 0;
    });
    const CanvasItem* frame = place(KindBox, 60 * u, u, [u](LayoutControl& l) { l.CTRL->WIDTH = 20 * u, l.CTRL->HEIGHT = 5 * u; });
    const CanvasItem* rule = place(KindLine, 2 * u, 7 * u, [u](LayoutControl& l) { l.CTRL->WIDTH = 80 * u, l.CTRL->HEIGHT = 0; });
    const CanvasItem* fixed = place(KindImage, 90 * u, u, [this](LayoutControl& l) { l.PICTURE = box.path("fixed.png"); });
    const CanvasItem* cover = place(KindImage, 120 * u, u, [](LayoutControl& l) {
      l.FIELDNAME = l.USERFIELDNAME = QStringLiteral("ALB:ASSOCIATEDIMAGE");
    });
    ASSERT_TRUE(mark && frame && rule && fixed && cover);
    d.Refresh();
    {
      tvp::TableUse use{&Contents};
      ASSERT_TRUE(d.SaveDesign(number));
    }

    // Two songs of one title: the detail band prints twice, its group's header and footer not at all.
    printDesign(number, QStringLiteral("TUN:Title = 'So What'"));
    ASSERT_EQ(pages.size(), 1u);
    const rt::report::Page& sheet = pages[0];
    const Near near{rt::report::Mils(c.mm ? 40 : 11)};

    const std::vector<const rt::report::TextItem*> text = sheet.find(QStringLiteral("Mark"));
    ASSERT_EQ(text.size(), 2u) << sheet.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_PRED2(near, text[0]->rect, milsOf(canvas, *mark)) << shown(text[0]->rect) << " drawn " << shown(milsOf(canvas, *mark));
    EXPECT_EQ(text[0]->font, canvas.fontOf(*mark)) << "the design's font and colour";
    // The band's own place is measured from the detail area's corner, stacked (as the first) or fixed.
    const auto mils = [&c](qint32 v) { return c.mm ? rt::report::Mils::fromMillimetres(v) : rt::report::Mils(v); };
    const rt::report::Mils expectedX = mils(d.DETAILAREA->XPOS + c.x + 2 * u), expectedY = mils(d.DETAILAREA->YPOS + c.y + u);
    EXPECT_PRED2(near, text[0]->rect, (rt::report::MilRect(expectedX, expectedY, text[0]->rect.w, text[0]->rect.h)))
        << shown(text[0]->rect);
    // The next band starts where the canvas ends this one: past its own offset and its height. A fixed
    // band prints at its place each time.
    const rt::report::Mils step = c.fixed ? rt::report::Mils(0) : mils(c.y) + milsOf(canvas, *detail.CTRL->item()).h;
    EXPECT_PRED2(near, text[1]->rect, text[0]->rect.translated(rt::report::Mils(0), step)) << shown(text[1]->rect);
    const auto* printedBox = firstOf<rt::report::BoxItem>(sheet);
    const auto* printedLine = firstOf<rt::report::LineItem>(sheet);
    const auto* printedFixed = firstOf<rt::report::ImageItem>(sheet, [](const rt::report::ImageItem& i) { return i.fileName.endsWith("fixed.png"); });
    const auto* printedCover = firstOf<rt::report::ImageItem>(sheet, [](const rt::report::ImageItem& i) { return i.fileName.endsWith("cover.png"); });
    ASSERT_TRUE(printedBox && printedLine && printedFixed && printedCover);
    for (const auto& [printed, drawn] : {std::pair{printedBox->rect, frame}, {printedLine->rect, rule},
                                         {printedFixed->rect, fixed}, {printedCover->rect, cover}})
      EXPECT_PRED2(near, printed, milsOf(canvas, *drawn)) << shown(printed) << " drawn " << shown(milsOf(canvas, *drawn));
    EXPECT_PRED2(near, printedFixed->rect, (rt::report::MilRect(printedFixed->rect.x, printedFixed->rect.y, rt::report::Mils(500), rt::report::Mils(250))))
        << "a picture of its own takes its own size";

    // On paper: the word lies in the box the designer draws.
    const rt::report::MilRect drawn = milsOf(canvas, *mark);
    bool found = false;
    for (const rt::test::PdfWord& w : onPaper(sheet, box.path("drawn.pdf")).words) {
      if (w.text != QLatin1String("Mark") || found) continue;
      found = true;
      EXPECT_GE(w.xMin, drawn.x.toPoints() - 1);
      EXPECT_LE(w.xMax, drawn.right().toPoints() + 1);
      EXPECT_GE(w.yMin, drawn.y.toPoints() - 1);
      EXPECT_LE(w.yMax, drawn.bottom().toPoints() + 1);
    }
    EXPECT_TRUE(found);
    d.DESIGNCHANGED = 0;
  }
}

// A field made taller than the height its detail band was given prints within the band, as the designer
// draws it: the band grows to hold it, and the next record starts below it.
TEST_F(LayoutPrintTest, ATallFieldNeverPrintsOverTheNextRecord) {
  using namespace bandlay;
  const qint32 number = rptest::addDesign(1, "Songs", QStringLiteral("Tall"));
  DesignCanvas canvas;
  LayoutDesigner d(canvas);
  startDesign(d, true);
  LayoutBand& detail = *d.band(SlotFirstDetail);
  detail.CTRL->HEIGHT = 300;
  d.Refresh();
  std::unique_ptr<LayoutControl> tall = d.NewControl(KindBox);
  canvas.setMouse(detail.CTRL->WINXPOS + 100, detail.CTRL->WINYPOS + 50);
  LayoutControl* placed = d.PlaceControlAtMouse(SlotFirstDetail, std::move(tall));
  ASSERT_TRUE(placed);
  placed->CTRL->WIDTH = 2000, placed->CTRL->HEIGHT = 1000;
  d.Refresh();
  EXPECT_GE(detail.CTRL->WINHEIGHT, 1050 - 6) << "drawn holding its field";
  {
    tvp::TableUse use{&Contents};
    ASSERT_TRUE(d.SaveDesign(number));
  }
  printDesign(number, QStringLiteral("TUN:Title = 'So What'"));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<rt::report::MilRect> boxes;
  for (const rt::report::Item& item : pages[0].items)
    if (const auto* b = std::get_if<rt::report::BoxItem>(&item)) boxes.push_back(b->rect);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].h.value(), 1000);
  EXPECT_GE(boxes[1].y, boxes[0].bottom()) << "the second record below the first one's field";
  d.DESIGNCHANGED = 0;
}

// A landscape paper given higher than wide lies turned on the canvas as it prints, its detail area with it
// when that was laid out for the paper as given: the page is the paper the designer draws, the footer's
// page number prints where it is drawn, on the page, and the detail rows inside the drawn detail area.
TEST_F(LayoutPrintTest, ALandscapePaperLiesOnTheCanvasAsItPrints) {
  using namespace bandlay;
  struct Case {
    const char* name;
    const char* scale;
    qint32 w, h, areaX, areaY, areaW, areaH;
    qint32 drawnW, drawnH, drawnAreaW, drawnAreaH;
  };
  const Case cases[] = {
      {"Letter typed upright", "1", 8500, 11700, 800, 1000, 6900, 9700, 11700, 8500, 9700, 6900},
      {"A4 typed upright", "M", 210, 297, 20, 20, 170, 257, 297, 210, 257, 170},
      {"Area laid out lying", "1", 8500, 11700, 800, 800, 10100, 6900, 11700, 8500, 10100, 6900},
      {"Typed lying", "M", 297, 210, 20, 20, 257, 170, 297, 210, 257, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint32 number = rptest::addDesign(1, "Songs", QString::fromLatin1(c.name));
    DesignCanvas canvas;
    LayoutDesigner d(canvas);
    startDesign(d, true);
    auto place = [&](int slot, const QString& picture, const QString& field) {
      std::unique_ptr<LayoutControl> control = d.NewControl(KindField);
      control->PICTURE = picture, control->FIELDNAME = control->USERFIELDNAME = field;
      const ControlGeometry& b = *d.band(slot)->CTRL;
      canvas.setMouse(b.WINXPOS + 100, b.WINYPOS + 10);
      LayoutControl* placed = d.PlaceControlAtMouse(slot, std::move(control));
      EXPECT_TRUE(placed);
      return placed;
    };
    LayoutControl* page = place(SlotPageFooter, QStringLiteral("@pPage <<#p"), QStringLiteral("Pagenumber"));
    LayoutControl* title = place(SlotFirstDetail, QStringLiteral("@s20"), QStringLiteral("TUN:TITLE"));
    ASSERT_TRUE(page && title);
    setReportPropertiesDialog([&c](ReportPropertiesRequest& r) {
      r.scale = QString::fromLatin1(c.scale), r.orientation = QStringLiteral("L");
      r.paperWidth = c.w, r.paperHeight = c.h;
      r.detailX = c.areaX, r.detailY = c.areaY, r.detailWidth = c.areaW, r.detailHeight = c.areaH;
      return true;
    });
    ASSERT_TRUE(d.ReportProperties());
    setReportPropertiesDialog(nullptr);
    EXPECT_EQ((std::vector<qint32>{d.PAPERCTRL->WIDTH, d.PAPERCTRL->HEIGHT, d.DETAILAREA->WIDTH, d.DETAILAREA->HEIGHT}),
              (std::vector<qint32>{c.drawnW, c.drawnH, c.drawnAreaW, c.drawnAreaH}));
    {
      tvp::TableUse use{&Contents};
      ASSERT_TRUE(d.SaveDesign(number));
    }
    printDesign(number, QStringLiteral("TUN:ID = 3"));
    ASSERT_EQ(pages.size(), 1u);
    const rt::report::Page& sheet = pages[0];
    const Near near{rt::report::Mils(std::string(c.scale) == "M" ? 40 : 11)};
    const rt::report::MilRect paper = milsOf(canvas, *d.PAPERCTRL->item()), area = milsOf(canvas, *d.DETAILAREA->item());
    EXPECT_PRED2(near, (rt::report::MilRect(rt::report::Mils(0), rt::report::Mils(0), sheet.size.w, sheet.size.h)), paper)
        << "page " << sheet.size.w.value() << "x" << sheet.size.h.value() << ", drawn " << shown(paper);
    for (const auto& [text, drawn] : {std::pair{QStringLiteral("Page   1"), page}, {QStringLiteral("Anthem"), title}}) {
      const std::vector<const rt::report::TextItem*> found = sheet.find(text);
      ASSERT_EQ(found.size(), 1u) << sheet.texts().join(QLatin1Char('|')).toStdString();
      EXPECT_PRED2(near, found[0]->rect, milsOf(canvas, *drawn->CTRL->item())) << shown(found[0]->rect);
      EXPECT_LE(found[0]->rect.bottom(), sheet.size.h);
    }
    const rt::report::TextItem& row = *sheet.find(QStringLiteral("Anthem"))[0];
    EXPECT_TRUE(row.rect.y >= area.y && row.rect.bottom() <= area.bottom()) << shown(row.rect) << " in " << shown(area);
    d.DESIGNCHANGED = 0;
  }

  // A design stored upright and landscape by another program opens turned, as it prints.
  const qint32 number = rptest::addDesign(1, "Songs", QStringLiteral("Stored upright"));
  bandlay::DesignLayout stored = design("TUN:TITLE", {"TUN:TITLE"});
  stored.report.orientation = QStringLiteral("L");
  stored.report.paperWidth = 8500, stored.report.paperHeight = 11000;
  storeDesign(number, stored);
  DesignCanvas canvas;
  LayoutDesigner d(canvas);
  d.Init(1, {{1, QStringLiteral("Detail"), {}}, {2, QStringLiteral("Group header"), {}}, {3, QStringLiteral("Group footer"), {}}});
  {
    tvp::TableUse use{&Contents};
    ASSERT_TRUE(d.LoadDesign(number));
  }
  printDesign(number, QStringLiteral("TUN:ID = 3"));
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(milsOf(canvas, *d.PAPERCTRL->item()).w, pages[0].size.w);
  EXPECT_EQ(milsOf(canvas, *d.PAPERCTRL->item()).h, pages[0].size.h);
  EXPECT_GT(pages[0].size.w, pages[0].size.h);
}
