// Every record form and property dialog opened on a record whose values sit at their edges and closed with
// OK and no change (the controls window closed, reopened and left alone) leaves the stored record byte for
// byte as it was, except for the values the form itself is to set, each named with its case.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "apps/tvpi/Procedures.h"
#include "designer/Bandlay.h"
#include "designer/ControlsAndFieldsWindow.h"
#include "designer/DesignCanvasView.h"
#include "designer/DesignerDialogs.h"
#include "designer/DesignerSession.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "designer/ReportDesignerWindow.h"
#include "designer/tests/DesignerBuilder.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

using namespace tvp;
using namespace tvp::test;

// A text that fills a field of n characters, its last one outside the 16-bit range.
QString longest(int n, QChar fill = QLatin1Char('W')) {
  return QString(n - 1, fill) + QString::fromUcs4(U"\U0001F3B5");
}

// Every row of every table in a data file, each value with its storage type, as the file holds it.
using Row = std::map<std::string, std::string>;
using Rows = std::map<std::string, std::vector<Row>>;
Rows storedRows(const QString& file) {
  Rows out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read " << file.toStdString();
    sqlite3_close(db);
    return out;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &st,
                     nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    auto& rows = out[table];
    while (sqlite3_step(st) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const int type = sqlite3_column_type(st, c);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        std::string value = std::to_string(type) + ":";
        if (bytes) value.append(bytes, size_t(sqlite3_column_bytes(st, c)));
        row[sqlite3_column_name(st, c)] = value;
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// A text value as the file stores it.
std::string storedText(const QString& text) { return std::to_string(SQLITE_TEXT) + ":" + text.toStdString(); }

// A value the form is to set: in the rows of that table whose column `where` holds `is`, `column` becomes
// `value` (and the row's version and the column's key copy move with it).
struct SetByForm {
  std::string table, where, is, column, value;
};

// The rows after must be those before, but for the values the form sets.
void expectAsBefore(const Rows& before, const Rows& after, const std::vector<SetByForm>& sets) {
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [table, rows] : before) {
    SCOPED_TRACE(table);
    const auto found = after.find(table);
    ASSERT_NE(found, after.end());
    ASSERT_EQ(found->second.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      Row expected = rows[i];
      const Row& actual = found->second[i];
      for (const SetByForm& s : sets) {
        if (s.table != table || expected[s.where] != s.is) continue;
        expected[s.column] = s.value;
        for (const std::string& moved : {std::string("_version"), "_f_" + s.column})
          if (actual.count(moved)) expected[moved] = actual.at(moved);
      }
      for (const auto& [column, value] : expected) {
        const auto a = actual.find(column);
        EXPECT_TRUE(a != actual.end() && a->second == value)
            << "row " << i << " column " << column << ": was " << value << ", now "
            << (a != actual.end() ? a->second : std::string("missing"));
      }
      EXPECT_EQ(actual.size(), expected.size()) << "row " << i;
    }
  }
}

// The records of a design, each as the layout file holds it (its type, band or control kind and bytes).
Rows designRows(qint32 design) {
  Rows out;
  auto& rows = out["Contents"];
  for (const bandlay::LayoutRecord& r : bandlay::ReadDesignRecords(bandlay::Contents, design)) {
    Row row{{"type", std::string(1, r.type)}, {"kind", std::to_string(r.bcType)},
            {"data", r.data.toHex().toStdString()}};
    // The values the bytes hold, named, so that a difference says which one moved.
    if (r.type == 'A') {
      const bandlay::LayoutReportRecord a = bandlay::decodeReport(r.data);
      row["unit"] = a.scale.toStdString(), row["orientation"] = a.orientation.toStdString();
      row["font"] = a.fontName.toStdString() + "/" + std::to_string(a.fontStyle) + "/" + std::to_string(a.fontSize) +
                    "/" + std::to_string(a.fontColour);
    }
    if (r.type == 'C') {
      const bandlay::LayoutControlRecord c = bandlay::decodeControl(r.data);
      row["text"] = c.text.toStdString(), row["justification"] = c.justification.toStdString();
      row["font"] = c.fontName.toStdString() + "/" + std::to_string(c.fontStyle) + "/" + std::to_string(c.fontSize) +
                    "/" + std::to_string(c.fontColour);
    }
    rows.push_back(std::move(row));
  }
  return out;
}

// A design of the Songs type with one detail band, its report record and controls as given.
bandlay::DesignLayout songsDesign(const bandlay::LayoutReportRecord& report,
                                   std::vector<bandlay::DesignBand::Control> controls) {
  bandlay::DesignLayout d;
  d.report = report;
  bandlay::DesignBand b;
  b.type = bandlay::BandDetail;
  b.band.slot = bandlay::SlotFirstDetail, b.band.width = b.band.height = -1, b.band.name = "Song";
  b.controls = std::move(controls);
  d.bands.push_back(b);
  return d;
}

bandlay::LayoutReportRecord page() {
  bandlay::LayoutReportRecord r;
  r.paperWidth = 8500, r.paperHeight = 11000;
  r.detailX = 800, r.detailY = 1000, r.detailWidth = 6900, r.detailHeight = 9000;
  return r;
}

bandlay::DesignBand::Control control(int kind, int x, const QString& text, const QString& justification,
                                     const QString& face, qint16 style, qint16 size, qint32 colour) {
  bandlay::LayoutControlRecord c;
  c.slot = bandlay::SlotFirstDetail, c.x = x, c.y = 40, c.width = 1600, c.height = 200;
  c.text = text, c.justification = justification;
  c.fontName = face, c.fontStyle = style, c.fontSize = size, c.fontColour = colour;
  if (kind == bandlay::KindField) c.userFieldName = "Artist", c.fieldName = "TUN:Artist";
  return {kind, c};
}

// The control of a design, stored with the justification 'D' in place of its own.
std::vector<SetByForm> justifiedDefault(bandlay::DesignBand::Control c) {
  c.record.justification = QStringLiteral("D");
  return {{"Contents", "type", "C", "data", bandlay::encode(c.record).toHex().toStdString()},
          {"Contents", "type", "C", "justification", "D"}};
}

// Presses OK on the window as a user does; a window that stays open (OK refused what it showed) fails the
// case and is closed.
void pressOk(QDialog* d) {
  QPointer<QDialog> window = d;
  rt::test::click(d, QStringLiteral("OK"));
  if (!window || !window->isVisible()) return;
  ADD_FAILURE() << "OK left \"" << window->windowTitle().toStdString() << "\" open";
  window->done(QDialog::Rejected);
}

// OK refused (the form says why, and the message is answered); then Cancel, which stores nothing.
void okRefusedThenCancel(QDialog* d) {
  QPointer<QDialog> window = d;
  rt::test::click(d, QStringLiteral("OK"));
  ASSERT_TRUE(window && window->isVisible()) << "OK was refused";
  rt::test::click(d, QStringLiteral("Cancel"));
}

// The face and size the font prompt showed last.
std::pair<QString, QString>& shownFont() {
  static std::pair<QString, QString> shown;
  return shown;
}

// OK on the system's font prompt, on what it shows.
void pressFontPromptOk(QDialog* d) {
  ASSERT_TRUE(d->findChild<QFontDialog*>()) << "the font prompt";
  rt::test::clickOn(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
}

// Calls a form on the record the buffer's key values find, as a list calls it to change its highlighted
// record, with the window's actions queued; the table stays in use meanwhile as the list holds it.
void changeThrough(const char* form, rt::Record& buffer, int key, int response = rt::ResponseCompleted) {
  TableUse inUse{&buffer.table()};
  buffer.table().watch();
  ASSERT_TRUE(buffer.table().get(buffer, key)) << rt::errorMessage().toStdString();
  rt::RequestCode() = rt::RequestChange;
  ASSERT_TRUE(rt::Procedures::call(QString::fromLatin1(form)));
  EXPECT_EQ(rt::ResponseCode(), response) << form;
}

// The form called on the record whose key values `at` puts in the buffer, its window answered by `press`.
template <class R>
std::function<void()> formOn(const char* form, R& (*buffer)(), int key, std::function<void(R&)> at,
                             std::function<void(QDialog*)> press = pressOk, int response = rt::ResponseCompleted) {
  return [=] {
    rt::test::onNextModal(press);
    at(buffer());
    changeThrough(form, buffer(), key, response);
  };
}

class StoredAsShown : public ::testing::Test {
 protected:
  void SetUp() override {
    tvpi::registerProcedures();
    RegisterTables();
    Buffers() = RecordBuffers();
    AppSettings = Settings();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
  }
  void TearDown() override {
    closeDesigner();
    for (rt::Table* t : AllTables()) {
      t->close();
      if (t != &Configuration) FileUseCount(*t) = 0;
    }
    AppSettings = Settings();
    Buffers() = RecordBuffers();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }

  // The designer window of the Songs report type, opening the design `openedDesign` names.
  void openDesigner() {
    bandlay::setRptDes1Name(QStringLiteral("rptdes1.tps"));
    bandlay::setLayoutfileName(QStringLiteral("r_layout.tps"));
    bandlay::SETRPTDESFILENAMES();
    bandlay::DesignerSession::UseTables();
    bandlay::test::addReportType(1, QStringLiteral("Songs"));
    bandlay::BonTypesRecord b(bandlay::BonTypes);
    b.TypeNumber = 1, b.DetailNumber = 1, b.DetailName = "Song";
    bandlay::test::addRecord(b);
    bandlay::setSaveOpenDesignDialog([this](bool, bandlay::DesignChoice& c) {
      c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = openedDesign, c.designName = QStringLiteral("Edges");
      return true;
    });
    designer = std::make_unique<bandlay::ReportDesignerWindow>();
    designer->resize(1000, 700);
    designer->show();
  }
  void closeDesigner() {
    if (!designer) return;
    if (bandlay::LayoutDesigner* d = designer->session().designer()) d->DESIGNCHANGED = 0;
    designer->close();
    designer.reset();
    bandlay::setSaveOpenDesignDialog(nullptr);
    bandlay::DesignerSession::ReleaseTables();
    for (rt::Table* t : {&bandlay::R_Types, &bandlay::BonTypes, &bandlay::AllFields, &bandlay::FonTypes,
                         &bandlay::R_Pformats, &bandlay::R_Design, &bandlay::Contents, &bandlay::R_StdDes})
      t->close();
  }
  static void storeDesign(qint32 number, const bandlay::DesignLayout& design) {
    bandlay::test::addDesign(number, 1, QStringLiteral("Edges %1").arg(number));
    ASSERT_TRUE(bandlay::WriteDesignRecords(bandlay::Contents, number, bandlay::MakeRun(design)));
  }
  // A stored design, opened in the designer.
  void openStoredDesign(qint32 number) {
    openedDesign = number;
    rt::test::trigger(designer.get(), QStringLiteral("DesignerItemOpenLayout"));
    ASSERT_EQ(designer->session().design().design, number);
  }
  // A click on the control that stands at x in the detail band.
  void selectControl(int x) {
    bandlay::LayoutDesigner& d = *designer->session().designer();
    for (const auto& c : d.band(bandlay::SlotFirstDetail)->BANDCONTROLS)
      if (c->CTRL->XPOS == x) {
        const bandlay::ControlGeometry& g = *c->CTRL;
        const QPoint at = designer->canvasView()->toWidget(g.WINXPOS + 50, g.WINYPOS + 50).toPoint();
        rt::test::clickOn(designer->canvasView(), at);
        ASSERT_TRUE(d.IsControlSelected() && d.selectedControl()->CTRL->XPOS == x);
        return;
      }
    FAIL() << "no control at " << x;
  }
  void saveDesign() { rt::test::trigger(designer.get(), QStringLiteral("DesignerItemSaveLayout")); }

  rt::test::Sandbox sandbox;
  rt::test::ScriptedPrompts prompts;
  std::unique_ptr<bandlay::ReportDesignerWindow> designer;
  qint32 openedDesign = 0;
};

TEST_F(StoredAsShown, EveryFormOkedWithoutAChangeStoresItsRecordAsItWas) {
  prompts.useSystemFontPrompt();
  openDesigner();
  addMedium(QStringLiteral("7\" Single"));
  addMedium(QStringLiteral("CD"));
  addMedium(longest(20));
  addCategory(1, longest(30));
  addArtist(longest(50));

  struct Case {
    const char* what;
    std::function<void()> seed;    // the record at its edges
    std::function<void()> open;    // the form or dialog, with its actions queued
    std::function<Rows()> stored;  // the rows that hold the record, as stored
    std::vector<SetByForm> sets;   // what the form is to set, named by the case
    std::function<std::vector<SetByForm>()> setsShown = {};  // the same, known once the form has shown them
  };
  // OK refused for a media name in no list, with the form's message.
  auto mediaRefused = [this](std::function<void()> open) {
    return [this, open] {
      prompts.answer(rt::ButtonOk);
      open();
      EXPECT_EQ(prompts.shown().back().text.toStdString(), "The value for Media must be found in the Media file.");
    };
  };
  auto file = [this](const char* name) {
    return [this, name] { return storedRows(sandbox.path(QString::fromLatin1(name))); };
  };
  const std::vector<Case> cases = {
      {"an album at its longest, every value in its list",
       [] {
         addAlbum({.id = 1, .artist = longest(50), .title = longest(50), .media = longest(20),
                   .fileNumber = longest(20),
                   .cdIdentifier = longest(24), .category = 1, .released = 80000, .more = [](AlbumRecord& a) {
                     a.AssociatedWAVFile = longest(128), a.AssociatedImage = longest(128), a.XCCD = longest(32);
                     a.CDDBString = longest(255), a.Playlist = longest(70), a.Rating = 10, a.TotalTime = 8640000;
                     a.Recording = longest(256), a.Performance = longest(256), a.Notes = longest(2000);
                   }});
       },
       formOn<AlbumRecord>("UpdateAlbum", ALB, AlbumRecord::KeyAlbumID, [](auto& r) { r.AlbumID = 1; }),
       file("tvpalbum.tps"), {}},
      // The album form gives an album without media the first media name, as the media list offers it.
      {"an album with every value blank",
       [] { addAlbum({.id = 2}); },
       formOn<AlbumRecord>("UpdateAlbum", ALB, AlbumRecord::KeyAlbumID, [](auto& r) { r.AlbumID = 2; }),
       file("tvpalbum.tps"), {{"records", "AlbumID", "1:2", "Media", storedText("7\" Single")}}},
      // Its media must be one of the list: OK refuses it and the album is not saved until one is chosen.
      {"an album whose media is in no list",
       [] { addAlbum({.id = 3, .artist = "Artist", .title = "Album", .media = "Wax Cylinder", .category = 1}); },
       mediaRefused(formOn<AlbumRecord>("UpdateAlbum", ALB, AlbumRecord::KeyAlbumID, [](auto& r) { r.AlbumID = 3; },
                                  okRefusedThenCancel, rt::ResponseCancelled)),
       file("tvpalbum.tps"), {}},
      {"an album whose category is in no list",
       [] { addAlbum({.id = 4, .artist = "Artist", .title = "Another Album", .media = "CD", .category = 99}); },
       formOn<AlbumRecord>("UpdateAlbum", ALB, AlbumRecord::KeyAlbumID, [](auto& r) { r.AlbumID = 4; }),
       // The category combo shows no name for a category that is gone; an album of no named category is
       // stored as one of none.
       file("tvpalbum.tps"), {{"records", "AlbumID", "1:4", "CategoryID", "1:0"}}},
      {"a song at its longest, every value in its list",
       [] {
         addSong({.id = 1, .albumId = 1, .side = 2, .track = 99, .artist = longest(50), .title = longest(50),
                  .album = longest(50), .media = longest(20), .fileNumber = longest(20), .category = 1,
                  .time = 8640000, .released = 80000, .more = [](TunavistRecord& t) {
                    t.Mix = longest(30), t.UserDefinedKeyField = longest(30), t.AdditionalInformation1 = longest(80);
                    t.AdditionalInformation2 = longest(80), t.AdditionalInformation3 = longest(80);
                    t.Style = longest(30), t.Composer = longest(80), t.EndType = longest(6), t.InOut = longest(20);
                    t.CDDBString = longest(8), t.AssociatedWAVFile = longest(128), t.Rating = 10, t.Live = 1;
                    t.BeatsPerMinute = 300, t.ChartNumber = 100, t.Skips = 255, t.LastPlayed = 80000;
                    t.Recording = longest(256), t.PerformanceNotes = longest(256), t.Notes = longest(2000);
                  }});
       },
       formOn<TunavistRecord>("UpdateSong", TUN, TunavistRecord::KeyID, [](auto& r) { r.ID = 1; }),
       file("tvpdata.tps"), {}},
      // A song without media becomes a song on "CD" as the form opens.
      {"a song with every value blank",
       [] { addSong({.id = 2}); },
       formOn<TunavistRecord>("UpdateSong", TUN, TunavistRecord::KeyID, [](auto& r) { r.ID = 2; }),
       file("tvpdata.tps"), {{"records", "ID", "1:2", "Media", storedText("CD")}}},
      // Its media must be one of the list, as the album's.
      {"a song whose media is in no list",
       [] { addSong({.id = 3, .artist = "Artist", .title = "Song", .media = "Wax Cylinder", .category = 1}); },
       mediaRefused(formOn<TunavistRecord>("UpdateSong", TUN, TunavistRecord::KeyID, [](auto& r) { r.ID = 3; },
                                  okRefusedThenCancel, rt::ResponseCancelled)),
       file("tvpdata.tps"), {}},
      {"a song whose category, end, style and album are in no list",
       [] {
         addSong({.id = 4, .albumId = 77, .artist = "Artist", .title = "Song", .album = "Gone", .media = "CD",
                  .category = 99, .more = [](TunavistRecord& t) { t.EndType = "Echo", t.Style = "Polka"; }});
       },
       formOn<TunavistRecord>("UpdateSong", TUN, TunavistRecord::KeyID, [](auto& r) { r.ID = 4; }),
       // The category combo shows no name for a category that is gone, and a song of no named category is
       // stored as one of none.
       file("tvpdata.tps"), {{"records", "ID", "1:4", "CategoryID", "1:0"}}},
      {"a song longer than two hours",
       [] {
         addSong({.id = 5, .artist = "Artist", .title = "Mix", .media = "CD", .time = rt::timeValue(2, 10, 0)});
       },
       formOn<TunavistRecord>("UpdateSong", TUN, TunavistRecord::KeyID, [](auto& r) { r.ID = 5; }),
       file("tvpdata.tps"), {}},
      {"a category at its longest",
       [] {},
       formOn<CategoriesRecord>("UpdateCategories", CAT, CategoriesRecord::KeyCategoryID,
                                [](auto& r) { r.CategoryID = 1; }),
       file("TVPCAT.tps"), {}},
      {"a media name at its longest",
       [] {},
       formOn<MediaRecord>("UpdateMedia", MED, MediaRecord::KeyMedia, [](auto& r) { r.Media = longest(20); }),
       file("tvpmedia.tps"), {}},
      {"a CD label at its longest, its fonts and choices in no list",
       [] {
         LabelsRecord l(Labels);
         l.LabelID = 1, l.LabelDescription = longest(30), l.LabelType = "CD", l.AlbumID = 77;
         l.CDSpine = longest(100), l.CDTitle = longest(100), l.CDSpineFontID = 99, l.CDTitleFontID = 98;
         l.CDCoverTextFontID = 97, l.CDInsideTextFontID = 96, l.CDSpineJustification = "Middle";
         l.CDTextJustification = longest(6), l.CDBackCoverJustification = "";
         l.ImageName = longest(255), l.ImagePositionX = 99999, l.ImagePositionY = -5, l.ImageSize = "Huge";
         l.ImageSizeX = 0, l.ImageSizeY = longest(20);
         l.CDCoverText = longest(3000), l.CDInsideText = longest(3000);
         addRecord(std::move(l));
       },
       formOn<LabelsRecord>("UpdateLabels", LAB, LabelsRecord::KeyLabelID, [](auto& r) { r.LabelID = 1; }),
       file("tvplabel.tps"), {}},
      {"a cassette label at its longest",
       [] {
         LabelsRecord l(Labels);
         l.LabelID = 2, l.LabelDescription = "Cassette", l.LabelType = "Cassette", l.CassetteFormat = "Reel";
         l.CassetteFlapFontID = 99, l.CassetteTitleFontID = 0, l.CassetteContentsFontID = 98;
         l.CassetteFlap = longest(1024), l.CassetteTitle = longest(1024);
         l.CassetteContentsA = longest(3000), l.CassetteContentsB = longest(3000);
         addRecord(std::move(l));
       },
       formOn<LabelsRecord>("UpdateLabels", LAB, LabelsRecord::KeyLabelID, [](auto& r) { r.LabelID = 2; }),
       // A label whose image position is unset is given 3771 and 8438 as it opens, and stored with them.
       file("tvplabel.tps"),
       {{"records", "LabelID", "1:2", "ImagePositionX", "1:3771"},
        {"records", "LabelID", "1:2", "ImagePositionY", "1:8438"}}},
      {"a label of a type in no list, every text blank",
       [] {
         LabelsRecord l(Labels);
         l.LabelID = 3, l.LabelType = "Vinyl";
         addRecord(std::move(l));
       },
       formOn<LabelsRecord>("UpdateLabels", LAB, LabelsRecord::KeyLabelID, [](auto& r) { r.LabelID = 3; }),
       file("tvplabel.tps"),
       {{"records", "LabelID", "1:3", "ImagePositionX", "1:3771"},
        {"records", "LabelID", "1:3", "ImagePositionY", "1:8438"}}},
      {"a favourite font of a face this system lacks, through the font prompt",
       [] {
         FontsRecord f(Fonts);
         f.FontID = 1, f.TypeFace = "Arial", f.Size = "10", f.Colour = "255", f.Style = "4796";
         addRecord(std::move(f));
       },
       formOn<FontsRecord>("UpdateFonts", FON, FontsRecord::KeyFontID,
                           [](auto& r) { r.FontID = 1; }, pressFontPromptOk),
       file("tvpfont.tps"), {}},
      {"a favourite font whose face fills its field, through the font prompt",
       [] {
         FontsRecord f(Fonts);
         f.FontID = 2, f.TypeFace = longest(32), f.Size = "72", f.Colour = "0", f.Style = "400";
         addRecord(std::move(f));
       },
       formOn<FontsRecord>("UpdateFonts", FON, FontsRecord::KeyFontID,
                           [](auto& r) { r.FontID = 2; }, pressFontPromptOk),
       file("tvpfont.tps"), {}},
      // A font confirmed in the font prompt replaces the four texts with the face, size, colour and style it
      // showed: a font of blank texts is stored as the font the prompt opened on.
      {"a favourite font of blank texts, through the font prompt",
       [] {
         FontsRecord f(Fonts);
         f.FontID = 4;
         addRecord(std::move(f));
       },
       [] {
         rt::test::onNextModal([](QDialog* d) {
           const QFont shown = d->findChild<QFontDialog*>()->currentFont();
           shownFont() = {shown.family(), QString::number(shown.pointSizeF())};
           pressFontPromptOk(d);
         });
         FON().FontID = 4;
         changeThrough("UpdateFonts", FON(), FontsRecord::KeyFontID);
       },
       file("tvpfont.tps"), {},
       // The prompt shows a font in place of the blanks; OK without altering it writes none of it.
       [] {
         EXPECT_FALSE(shownFont().first.trimmed().isEmpty());
         return std::vector<SetByForm>{};
       }},
      {"a freeform favourite font whose texts are no numbers",
       [] {
         FontsRecord f(Fonts);
         f.FontID = 3, f.TypeFace = longest(32), f.Size = "large", f.Colour = longest(32), f.Style = "";
         addRecord(std::move(f));
       },
       formOn<FontsRecord>("UpdateFontFreeform", FON, FontsRecord::KeyFontID, [](auto& r) { r.FontID = 3; }),
       file("tvpfont.tps"), {}},
      {"a playlist at its longest",
       [] {
         PlaylistMasterRecord p(PlaylistMaster);
         p.PlaylistID = 1, p.PlaylistDescription = longest(30), p.LastEditDate = 80000, p.Notes = longest(1000);
         addRecord(std::move(p));
         addEntry(1, 1, 1, longest(40));
         addEntry(1, 2, 77, QString());
       },
       formOn<PlaylistMasterRecord>("UpdatePlaylist", PLD, PlaylistMasterRecord::KeyPlaylistID,
                                    [](auto& r) { r.PlaylistID = 1; }),
       // OK dates the playlist today before anything else.
       file("tvpplist.tps"), {{"records", "PlaylistID", "1:1", "LastEditDate", "1:" + std::to_string(rt::today())}}},
      {"a playlist entry at its longest",
       [] {
         PlaylistDetailsRecord e(PlaylistDetails);
         e.PlaylistID = 2, e.PlaylistSeq = 1, e.ID = 1, e.PlaylistNotes = longest(40);
         e.LastWeek = longest(3), e.ThisWeek = "999", e.HighestChartPosition = "";
         addRecord(std::move(e));
       },
       formOn<PlaylistDetailsRecord>("UpdatePlaylistDetails", PLA, PlaylistDetailsRecord::KeyPlaylistID,
                                     [](auto& r) { r.PlaylistID = 2, r.PlaylistSeq = 1; }),
       file("tvppldet.tps"), {}},
      {"an entry of a song that is gone",
       [] { addEntry(2, 2, 77, QString()); },
       formOn<PlaylistDetailsRecord>("UpdatePlaylistDetails", PLA, PlaylistDetailsRecord::KeyPlaylistID,
                                     [](auto& r) { r.PlaylistID = 2, r.PlaylistSeq = 2; }),
       file("tvppldet.tps"), {}},
      {"the report properties of a design at its longest",
       [] {
         bandlay::LayoutReportRecord r = page();
         r.fontName = QString(64, QLatin1Char('W')), r.fontStyle = 700 + 4096 + 8192 + 16384, r.fontSize = 72;
         r.fontColour = 0xFFFFFF;
         storeDesign(11, songsDesign(r, {}));
       },
       [this] {
         openStoredDesign(11);
         rt::test::onNextModal(pressOk, QStringLiteral("ReportProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemReportProp"));
         saveDesign();
       },
       [] { return designRows(11); }, {}},
      {"the report properties of a design without a font",
       [] {
         storeDesign(12, songsDesign(page(), {}));
       },
       [this] {
         openStoredDesign(12);
         rt::test::onNextModal(pressOk, QStringLiteral("ReportProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemReportProp"));
         saveDesign();
       },
       [] { return designRows(12); }, {}},
      // A design prints in thousandths of an inch unless its unit is millimetres, and portrait unless it is
      // landscape: the designer shows any other unit and orientation as the ones it prints in, and stores them.
      {"the report properties of a design whose unit and orientation are in no list",
       [] {
         bandlay::LayoutReportRecord r = page();
         r.scale = "Q", r.orientation = "X";
         storeDesign(13, songsDesign(r, {}));
       },
       [this] {
         openStoredDesign(13);
         rt::test::onNextModal(pressOk, QStringLiteral("ReportProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemReportProp"));
         saveDesign();
       },
       [] { return designRows(13); },
       [] {
         bandlay::LayoutReportRecord printed = page();
         printed.scale = "1", printed.orientation = "P";
         return std::vector<SetByForm>{
             {"Contents", "type", "A", "data", bandlay::encode(printed).toHex().toStdString()},
             {"Contents", "type", "A", "unit", "1"},
             {"Contents", "type", "A", "orientation", "P"}};
       }()},
      {"the properties of a text at its longest, aligned as no list has it, in a face this system lacks",
       [] {
         storeDesign(14, songsDesign(page(), {control(bandlay::KindString, 100, QString(256, QLatin1Char('W')),
                                                           "X", "Arial", 700 + 4096, 72, 255)}));
       },
       [this] {
         openStoredDesign(14);
         selectControl(100);
         rt::test::onNextModal(pressOk, QStringLiteral("ControlProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemControlProp"));
         saveDesign();
       },
       // The dialog lists Left, Right, Center and Default: any other justification shows as Default, and OK
       // hands back 'D'.
       [] { return designRows(14); },
       justifiedDefault(
           control(bandlay::KindString, 100, QString(256, QLatin1Char('W')), "X", "Arial", 700 + 4096, 72, 255))},
      {"the properties of a field aligned by default, its font name at its longest",
       [] {
         storeDesign(15, songsDesign(page(), {control(bandlay::KindField, 100, "@n-12`2", "D",
                                                           QString(64, QLatin1Char('W')), 400, 8, 0xFFFFFF)}));
       },
       [this] {
         openStoredDesign(15);
         selectControl(100);
         rt::test::onNextModal(pressOk, QStringLiteral("ControlProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemControlProp"));
         saveDesign();
       },
       [] { return designRows(15); }, {}},
      {"the properties of a text with every value blank",
       [] {
         storeDesign(16, songsDesign(page(), {control(bandlay::KindString, 100, QString(), QString(), QString(), 0,
                                                      0, 0)}));
       },
       [this] {
         openStoredDesign(16);
         selectControl(100);
         rt::test::onNextModal(pressOk, QStringLiteral("ControlProperties"));
         rt::test::trigger(designer.get(), QStringLiteral("DesignerItemControlProp"));
         saveDesign();
       },
       [] { return designRows(16); },
       justifiedDefault(control(bandlay::KindString, 100, QString(), QString(), QString(), 0, 0, 0))},
      {"the controls window closed and reopened on each control, nothing clicked",
       [] {
         storeDesign(17, songsDesign(page(), {
             control(bandlay::KindString, 100, QString(256, QLatin1Char('W')), "X", "Arial", 700 + 4096, 72, 255),
             control(bandlay::KindField, 1900, "@n-12`2", "D", QString(64, QLatin1Char('W')), 400 + 16384, 0, 0),
             control(bandlay::KindString, 3700, QString(), QString(), QString(), 0, 0, 0)}));
       },
       [this] {
         openStoredDesign(17);
         for (int x : {100, 1900, 3700}) {
           selectControl(x);
           rt::test::click(bandlay::ControlsAndFieldsWindow::running(), QStringLiteral("Close"));
           rt::test::trigger(designer.get(), QStringLiteral("ControlsAndFields"));
           ASSERT_TRUE(bandlay::ControlsAndFieldsWindow::running());
         }
         saveDesign();
       },
       [] { return designRows(17); }, {}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.seed();
    const Rows before = c.stored();
    c.open();
    expectAsBefore(before, c.stored(), c.setsShown ? c.setsShown() : c.sets);
  }
  EXPECT_TRUE(prompts.done());
}

}  // namespace
