// The category, media and artist lists and forms in their windows, headless, with scripted answers.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "catalogue/BrowseArtists.h"
#include "catalogue/BrowseCategories.h"
#include "catalogue/BrowseMedia.h"
#include "foundation/BrowseWindow.h"
#include "foundation/RecordFormWindow.h"
#include "catalogue/tests/FormFixture.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/UnknownName.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using SmallTables = FormTest;
using List = PageLoadedBrowse;

// Looks an entry up by its object name, here the field's label. A missing one is recorded as a
// failure without ending the test, and null goes back to the caller.
QLineEdit* entry(QDialog* d, const char* name) {
  auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
  EXPECT_TRUE(e) << name;
  return e;
}

// Reads the first column of the list's own loaded page, not the table, so a list that did not
// reload after a change shows up here.
QStringList shown(const List& list) {
  QStringList out;
  for (const BrowseRow& r : list.rows()) out << r.values.front().toText();
  return out;
}

// Selected positions count from 1, hence the subtraction before indexing; no selection gives an
// empty string.
QString selected(const List& list) {
  return list.selected() > 0 ? list.rows()[size_t(list.selected() - 1)].values.front().toText() : QString();
}

// Drives a list without a window. Ten visible rows are more than these tests store in one table
// (six artists at most), so rows() holds the whole table. Request 0 gives a plain list,
// RequestSelect a picker.
std::unique_ptr<List> openList(BrowseDefinition d, int request = 0) {
  auto list = std::make_unique<List>(std::move(d), request);
  list->setVisibleRows(10);
  list->windowOpened();
  return list;
}

// When no row has the text, the failure is recorded and the selection stays where it was.
void selectRow(List& list, const QString& text) {
  for (size_t i = 0; i < list.rows().size(); ++i)
    if (list.rows()[i].values.front().toText() == text) return list.select(int(i) + 1);
  ADD_FAILURE() << "no row " << text.toStdString();
}

}  // namespace

// The handler is queued before the call, because UpdateCategories runs its window modally and
// returns after it has closed. Checks in the handler see the open form; those after the call see
// the response, the names stored and the window width kept in the INI file.
TEST_F(SmallTables, TheCategoryFormAddsWhatIsTypedAndKeepsItsPlace) {
  CAT().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Add Category");
    EXPECT_TRUE(rt::test::activate(d));
    QLineEdit* e = entry(d, "CAT:Category");
    EXPECT_TRUE(e->hasFocus());
    // Thirty characters as the field counts them: one outside the 16-bit range fits at the last place.
    const QString note = QString::fromUcs4(U"\U0001F3B5");
    // Types 31 characters for 30 places: 29 x's, a note that takes two UTF-16 units, and a y. A
    // limit counted in those units would have one place left and turn the note away; here the note
    // fits and the y is dropped.
    rt::test::typeKeys(d, QString(29, 'x') + note + "y");
    EXPECT_EQ(e->text(), QString(29, 'x') + note);
    e->clear();
    QTest::keyClicks(e, "Rock");
    rt::test::click(d, "OK");
  });
  EXPECT_TRUE(rt::Procedures::call("UpdateCategories"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(other->categoryNames(), QStringList({"Rock"}));
  EXPECT_FALSE(rt::Ini::get("UpdateCategories", "Width", "", ".\\POSITION.INI").isEmpty());
}

TEST_F(SmallTables, EscapeOnANewCategoryLeavesNoRecordBehind) {
  other->addCategory(1, "Pop");
  CAT().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    QTest::keyClicks(entry(d, "CAT:Category"), "Rock");
    QTest::keyClick(d, Qt::Key_Escape);
  });
  rt::Procedures::call("UpdateCategories");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(other->categoryNames(), QStringList({"Pop"}));
}

