#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "runtime/testsupport/Modal.h"
#include "runtime/values/Picture.h"
#include "tools/AssignImportFields.h"
#include "tools/CsvExchange.h"
#include "tools/ExportFields.h"
#include "tools/Register.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::CategoriesRecord;
using tvp::ExportFieldList;
using tvp::ImportAssignment;
using tvp::TunavistRecord;

constexpr qint32 Time345 = (3 * 60 + 45) * 100 + 1;

struct Exchange : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    tvp::UseTable(tvp::Categories);
  }

  static void addCategory(qint64 id, const QString& name) { tvp::test::addCategory(id, name); }
  static std::vector<CategoriesRecord> categories() {
    return all<CategoriesRecord>(tvp::Categories, CategoriesRecord::KeyCategoryID);
  }
  static QStringList lines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
  }
  // Imports a file with the assignment the test makes; the album question is answered No.
  int import(const QString& path, const std::function<void(ImportAssignment&)>& assign, bool answerQuestion = true) {
    tvp::CsvImport in;
    const qint64 size = in.ImportOpenFile(path);
    EXPECT_GT(size, 0);
    ImportAssignment a;
    EXPECT_TRUE(a.load(in));
    assign(a);
    if (answerQuestion) prompts.answer(rt::ButtonNo);
    const int response = tvp::RunImport(in, a, size);
    in.ImportCloseFile();
    return response;
  }
  static int targetIndex(const ImportAssignment& a, const QString& name) {
    for (size_t i = 0; i < a.targets().size(); ++i)
      if (a.targets()[i].target == name) return int(i);
    return -1;
  }
  // Assigns the file's fields in order to the targets named.
  static std::function<void(ImportAssignment&)> inOrder(const QStringList& targets) {
    return [targets](ImportAssignment& a) {
      for (int i = 0; i < targets.size(); ++i) a.assign(targetIndex(a, targets[i]), i);
    };
  }
  static TunavistRecord songTitled(const QString& title) {
    for (const TunavistRecord& s : songs())
      if (s.Title == title) return s;
    ADD_FAILURE() << "no song " << title.toStdString();
    return TunavistRecord();
  }
};

TEST_F(Exchange, SongsGoOutAndComeBackWithEveryFieldAndAwkwardTexts) {
  addCategory(5, "Jazz, \"cool\"");
  const TunavistRecord first = addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "Band, \"The\"";
    s.Title = "  Leading blanks";
    s.Mix = "12\" mix";
    s.Album = "Greatest";
    s.Media = "CD";
    s.FileNumber = "000123";
    s.ReleaseDate = 1987;
    s.CategoryID = 5;
    s.ChartNumber = 4;
    s.TrackNumber = 3;
    s.Side = 2;
    s.Time = Time345;
    s.UserDefinedKeyField = "key";
    s.AdditionalInformation1 = "one, two";
    s.AdditionalInformation3 = "\"\"";
    s.BeatsPerMinute = 120;
    s.Style = "Swing";
    s.Recording = "Studio \"A\"";
    s.Composer = "Someone";
    s.PerformanceNotes = "fine";
    s.LastPlayed = 80000;
    s.Skips = 2;
    s.EndType = "Fade";
    s.InOut = "in";
    s.Notes = "line one,\r\n\"line\" two\nthree";
    s.Rating = 9;
    s.Live = 1;
    s.DoNotPlay = 1;
    s.AssociatedWAVFile = "/music/a,b.wav";
  });
  const TunavistRecord second = addSong([](TunavistRecord& s) {
    s.ID = 2;
    s.Artist = "Zed";
    s.Title = "Nothing else";
  });

  const QString path = box.path("songs.csv");
  tvp::ExportFieldList fields(tvp::SongExport());
  EXPECT_EQ(tvp::RunExport(tvp::SongExport(), fields.chosen(), true, path), rt::ResponseCompleted);
  const QStringList written = lines(path);
  ASSERT_GE(written.size(), 3);
  QStringList names;
  for (const tvp::ExportField& f : tvp::SongExport().fields) names << "\"" + f.name + "\"";
  EXPECT_EQ(written[0], names.join(","));
  EXPECT_TRUE(written[1].startsWith(R"("Band, ""The""","  Leading blanks","12"" mix","Greatest","CD","000123",1987,5,4,3,2,)"))
      << written[1].toStdString();
  EXPECT_TRUE(written.join("\n").contains(R"(,"Jazz, ""cool""")"));

  prompts.answer(rt::ButtonNo);
  EXPECT_EQ(import(path, [](ImportAssignment& a) { a.autoAssign(); }, false), rt::ResponseCompleted);
  EXPECT_EQ(prompts.shown().back().caption, "Import Complete");
  ASSERT_EQ(songs().size(), 4u);
  EXPECT_EQ(categories().size(), 1u);
  for (const TunavistRecord* original : {&first, &second}) {
    TunavistRecord copy = song(original->ID + 2);
    EXPECT_EQ(copy.AlbumID, 0);
    copy.ID = original->ID;
    for (int i = 0; i < copy.layout().fieldCount() + 3; ++i)
      EXPECT_EQ(copy.get(i).toText(), original->get(i).toText()) << copy.layout().fields()[size_t(i)].name.toStdString();
  }
}

