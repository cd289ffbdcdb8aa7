/*
 * Runs whole layout reports, and the helpers behind them, through scripted dialogs. Answers to
 * prompts and actions for modal windows are queued first, then a run is started by member name and
 * blocks until the report ends. Afterwards the tests look at the prompts shown, the response code,
 * the pages caught from the preview and whether a queued action is left over. The fixture gives
 * six report types one design each, so that a run mostly needs songs and answers. The binding and
 * query tests at the end do without the fixture and call the vocabulary, image and field list code
 * directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <sys/stat.h>

#include "foundation/tests/CatalogueBuilder.h"
#include "reportprint/LayoutBinding.h"
#include "reportprint/LayoutMembers.h"
#include "reportprint/LayoutReport.h"
#include "reportprint/tests/ReportTestSupport.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/QueryWizard.h"

namespace {

using rptest::ReportTest;

constexpr int kNoQuery = 3;  // the query wizard's "no query" choice

struct LayoutTest : ReportTest {
  void SetUp() override {
    ReportTest::SetUp();
    // Types are numbered from 1 in the order of the list, so Songs is 1, Media is 4 and Playlist
    // is 5. Tests below use these numbers directly, so a new name belongs at the end.
    qint32 type = 1;
    for (const char* name : {"Songs", "Albums", "Categories", "Media", "Playlist", "Covers"})
      rptest::addDesign(type++, QString::fromLatin1(name), QStringLiteral("Plain"));
  }

  static void addSongs(int n) {
    tvp::TableUse use{&tvp::Tunavist};
    // The number is padded with zeros to three digits: song 7 becomes "Title 007". Text order and
    // number order then agree for up to 999 songs.
    for (int i = 1; i <= n; ++i)
      tvp::test::addSong({.id = i, .artist = QStringLiteral("Artist %1").arg(i, 3, 10, QLatin1Char('0')),
                          .title = QStringLiteral("Title %1").arg(i, 3, 10, QLatin1Char('0'))});
  }

  // The lookup result is dereferenced without a check, so the name must be that of an existing
  // member.
  static void run(const char* member) { rp::RunLayoutReport(*rp::LayoutMemberNamed(QString::fromLatin1(member))); }

  // The design picker takes the design it offers first.
  static void takeFirstDesign() {
    // This only queues the click. It has to be called before the run, because the run does not
    // return while the picker is open.
    rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "OK"); }, "SelectDesign");
  }
  // Queues an action that copies the pages while the preview still exists and then closes it,
  // which lets the run return. Queue it only when a preview is expected: an action that is never
  // used shows up in pendingModalActions.
  void keepPreview() {
    rt::test::onNextModal(
        [this](QDialog* d) {
          ++previews;
          pages = qobject_cast<rt::report::PrintPreviewWindow*>(d)->pages().pages();
          rt::test::trigger(d, "Close");
        },
        "PrintPreview");
  }
  static void cancelWhenRecordsAreDone(int records, bool escape = false) {
    rt::test::cancelNextProgressWhenProcessed(records, escape);
  }

  // Both are written only by the keepPreview action. A test with several runs must reset them,
  // because a run without a preview leaves the values of the one before.
  int previews = 0;
  std::vector<rt::report::Page> pages;
};

TEST_F(LayoutTest, ARunEndsEarlyWithTheRightNoteAndOpensNoTableBeforeThePreviewQuestion) {
  struct Case {
    const char* name;
    const char* member;
    std::function<void()> setup;
    std::vector<int> answers;
    QStringList shown;  // captions or, for captionless messages, texts
    // Whether the songs file exists after the run. Opening the tables creates it in the empty
    // directory, so a missing file proves that the run ended before it opened them.
    bool tablesOpened;
  };
  // The number is captured by value because the returned function runs later, inside the case
  // loop. A failed ASSERT leaves only the inner function, not the test.
  auto removeType = [](qint32 number) {
    return [number] {
      tvp::TableUse use{&rp::R_Types};
      rp::TypeRecord t;
      t.TypeNumber = number;
      ASSERT_TRUE(rp::R_Types.get(t, rp::TypeRecord::TypeNumberKey));
      ASSERT_TRUE(rp::R_Types.remove(t));
    };
  };
  auto leavePicker = [] { rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); }, "SelectDesign"); };
  // Each answer belongs to the prompt at the same place in the shown list. In "no report type", 3
  // answers the query wizard, Yes the preview question and OK the note. The design picker is not a
  // prompt and appears in neither list; it is handled by the setup action.
  const Case cases[] = {
      {"preview question cancelled", "LayoutSongsByTitle", {}, {kNoQuery, rt::ButtonCancel}, {"Query Wizard", "Preview"}, false},
      {"no report type", "LayoutSongsByTitle", removeType(1), {kNoQuery, rt::ButtonYes, rt::ButtonOk},
       {"Query Wizard", "Preview", "Report type not found"}, true},
      {"no design chosen", "LayoutMediaTypes", leavePicker, {kNoQuery, rt::ButtonNo, rt::ButtonOk},
       {"Query Wizard", "Preview", "Layout not found/selected"}, true},
      {"no design chosen, albums by artist: quietly", "LayoutAlbumsByArtist", leavePicker, {kNoQuery, rt::ButtonNo},
       {"Query Wizard", "Preview"}, true},
      {"nothing selected, previewing", "LayoutSongsByTitle", takeFirstDesign, {kNoQuery, rt::ButtonYes, rt::ButtonOk},
       {"Query Wizard", "Preview", "NOTE..."}, true},
      {"nothing selected, printing", "LayoutCategories", takeFirstDesign, {kNoQuery, rt::ButtonNo, rt::ButtonOk},
       {"Query Wizard", "Preview", "NOTE..."}, true},
      {"playlists: the query question", "LayoutPlaylists", takeFirstDesign, {rt::ButtonNo, rt::ButtonYes, rt::ButtonOk},
       {"Query Wizard", "Preview", "NOTE..."}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a directory without a songs file, or the file left by an earlier case would
    // spoil the check for tablesOpened. The designs added by SetUp belong to the fixture's
    // directory, so the names are set and the designs added again, in that order, after the
    // switch.
    rt::test::Sandbox dir;
    rp::NameDesignerTables();
    qint32 type = 1;
    for (const char* name : {"Songs", "Albums", "Categories", "Media", "Playlist"})
      rptest::addDesign(type++, QString::fromLatin1(name), QStringLiteral("Plain"));
    // The setup comes after the designs because removeType needs a type record to remove.
    if (c.setup) c.setup();
    // This script stands in for the fixture's prompts until the end of the case, so that shown()
    // and done() cover one run only.
    rt::test::ScriptedPrompts script;
    for (int a : c.answers) script.answer(a);
    run(c.member);
    QStringList shown;
    for (const auto& s : script.shown()) shown << (s.caption.isEmpty() ? s.text : s.caption);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(script.done());
    // Every way of ending early in these cases reports a cancelled response, the one without a
    // message included.
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    EXPECT_EQ(QFileInfo(dir.path("tvpdata.tps")).exists(), c.tablesOpened);
    // The run must close its tables on each of these early exits too, whether or not it had got as
    // far as opening them.
    for (rt::Table* t : rptest::nineTables()) EXPECT_FALSE(t->isOpen()) << t->label().toStdString();
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }
}

TEST_F(LayoutTest, ACancelledRunPreviewsWhatWasMadeOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    bool escape;
    std::vector<int> answers;
    int previews;
    bool allRecords;
  };
  // The first answer replies to the question whether to cancel, the second to the offer of a
  // partial preview. No to the first lets the run go on to the last record, and Ignore to the
  // second does the same at one record per tick. Only Yes followed by Yes gives a shorter preview.
  const Case cases[] = {
      {"not sure after all", false, {rt::ButtonNo}, 1, true},
      {"partial preview", false, {rt::ButtonYes, rt::ButtonYes}, 1, false},
      {"no partial preview", false, {rt::ButtonYes, rt::ButtonNo}, 0, false},
      {"ignore: one record per tick to the end", false, {rt::ButtonYes, rt::ButtonIgnore}, 1, true},
      {"Esc, no partial preview", true, {rt::ButtonYes, rt::ButtonNo}, 0, false},
  };
  // The cancel comes after about 60 of the 300 songs, which leaves enough unread for a partial
  // preview to have clearly fewer pages than a full one.
  addSongs(300);
  size_t fullPages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    previews = 0;
    pages.clear();
    rt::test::ScriptedPrompts script;
    // These two answer the query wizard and the preview question, which come before the progress
    // window, so the answers of the case must be queued after them.
    script.answer(kNoQuery).answer(rt::ButtonYes);
    for (int a : c.answers) script.answer(a);
    takeFirstDesign();
    cancelWhenRecordsAreDone(60, c.escape);
    if (c.previews) keepPreview();
    run("LayoutSongsByTitle");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(previews, c.previews);
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
    // The first case that reads all records sets the page count the others are measured against.
    // Such a case must therefore stand before the partial one: with fullPages still 0, the
    // less-than check below could not hold.
    if (c.allRecords && fullPages == 0) fullPages = pages.size();
    if (c.allRecords) EXPECT_EQ(pages.size(), fullPages);
    else if (c.previews) EXPECT_LT(pages.size(), fullPages);
  }
  // Makes sure that the songs really fill several pages, since the comparison of partial and full
  // previews would mean little otherwise.
  EXPECT_GT(fullPages, 2u);
}

TEST_F(LayoutTest, ARunReadsInSlicesOfManyTicks) {
  addSongs(300);
  prompts.answer(kNoQuery).answer(rt::ButtonYes);
  takeFirstDesign();
  qint64 largestStep = 0;
  // The watcher keeps a reference to largestStep and has to be in place before the run starts.
  rt::test::watchProgressSteps(largestStep, "Progress");
  keepPreview();
  run("LayoutSongsByTitle");
  EXPECT_EQ(previews, 1);
  EXPECT_GT(pages.size(), 2u);
  // One tick handles 25 records, so a step of 26 or more can only come from at least two ticks
  // without a turn of the event loop between them.
  EXPECT_GT(largestStep, 25) << "25 records per tick, many ticks between turns of the event loop";
}

TEST_F(LayoutTest, ASelectionThatCannotBeReadPrintsNothing) {
  addSongs(5);
  const rp::LayoutMember& m = *rp::LayoutMemberNamed("LayoutSongsByTitle");
  // PrintLayoutReport is called directly here, so the test first opens both table groups and loads
  // the type record into the shared buffer.
  rp::Relations(tvp::Tunavist).open();
  rp::Relations(rp::R_Design).open();
  // The key field is set in a cleared buffer and get then looks the type up by name, filling in
  // the rest of the record.
  rp::R_T().clear();
  rp::R_T().TypeName = "Songs";
  ASSERT_TRUE(rp::R_Types.get(rp::R_T(), rp::TypeRecord::TypeNameKey));
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  // The filter names a field that does not exist. Five songs are stored, so a run that merely
  // dropped the filter would find records and go on to a preview instead of the note.
  EXPECT_EQ(rp::PrintLayoutReport(m, true, QStringLiteral("TUN:Nonsense = 1")), rt::ResponseCancelled);
  EXPECT_EQ(rptest::messages(prompts), (QStringList{"View Open Error", "NOTE..."})) << "and no preview of every song";
  rp::Relations(rp::R_Design).close();
  rp::Relations(tvp::Tunavist).close();
}

TEST_F(LayoutTest, APlaylistPrintsWithTheUsersDefaultDesignAndACancelledChoicePrintsNothing) {
  {
    tvp::TableUse use{&tvp::PlaylistMaster};
    tvp::PlaylistMasterRecord p;
    p.PlaylistID = 1;
    p.PlaylistDescription = "Party";
    ASSERT_TRUE(tvp::PlaylistMaster.add(p));
  }
  // Left without a choice: no message, no design picker, nothing printed.
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); }, "SelectPlaylistMaster");
  // The fixture's prompts have no answers yet, so any question at this point would fail the test.
  run("LayoutPlaylistDetails");
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);

  // The user's default design of the type is used without asking.
  const qint32 favourite = rptest::addDesign(5, "Playlist", "Favourite");
  {
    tvp::TableUse use{&rp::R_StdDes};
    rp::StdDesignRecord s;
    s.TypeNr = 5;
    s.StandardDesign = favourite;
    ASSERT_TRUE(rp::R_StdDes.add(s));
  }
  // Type 5 now has two designs, "Plain" from SetUp and "Favourite", and only the user's default
  // decides between them. No action is queued for SelectDesign, because that window must not open.
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Select"); }, "SelectPlaylistMaster");
  // A single answer is enough: this member asks neither for a query nor for a preview here, and
  // the note is its only prompt.
  prompts.answer(rt::ButtonOk);
  run("LayoutPlaylistDetails");
  EXPECT_EQ(rptest::messages(prompts), QStringList{"NOTE..."}) << "the playlist has no entries";
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

// StandardDesignOfType takes its input from the shared type buffer, so the test changes that
// buffer step by step instead of storing types. SetUp has added designs 1 to 6, which makes the
// type's default 7 and the user's default 8.
TEST_F(LayoutTest, TheStandardDesignIsTheUsersDefaultThenTheTypesThenNone) {
  const qint32 typeDefault = rptest::addDesign(5, "Playlist", "Of the type");
  const qint32 userDefault = rptest::addDesign(5, "Playlist", "Of the user");
  tvp::TableUse use{&rp::R_Types, &rp::R_Design, &rp::R_StdDes};
  rp::R_T().clear();
  rp::R_T().TypeNumber = 5;
  EXPECT_EQ(rp::StandardDesignOfType(), 0);
  // Eight designs exist, so 99 matches none of them and must give 0, not be passed on.
  rp::R_T().StandardDesign = 99;
  EXPECT_EQ(rp::StandardDesignOfType(), 0) << "a number that names no design";
  rp::R_T().StandardDesign = typeDefault;
  EXPECT_EQ(rp::StandardDesignOfType(), typeDefault);
  rp::StdDesignRecord s;
  s.TypeNr = 5;
  s.StandardDesign = userDefault;
  ASSERT_TRUE(rp::R_StdDes.add(s));
  // The type buffer still holds its own default, so this shows that the user's record wins over
  // it. The design found is also left in the design buffer, which the next check reads.
  EXPECT_EQ(rp::StandardDesignOfType(), userDefault);
  EXPECT_EQ(rp::R_D().DesignName.text(), "Of the user");
}

TEST(LayoutBinding, EachMemberBindsTheNamesOfItsVocabularyAndNoOthers) {
  struct Case {
    const char* member;
    QStringList bound;
    QStringList unbound;
  };
  // "tun:Artist " is among the bound names because a lookup ignores case and trailing blanks. The
  // unbound lists hold names of other members' tables and also fields of the member's own tables
  // that a layout may not use, such as TUN:ID.
  const Case cases[] = {
      {"LayoutSongsByTitle", {"TUN:ARTIST", "tun:Artist ", "ALB:ASSOCIATEDIMAGE", "CAT:CATEGORY", "TUN:NOTES"},
       {"TUN:ID", "MED:MEDIA", "PLD:PLAYLISTDESCRIPTION", "TUN:ASSOCIATEDWAVFILE", "ALB:ALBUMID"}},
      {"LayoutSongsByMedia", {"MED:MEDIA", "TUN:TITLE"}, {"PLA:LASTWEEK"}},
      {"LayoutAlbumsByAlbum", {"ALB:ALBUM", "CAT:CATEGORY", "ALB:RECORDING"}, {"TUN:TITLE", "ALB:CATEGORYID"}},
      {"LayoutMediaTypes", {"MED:MEDIA"}, {"TUN:TITLE", "CAT:CATEGORY"}},
      {"LayoutCategories", {"CAT:CATEGORY"}, {"MED:MEDIA"}},
      {"LayoutPlaylistDetails", {"PLA:PLAYLISTSEQ", "PLD:PLAYLISTDESCRIPTION", "PLD:NOTES", "TUN:TITLE"},
       {"ALB:ARTIST", "TUN:ID", "PLA:ID"}},
      {"LayoutPlaylists", {"PLD:PLAYLISTDESCRIPTION", "PLD:LASTEDITDATE"}, {"TUN:TITLE", "PLA:LASTWEEK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const rp::LayoutVocabulary& v = rp::LayoutMemberNamed(QString::fromLatin1(c.member))->vocabulary;
    for (const QString& n : c.bound) EXPECT_NE(v.find(n), nullptr) << n.toStdString();
    for (const QString& n : c.unbound) EXPECT_EQ(v.find(n), nullptr) << n.toStdString();
  }
  // Both totals are fixed numbers and have to be changed along with the vocabulary or the list of
  // members.
  EXPECT_EQ(rp::LayoutMemberNamed("LayoutSongsByArtist")->vocabulary.names().size(), 45u);
  EXPECT_EQ(rp::LayoutMembers().size(), 19u);
}

TEST(LayoutBinding, ABoundControlReadsItsFieldWhenItPrintsAndAnImageTakesItsFileBeforeEachRecord) {
  rt::report::Report report;
  rt::report::Band& detail = report.detail(200);
  rt::report::Control title;
  title.number = 101;
  title.picture = "@s50";
  detail.add(title);
  // The copy keeps the picture of the first control and differs only in its number, by which the
  // report finds controls.
  rt::report::Control stray = title;
  stray.number = 102;
  detail.add(stray);
  rt::report::Control image;
  image.kind = rt::report::Control::Kind::Image;
  image.number = 103;
  detail.add(image);

  const rp::LayoutVocabulary& songs = rp::LayoutMemberNamed("LayoutSongsByTitle")->vocabulary;
  rp::LayoutRun run(report, songs, {});
  for (auto [number, name] : {std::pair{101, "TUN:Title"}, {102, "TUN:ID"}, {103, "alb:associatedimage"}}) {
    // BindLayoutControl reads the control number and the field name from the run, so both must be
    // set before each call.
    run.controlNumber = number;
    run.fieldName = QString::fromLatin1(name);
    rp::BindLayoutControl(run);
  }
  // Only the image control is entered in the list, and its name is stored in upper case although
  // it was given in lower case. It gets no source, because FillLayoutImages writes the file name
  // into its text instead.
  ASSERT_EQ(run.images.size(), 1u);
  EXPECT_EQ(run.images[0].field, "ALB:ASSOCIATEDIMAGE");
  EXPECT_FALSE(report.control(102)->source) << "a name outside the vocabulary stays unbound";
  EXPECT_FALSE(report.control(103)->source);

  // The picture a record names, when it is a file to read: not a pipe, a device or a directory.
  rt::test::Sandbox box;
  box.writeFile("one.png", "picture");
  // Opening a pipe for reading waits until something writes to it, and /dev/zero never ends. An
  // image field that named either could hang the report, so both must count as no picture.
  ASSERT_EQ(::mkfifo(box.path("pipe.png").toLocal8Bit().constData(), 0600), 0);
  struct Record {
    const char* title;
    QString image;
    QString shown;
  };
  // One image control serves all the records, so the empty result for "Third" also shows that the
  // picture of "Second" does not stay behind. A relative name is accepted and kept as written.
  for (const Record& r : {Record{"First", box.path("one.png"), box.path("one.png")}, Record{"Second", "one.png", "one.png"},
                          Record{"Third", box.path("pipe.png"), ""}, Record{"Fourth", "/dev/zero", ""},
                          Record{"Fifth", box.dataDir(), ""}, Record{"Sixth", "", ""}}) {
    // The controls were bound once, before this loop. The title still follows each assignment
    // because its source reads the record buffer at the moment it is called.
    tvp::TUN().Title = r.title;
    tvp::ALB().AssociatedImage = r.image;
    rp::FillLayoutImages(run);
    EXPECT_EQ(report.control(101)->source().toText(), r.title);
    EXPECT_EQ(report.control(103)->text, r.shown) << r.title;
  }
}

TEST(LayoutQuery, TheFieldListsHoldTheirEntriesInOrder) {
  auto entries = [](const QString& list) { return list.split(rt::kQueryEntryEnd, Qt::SkipEmptyParts); };
  EXPECT_EQ(entries(rp::SongFieldList(false)).size(), 55);
  const QStringList media = entries(rp::SongFieldList(true));
  EXPECT_EQ(media.size(), 56);
  // The list with media has one entry more, 56 against 55, and that entry stands at index 16,
  // counted from 0.
  EXPECT_TRUE(media[16].startsWith(QStringLiteral("Media") + rt::kQueryPartSeparator + "0" + rt::kQueryPartSeparator + "MED:Media"));
  EXPECT_EQ(entries(rp::AlbumFieldList(false)).size(), 25);
  EXPECT_EQ(entries(rp::AlbumFieldList(true)).size(), 32);
  EXPECT_EQ(entries(rp::PlaylistFieldList()).size(), 12);
  // Unlike the entries, the parts are split with empty ones kept, since their position counts:
  // Skips has ten parts, of which the eighth and the tenth are empty.
  const QStringList skips = entries(rp::SongFieldList(false))[38].split(rt::kQueryPartSeparator);
  EXPECT_EQ(skips, (QStringList{"Skips", "0", "TUN:Skips", "@n3", "1", "2", "2", "", "Skips", ""}));
  // Every list is one the query wizard takes whole.
  for (const rp::LayoutMember& m : rp::LayoutMembers()) {
    // A member without a query id has no field list for the wizard to take.
    if (m.queryId.isEmpty()) continue;
    rt::QueryFieldsQueue fields;
    qint32 error = 0;
    rt::TC_ADDFIELDSQUEUEDATA(fields, error, m.fieldList);
    EXPECT_EQ(error, 0) << m.procedure.toStdString();
  }
}

}  // namespace