TEST_F(SmallTables, TheFormShowsAnotherStationsChangeAndCtrlBackquoteRecallsTheTypedText) {
  other->addCategory(3, "Rock");
  // The buffer reads Rock before the rename, so the form starts from a record that is already out
  // of date. With the two steps swapped there would be no difference to detect.
  loadCategory(3);
  other->renameCategory(3, "Hard Rock");
  prompts.answer(rt::ButtonOk);
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal([](QDialog* d) {
    QLineEdit* e = entry(d, "CAT:Category");
    EXPECT_EQ(e->text(), "Rock");
    e->selectAll();
    QTest::keyClicks(e, "Soft Rock");
    // The first OK finds that the stored text is no longer the one the form started from, uses the
    // queued answer and shows the stored record. The second OK starts from that record, so it
    // stores Soft Rock without another prompt.
    rt::test::click(d, "OK");
    EXPECT_EQ(e->text(), "Hard Rock") << "the stored record is shown";
    QTest::keyClick(e, Qt::Key_QuoteLeft, Qt::ControlModifier);
    EXPECT_EQ(e->text(), "Soft Rock");
    rt::test::click(d, "OK");
  });
  rt::Procedures::call("UpdateCategories");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(prompts.captions(), QStringList({"Record Was Not Updated"}));
  EXPECT_EQ(other->categoryNames(), QStringList({"Soft Rock"}));
}

// A ~ before a popup entry marks it disabled, and the buttons follow the same rule: Change needs a
// row, Select needs a row and a picker. A filled plain list therefore disables Select alone.
TEST_F(SmallTables, PopupsAndSelectFollowPickerModeAndRows) {
  struct Case {
    const char* what;
    std::function<BrowseDefinition()> definition;
    bool rows;
    int request;
    const char* popup;
  } const cases[] = {
      {"empty category picker", BrowseCategoriesDefinition, false, rt::RequestSelect,
       "&Insert|~&Change|~&Delete|-|~&Select"},
      {"category list", BrowseCategoriesDefinition, true, 0, "&Insert|&Change|&Delete|-|~&Select"},
      {"category picker", BrowseCategoriesDefinition, true, rt::RequestSelect, "&Insert|&Change|&Delete|-|&Select"},
      {"empty media list", BrowseMediaDefinition, false, 0, "&Add|~&Change|~&Delete|-|~&Select"},
      {"media picker", BrowseMediaDefinition, true, rt::RequestSelect, "&Add|&Change|&Delete|-|&Select"},
      {"empty artist list", BrowseArtistsDefinition, false, 0, "&New|~&Change|~&Delete|-|~&Select"},
      {"artist list", BrowseArtistsDefinition, true, 0, "&New|&Change|&Delete|-|~&Select"},
  };
  // The empty pass has to run first, because the records added for the second pass stay in the
  // tables.
  for (bool rows : {false, true}) {
    if (rows) {
      other->addCategory(1, "Rock");
      other->addMedium("CD");
      other->addArtist("Cream");
    }
    for (const Case& c : cases) {
      if (c.rows != rows) continue;
      SCOPED_TRACE(c.what);
      auto list = openList(c.definition(), c.request);
      EXPECT_EQ(list->popupText(), c.popup);
      EXPECT_EQ(list->enabled(List::ButtonSelect), rows && c.request == rt::RequestSelect);
      EXPECT_EQ(list->enabled(List::ButtonChange), rows);
      // Visibility follows the request alone: an empty picker still shows Select, though disabled.
      EXPECT_EQ(list->visibleButton(List::ButtonSelect), c.request == rt::RequestSelect);
    }
  }
}

TEST_F(SmallTables, TheCategoryPickerOpensOnTheCallersCategoryAndEnterSelects) {
  for (auto [id, name] : {std::pair{1, "Blues"}, {2, "Jazz"}, {3, "Pop"}, {4, "Rock"}}) other->addCategory(id, name);
  // The picker takes its starting row from the buffer, so loading number 3 opens it on Pop and not
  // on Blues, the first name.
  loadCategory(3);
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    EXPECT_EQ(w->windowTitle(), "Categories");
    EXPECT_TRUE(w->findChild<QPushButton*>("Select")->isDefault());
    QTableView* t = w->table();
    EXPECT_EQ(t->model()->index(t->currentIndex().row(), 0).data().toString(), "Pop");
    // Down goes from Pop to Rock, and Return presses the default button Select, which leaves
    // category 4 in the buffer.
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
  });
  rt::Procedures::call("BrowseCategories");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(CAT().Category.text(), "Rock");
  EXPECT_EQ(CAT().CategoryID, 4);
}