TEST_F(Exchange, ChangedPicturesAndAHeaderlessFileComeBackThroughTheSamePictures) {
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "A";
    s.Time = Time345;
    s.LastPlayed = 75000;
    s.ReleaseDate = 72000;
  });
  tvp::ExportFieldList fields(tvp::SongExport());
  auto& chosen = fields.chosen();
  chosen.erase(chosen.begin() + 1, chosen.end());
  for (const auto& [name, picture] : {std::pair{"TUN:Time", "@n9"}, {"TUN:LastPlayed", "@d6"}, {"TUN:ReleaseDate", "@d17"}})
    chosen.push_back({false, name, picture});
  const QString path = box.path("songs.csv");
  tvp::RunExport(tvp::SongExport(), chosen, false, path);
  EXPECT_EQ(lines(path).size(), 1);
  EXPECT_TRUE(lines(path)[0].startsWith("\"A\"," + QString::number(Time345) + ",\""));

  import(path, [](ImportAssignment& a) {
    inOrder({"TUN:Artist", "TUN:Time", "TUN:LastPlayed", "TUN:ReleaseDate"})(a);
    a.fields()[2].picture = "@d6";
    a.fields()[3].picture = "@d17";
  });
  const TunavistRecord back = song(2);
  EXPECT_EQ(back.Artist, "A");
  EXPECT_EQ(back.Time, Time345);
  EXPECT_EQ(back.LastPlayed, 75000);
  EXPECT_EQ(back.ReleaseDate, 72000);
}

TEST_F(Exchange, AlbumsGoOutInTitleThenArtistOrderAndReadBack) {
  const QString path = box.path("albums.csv");
  tvp::ExportFieldList fields(tvp::AlbumExport());
  tvp::RunExport(tvp::AlbumExport(), fields.chosen(), true, path);
  EXPECT_EQ(lines(path).size(), 1);  // the header alone for an empty table

  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 1;
    a.Artist = "Zed";
    a.Album = "Hits";
    a.Notes = "two\r\nlines, \"quoted\"";
    a.TotalTime = Time345;
  });
  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 2;
    a.Artist = "Abba, \"the\"";
    a.Album = "Hits";
    a.ReleaseDate = 1976;
    a.Rating = 7;
  });
  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 3;
    a.Artist = "Mid";
    a.Album = "Best";
  });
  tvp::RunExport(tvp::AlbumExport(), fields.chosen(), true, path);
  tvp::CsvImport in;
  ASSERT_GT(in.ImportOpenFile(path), 0);
  std::vector<QStringList> records;
  while (in.ImportReadLine()) {
    QStringList r;
    while (in.ImportNextField()) r << in.field();
    records.push_back(r);
  }
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0][0], "ALB:Artist");
  EXPECT_EQ(records[0].size(), 15);
  QStringList order;
  for (size_t i = 1; i < records.size(); ++i) order << records[i][0] + "/" + records[i][1];
  EXPECT_EQ(order, QStringList({"Mid/Best", "Abba, \"the\"/Hits", "Zed/Hits"}));
  EXPECT_EQ(records[2][4], "1976");
  EXPECT_EQ(records[2][12], "7");
  EXPECT_EQ(records[3][13], "two\r\nlines, \"quoted\"");
  EXPECT_EQ(records[3][14], QString::number(Time345));
}

TEST_F(Exchange, ImportedFieldsFollowTheTargetRules) {
  addCategory(5, "Rock");
  box.writeFile("in.csv",
                "D,jazz,3:45,300," + QByteArray(60, 'x') + "\r\n"
                "d,JAZZ,\"3:45\",7,b\r\n"
                "\r\n"
                "C,5,0:03:45,1\r\n"
                "B,,22501\r\n");
  EXPECT_EQ(import(box.path("in.csv"), inOrder({"TUN:Media", "TUN:CategoryID", "TUN:Time", "TUN:TrackNumber", "TUN:Artist"})),
            rt::ResponseCompleted);
  const auto imported = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);
  ASSERT_EQ(imported.size(), 4u);  // the blank line adds nothing and ends nothing
  const auto cats = categories();
  ASSERT_EQ(cats.size(), 2u);
  EXPECT_EQ(cats[1].Category, "jazz");
  EXPECT_EQ(cats[1].CategoryID, 6);
  const struct {
    const char* media;
    qint64 category;
    qint32 time;
    int track;
    QString artist;
  } expected[] = {{"Cassette (DBX)", 6, Time345, 44, QString(50, 'x')},
                  {"d", 6, Time345, 7, "b"},
                  {"Cassette (Dolby-C)", 5, Time345, 1, ""},
                  {"Cassette (Dolby-B)", 0, Time345, 0, ""}};
  for (size_t i = 0; i < imported.size(); ++i) {
    EXPECT_EQ(imported[i].ID, qint32(i + 1));
    EXPECT_EQ(imported[i].Media, expected[i].media) << i;
    EXPECT_EQ(imported[i].CategoryID, expected[i].category) << i;
    EXPECT_EQ(imported[i].Time, expected[i].time) << i;
    EXPECT_EQ(imported[i].TrackNumber, expected[i].track) << i;
    EXPECT_EQ(imported[i].Artist.text(), expected[i].artist) << i;
  }

  // The same minutes and seconds read as a time are hours and minutes.
  box.writeFile("t.csv", "\"3:45\"\r\n");
  import(box.path("t.csv"), [](ImportAssignment& a) {
    a.assign(targetIndex(a, "TUN:Time"), 0);
    a.fields()[0].picture = "@T4";
  });
  EXPECT_EQ(song(5).Time, (3 * 3600 + 45 * 60) * 100 + 1);
}

TEST_F(Exchange, AMalformedRecordStopsTheImportWithAMessageAndKeepsWhatIsStored) {
  addSong([](TunavistRecord& s) {
    s.ID = 7;
    s.Artist = "Kept";
  });
  box.writeFile("in.csv", "\"One\",1\r\n\"Two\",2\r\n\"Three,3\r\nFour,4\r\n");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(import(box.path("in.csv"), inOrder({"TUN:Artist", "TUN:TrackNumber"})), rt::ResponseCompleted);
  const auto shown = prompts.shown();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Cannot IMPORT " + box.path("in.csv"));
  EXPECT_TRUE(shown[0].text.startsWith("Line 3: a quoted field has no closing quote.")) << shown[0].text.toStdString();
  EXPECT_EQ(shown[1].caption, "Import Complete");
  QStringList artists;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
    artists << QStringLiteral("%1 %2").arg(s.ID).arg(s.Artist.text());
  EXPECT_EQ(artists, QStringList({"7 Kept", "8 One", "9 Two"}));
}