TEST_F(SmallTables, TheMediaPickerStartsAtTheCallersMediumAndExitAnswersCancelled) {
  for (const char* m : {"CD", "DVD", "LP", "Tape"}) other->addMedium(m);
  MED().clear();
  // The caller gives just a name in a cleared buffer, with no record loaded, and the picker places
  // itself by that name.
  MED().Media = "LP";
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    EXPECT_EQ(w->windowTitle(), "Browse Media Formats");
    EXPECT_EQ(selected(w->list()), "LP");
    EXPECT_EQ(w->findChild<QPushButton*>("Close")->text(), "E&xit");
    rt::test::click(w, "Close");
  });
  rt::Procedures::call("BrowseMedia");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(MED().Media.text(), "LP");
}

TEST_F(SmallTables, AddingAndRenamingThroughTheListsFindTheRecordAgain) {
  other->addCategory(1, "Pop");
  other->addMedium("CD");
  other->addMedium("LP");
  other->addSong(1, "LP", 0);
  other->addSong(2, "CD", 0);

  auto categories = openList(BrowseCategoriesDefinition());
  rt::test::onNextModal([](QDialog* d) {
    QTest::keyClicks(entry(d, "CAT:Category"), "Blues");
    rt::test::click(d, "OK");
  });
  // press() returns once the form has closed. Blues sorts before Pop, so the new row comes in at
  // the top and the list must find it by its record, not by the old position.
  categories->press(List::ButtonInsert);
  EXPECT_EQ(shown(*categories), QStringList({"Blues", "Pop"}));
  EXPECT_EQ(selected(*categories), "Blues");

  auto media = openList(BrowseMediaDefinition());
  selectRow(*media, "LP");
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Changing Media Format");
    QLineEdit* e = entry(d, "MED:Media");
    EXPECT_EQ(e->text(), "LP");
    rt::test::type(d, "MED:Media", "Vinyl");
    rt::test::click(d, "OK");
  });
  media->press(List::ButtonChange);
  EXPECT_EQ(shown(*media), QStringList({"CD", "Vinyl"}));
  EXPECT_EQ(selected(*media), "Vinyl");
  // Song 1 was stored with LP and follows the rename to Vinyl; song 2 keeps CD.
  EXPECT_EQ(other->songMedia(), QStringList({"Vinyl", "CD"}));
}

// Rock is used by an album and LP by a song, so both deletes are refused. Each is the second row
// of its list, so a selection that fell back to the first row would be noticed.
TEST_F(SmallTables, ACategoryOrMediumInUseStaysInItsListWhenItsDeleteIsRefused) {
  other->addCategory(1, "Pop");
  other->addCategory(2, "Rock");
  other->addAlbum(1, 2);
  other->addMedium("CD");
  other->addMedium("LP");
  other->addSong(1, "LP", 0);
  struct Case {
    std::function<BrowseDefinition()> definition;
    const char* row;
    QStringList rows;
  } const cases[] = {{BrowseCategoriesDefinition, "Rock", {"Pop", "Rock"}}, {BrowseMediaDefinition, "LP", {"CD", "LP"}}};
  for (const Case& c : cases) {
    auto list = openList(c.definition());
    selectRow(*list, c.row);
    // Each delete uses up three answers; done() after the loop holds if both lists asked for
    // theirs, six together.
    prompts.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonNo);
    list->key(rt::key::Delete);
    EXPECT_EQ(shown(*list), c.rows);
    EXPECT_EQ(selected(*list), c.row);
  }
  EXPECT_TRUE(prompts.done());
}