TEST_F(Exchange, ACancelledImportKeepsTheSongsAddedAndAsksNothing) {
  QByteArray file;
  for (int i = 1; i <= 60; ++i) file += QByteArray("\"Song ") + QByteArray::number(i) + "\"\r\n";
  box.writeFile("in.csv", file);
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(box.path("in.csv"));
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  a.assign(targetIndex(a, "TUN:Title"), 0);
  {
    tvp::SongImport run(in, a, size);
    rt::TickedJob job;
    run.attach(job);
    ASSERT_TRUE(job.begin());
    EXPECT_TRUE(job.tick());
    EXPECT_EQ(job.percentText("% Completed"), " 42% Completed");
    job.cancel();
    EXPECT_EQ(run.end(), rt::ResponseCancelled);
  }
  EXPECT_EQ(songs().size(), 25u);
  EXPECT_EQ(song(25).Title, "Song 25");
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Exchange, AlbumsAreMadeForTheImportedSongsWhenTheUserAgrees) {
  box.writeFile("in.csv", "\"Artist\",\"Album\"\r\n\"Band A\",\"Greatest\"\r\n\"Band A\",\"Greatest\"\r\n");
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(box.path("in.csv"));
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  a.assign(targetIndex(a, "TUN:Artist"), 0);
  a.assign(targetIndex(a, "TUN:Album"), 1);
  a.stripHeader = true;
  prompts.answer(rt::ButtonYes).answer(1);  // make albums; Proceed
  EXPECT_EQ(tvp::RunImport(in, a, size), rt::ResponseCompleted);
  EXPECT_EQ(prompts.captions(), QStringList({"Import Complete", "Housekeeping"}));
  EXPECT_EQ(prompts.shown()[0].defaultButton, rt::ButtonYes);
  ASSERT_EQ(albums().size(), 1u);
  EXPECT_EQ(albums()[0].Album, "Greatest");
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.AlbumID, albums()[0].AlbumID);
}

TEST_F(Exchange, TheFieldListsAddWithoutDuplicatesRemoveAndShift) {
  ExportFieldList l(tvp::AlbumExport());
  ASSERT_EQ(l.chosen().size(), 15u);
  for (auto& r : l.chosen()) r.mark = r.name != "ALB:Notes" && r.name != "ALB:Artist";
  l.remove();
  ASSERT_EQ(l.chosen().size(), 2u);
  l.chosen()[0].picture = "@s5";
  l.chosen()[0].mark = false;
  l.all()[0].mark = l.all()[1].mark = true;
  l.add();
  QStringList names;
  for (const auto& r : l.chosen()) names << r.name + (r.mark ? "*" : "") + r.picture;
  EXPECT_EQ(names, QStringList({"ALB:Artist*@s5", "ALB:Notes@s255", "ALB:Album@s50"}));
  EXPECT_EQ(l.shiftUp(0), 0);
  EXPECT_EQ(l.shiftDown(0), 1);
  EXPECT_EQ(l.shiftDown(2), 2);
  EXPECT_EQ(l.chosen()[1].name, "ALB:Artist");
  const struct {
    const char* picture;
    const char* shown;
  } displays[] = {{"@s50", "Alpha-numeric"}, {"@N30.9", "Numeric"}, {"@d17-", "@d17-"}};
  for (const auto& d : displays) EXPECT_EQ(ExportFieldList::pictureDisplay(d.picture), d.shown);
}