// The locator selects the first name that starts with its text: B gives Bach, Be gives Beatles
// ahead of Bee Gees, and Backspace returns to B and Bach. Bad then passes Bach for Bad Company.
// The steps share one list, so each starts from the locator the step before left.
TEST_F(SmallTables, TypingInTheArtistListLocatesAndScrollingEmptiesTheLocator) {
  for (const char* a : {"Abba", "Bach", "Bad Company", "Beatles", "Bee Gees", "Cream"}) other->addArtist(a);
  auto list = openList(BrowseArtistsDefinition());
  struct Step {
    int code;
    const char* text;
    const char* locator;
    const char* selected;
  } const steps[] = {
      {'B', "B", "B", "Bach"},
      {'E', "e", "Be", "Beatles"},
      {rt::key::Backspace, "\b", "B", "Bach"},
      {'A', "a", "Ba", "Bach"},
      {'D', "d", "Bad", "Bad Company"},
  };
  for (const Step& s : steps) {
    list->key(s.code, QString::fromLatin1(s.text));
    EXPECT_EQ(list->locatorText(), s.locator);
    EXPECT_EQ(selected(*list), s.selected) << s.locator;
  }
  list->scroll(List::LineUp);
  EXPECT_EQ(list->locatorText(), "");
}

TEST_F(SmallTables, TheFrameOffersItsBrowseCommandsForTheSmallTables) {
  for (const char* procedure : {"BrowseCategories", "BrowseMedia", "BrowseArtists"}) {
    // Without this flag a command absent from the table would pass unnoticed. An entry may have no
    // procedure, so the null check comes before the comparison.
    bool found = false;
    for (const FrameCommand& c : FrameCommandTable())
      if (c.procedure && QLatin1String(c.procedure) == QLatin1String(procedure)) {
        found = true;
        EXPECT_TRUE(FrameCommandAvailable(c)) << procedure;
      }
    EXPECT_TRUE(found) << procedure;
  }
}

// A form whose definition names a field no table declares does not open, nor does a window that binds an
// entry under a name the form does not define: either would show nothing and keep nothing typed into it.
TEST_F(SmallTables, AFormOrItsWindowNamingAnUndeclaredFieldOrControlDoesNotOpen) {
  FormDefinition d;
  d.procedure = QStringLiteral("TestAlbumForm");
  d.table = &Album;
  d.controls = {{QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Artst"), QStringLiteral("@s50"), {}}};
  EXPECT_THROW(RecordForm(d, rt::RequestChange), rt::UnknownName);
  // The field is put right on the next line, so this undeclared key is the one cause left for the
  // second throw.
  d.uniqueKeys = {{QStringLiteral("ALB:KeyAlbums"), {}}};
  d.controls.front().field = QStringLiteral("ALB:Artist");
  EXPECT_THROW(RecordForm(d, rt::RequestChange), rt::UnknownName);

  // Without the key the definition is valid and the form can be built. The window then takes
  // ALB:Artist, which the form defines, and refuses ALB:Album, which it does not.
  d.uniqueKeys.clear();
  rt::RequestCode() = rt::RequestChange;
  RecordFormWindow w(d.procedure, [&](int r) { return std::make_unique<RecordForm>(d, r); });
  EXPECT_NO_THROW(w.entry(QStringLiteral("ALB:Artist"), 40, 4, 150, 12));
  EXPECT_THROW(w.entry(QStringLiteral("ALB:Album"), 40, 20, 150, 12), rt::UnknownName);
}

// An album artist that must name a known artist: leaving the entry with a new name asks whether to add it
// (No returns to the entry, the name kept); OK and Cancel, clicked, which take the focus first, ask nothing,
// and a stored name is never cleared.
TEST_F(SmallTables, AMustValidateEntryOffersToAddAnUnknownNameAndNeverClearsIt) {
  other->addArtist("Cream");
  FormDefinition d;
  d.procedure = QStringLiteral("TestAlbumForm");
  d.table = &Album;
  d.identifierKey = QStringLiteral("ALB:KeyAlbumID");
  d.uniqueKeys = {{QStringLiteral("ALB:KeyAlbumID"), {}}};
  d.controls = {{QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Artist"), QStringLiteral("@s50"), {}},
                {QStringLiteral("ALB:Album"), QStringLiteral("ALB:Album"), QStringLiteral("@s50"), {}}};
  // Each run builds a new window over the same definition and hands `act` the open dialog with the
  // artist entry focused. The prompts are shared, so their count adds up over both runs.
  auto run = [&](int request, const std::function<void(QDialog*, QLineEdit*)>& act) {
    rt::RequestCode() = request;
    RecordFormWindow w(d.procedure, [&](int r) { return std::make_unique<RecordForm>(d, r); });
    w.entry(QStringLiteral("ALB:Artist"), 40, 4, 150, 12);
    w.entry(QStringLiteral("ALB:Album"), 40, 20, 150, 12);
    w.okButton(40, 40, 45, 14);
    w.cancelButton(90, 40, 45, 14);
    w.completeFrom(QStringLiteral("ALB:Artist"), Artists, QStringLiteral("ART:K_Artist"), QStringLiteral("ART:Artist"),
                   true);
    rt::test::onNextModal([&](QDialog* dialog) {
      EXPECT_TRUE(rt::test::activate(dialog));
      QLineEdit* artist = entry(dialog, "ALB:Artist");
      ASSERT_TRUE(artist->hasFocus());
      act(dialog, artist);
    });
    return w.runForm();
  };

  ALB().clear();
  EXPECT_EQ(run(rt::RequestInsert,
                [&](QDialog* dialog, QLineEdit* artist) {
                  QTest::keyClicks(artist, "Zappa");
                  prompts.answer(rt::ButtonNo);
                  QTest::keyClick(artist, Qt::Key_Tab);
                  EXPECT_EQ(prompts.captions(), QStringList({"Not in the list"}));
                  EXPECT_EQ(artist->text(), "Zappa");
                  // The focus may come back after the key event has ended, so it is waited for.
                  ASSERT_TRUE(rt::test::waitUntil([&] { return artist->hasFocus(); }));
                  prompts.answer(rt::ButtonYes);
                  QTest::keyClick(artist, Qt::Key_Tab);
                  EXPECT_TRUE(entry(dialog, "ALB:Album")->hasFocus());
                  // setFocus() without a Tab does not select the text, so the keys append and make
                  // Zappa Band, another unknown name. The click on OK stores it unasked, which is
                  // why the artist list gains Zappa but not Zappa Band.
                  artist->setFocus();
                  QTest::keyClicks(artist, " Band");
                  rt::test::click(dialog, QStringLiteral("OK"));
                }),
            rt::ResponseCompleted);
  EXPECT_EQ(other->values(other->albums, AlbumRecord::KeyAlbumID, "Artist"), QStringList({"Zappa Band"}));
  EXPECT_EQ(other->artistNames(), QStringList({"Cream", "Zappa"}));
  EXPECT_EQ(prompts.shown().size(), 2u);

  // Changing the album: leaving the stored name as it is asks nothing; Cancel neither.
  Album.watch();
  ALB().AlbumID = 1;
  ASSERT_TRUE(Album.get(ALB(), AlbumRecord::KeyAlbumID));
  EXPECT_EQ(run(rt::RequestChange,
                [&](QDialog* dialog, QLineEdit* artist) {
                  QTest::keyClick(artist, Qt::Key_Tab);
                  EXPECT_EQ(artist->text(), "Zappa Band");
                  artist->setFocus();
                  // The x makes the name a changed, unknown one, so the click on Cancel has a
                  // question to hold back.
                  QTest::keyClicks(artist, "x");
                  rt::test::click(dialog, QStringLiteral("Cancel"));
                }),
            rt::ResponseCancelled);
  EXPECT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(other->values(other->albums, AlbumRecord::KeyAlbumID, "Artist"), QStringList({"Zappa Band"}));
}