TEST_F(Exchange, AutoAssignsAnExportHeaderButNotAfterNext) {
  box.writeFile("in.csv", "\"TUN:Title\",\"TUN:LastPlayed\",\"Other\"\r\n\"x\",\"y\",5\r\n\"z\",\"w\",6\r\n");
  tvp::CsvImport in;
  ASSERT_GT(in.ImportOpenFile(box.path("in.csv")), 0);
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  QStringList pictures;
  for (const auto& f : a.fields()) pictures << f.name + " " + f.picture + " " + f.value;
  EXPECT_EQ(pictures, QStringList({"Field_1 @S1000 TUN:Title", "Field_2 @S1000 TUN:LastPlayed", "Field_3 @N30.9 Other"}));
  a.autoAssign();
  EXPECT_TRUE(a.stripHeader);
  EXPECT_EQ(a.targets()[size_t(targetIndex(a, "TUN:Title"))].field, 0);
  EXPECT_EQ(a.targets()[size_t(targetIndex(a, "TUN:LastPlayed"))].field, 1);
  EXPECT_EQ(a.fields()[1].picture, "@d17-");
  EXPECT_EQ(a.firstTargetOf(0), targetIndex(a, "TUN:Title"));
  EXPECT_EQ(a.firstTargetOf(2), -1);

  EXPECT_TRUE(a.next(in));
  EXPECT_EQ(a.recordNumber(), 2);
  EXPECT_EQ(a.fields()[2].value, "5");
  EXPECT_FALSE(a.autoAvailable());
  EXPECT_TRUE(a.next(in));
  EXPECT_FALSE(a.next(in));
  EXPECT_EQ(a.recordNumber(), 3);
}

TEST_F(Exchange, TheWindowsExportAndImportThroughTheirButtons) {
  tvp::registerToolsProcedures();
  for (const char* name : {"ChooseSongExportFields", "ChooseAlbumExportFields", "AssignImportFields"})
    EXPECT_TRUE(rt::Procedures::has(name)) << name;
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "A, B";
    s.Title = "T";
  });
  const QString path = box.path("out.csv");
  prompts.answer(rt::ButtonOk).answerFile(path);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Choose Fields for Export...");
    auto* chosen = d->findChild<QListWidget*>("ExportFields");
    chosen->selectAll();
    rt::test::click(d, "Remove");
    EXPECT_EQ(chosen->count(), 0);
    rt::test::click(d, "OK");  // nothing to export: the window stays
    auto* all = d->findChild<QListWidget*>("AllFields");
    all->item(1)->setSelected(true);
    all->item(0)->setSelected(true);
    rt::test::click(d, "Add");
    rt::test::click(d, "Add");
    EXPECT_EQ(chosen->count(), 2);
    chosen->setCurrentRow(1);
    EXPECT_EQ(d->findChild<QLabel*>("PictureDisplay")->text(), "Alpha-numeric");
    rt::test::click(d, "ShiftUp");
    d->findChild<QCheckBox*>("Header")->setChecked(false);
    rt::test::click(d, "OK");
  });
  tvp::ChooseSongExportFields(rt::Invocation::Called);
  EXPECT_EQ(prompts.shown()[0].caption, "No Fields Selected for Export!");
  EXPECT_EQ(lines(path), QStringList({R"("T","A, B")"}));

  prompts.answerFile(path).answer(rt::ButtonNo);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Assign fields for Import...");
    auto* fields = d->findChild<QTreeWidget*>("ImportFields");
    auto* targets = d->findChild<QTreeWidget*>("Targets");
    ASSERT_EQ(fields->topLevelItemCount(), 2);
    EXPECT_EQ(fields->topLevelItem(1)->text(2), "A, B");
    EXPECT_EQ(fields->topLevelItem(1)->text(1), "Alpha-num");
    EXPECT_EQ(targets->topLevelItemCount(), 30);
    targets->setCurrentItem(targets->topLevelItem(1));  // TUN:Title
    rt::test::click(d, "Assign");
    EXPECT_EQ(targets->topLevelItem(1)->text(1), "=");
    EXPECT_EQ(targets->topLevelItem(1)->text(2), "Field_1");
    fields->setCurrentItem(fields->topLevelItem(1));
    targets->setCurrentItem(targets->topLevelItem(0));  // TUN:Artist
    rt::test::click(d, "Assign");
    rt::test::click(d, "OK");
  });
  tvp::AssignImportFields(rt::Invocation::Called);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(song(2).Title, "T");
  EXPECT_EQ(song(2).Artist, "A, B");
  EXPECT_TRUE(prompts.done());
}

}  // namespace
