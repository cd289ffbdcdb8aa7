// The album form: copy and insert, its field checks, the name swaps, re-assigning songs, and a new album
// given up after songs were put on it.
#include <algorithm>
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include "catalogue/AlbumForm.h"
#include "catalogue/BrowseAlbums.h"
#include "foundation/BrowseWindow.h"
#include "catalogue/SongFields.h"
#include "catalogue/UpdateAlbum.h"
#include "catalogue/tests/AlbumSongsFixture.h"
#include "catalogue/tests/SongListSource.h"
#include "foundation/CallerContext.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/devices/ScriptedDesktop.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/StepClock.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

using namespace tvp;
using namespace tvp::test;

namespace {

class AlbumFormTest : public AlbumSongsTest {
 protected:
  void SetUp() override {
    AlbumSongsTest::SetUp();
    other->addMedium("CD");
    other->addMedium("LP");
    other->addCategory(1, "Rock");
    other->addCategory(2, "Jazz");
  }

  static AlbumRecord storedAlbum(qint32 id) {
    AlbumRecord a(Album);
    a.AlbumID = id;
    EXPECT_TRUE(Album.get(a, AlbumRecord::KeyAlbumID));
    return a;
  }
  static qint32 albumOf(qint32 song) {
    TunavistRecord s(Tunavist);
    s.ID = song;
    EXPECT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
    return s.AlbumID;
  }
  static void addLooseSong(qint32 id, const QString& media, const QString& fileNumber) {
    tvp::test::addSong({.id = id, .title = QStringLiteral("Loose %1").arg(id), .media = media, .fileNumber = fileNumber});
  }
};

QLineEdit* entryOf(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QString::fromLatin1(name)); }

}  // namespace

TEST_F(AlbumFormTest, ACopyIsMarkedDatedThisYearWithoutCDIdentityAndCancelRemovesIt) {
  const struct {
    const char* name;
    QString title;  // in the buffer when the form is called; blank: a plain insert
    QString shown;
  } cases[] = {
      {"copy", "Abbey Road", "Abbey Road - Copy"},
      {"copy of a long title", QString(46, QLatin1Char('x')), QString(46, QLatin1Char('x')) + " - C"},
      {"plain insert", "", ""},
  };
  const int year = rt::yearOf(rt::today());
  AppSettings.DateFormat = QStringLiteral("d2");
  for (const auto& c : cases) {
    fill();
    ALB().CDIdentifier = "0312345";
    ALB().Album = c.title;
    if (c.title.isEmpty()) ALB().clear();
    rt::RequestCode() = rt::RequestInsert;
    rt::test::onNextModal([&](QDialog* d) {
      auto* w = static_cast<UpdateAlbumWindow*>(d);
      EXPECT_EQ(w->windowTitle(), "Adding an Album Record") << c.name;
      EXPECT_EQ(entryOf(d, "ALB:Album")->text(), c.shown) << c.name;
      EXPECT_EQ(ALB().AlbumID, kOtherAlbum + 1) << c.name << ": pre-added under the next number";
      EXPECT_TRUE(ALB().CDIdentifier.isBlank()) << c.name;
      EXPECT_EQ(ALB().ReleaseDate, year) << c.name;
      EXPECT_EQ(entryOf(d, "ALB:ReleaseDate")->text(), QString::number(year)) << c.name << ": the year, not a day";
      EXPECT_EQ(ALB().Media.text(), "CD") << c.name << ": the copy's medium, or the first one";
      EXPECT_TRUE(w->songs().list().rows().empty()) << c.name;
      for (const char* b : {"Copy", "Change", "Delete"})
        EXPECT_FALSE(d->findChild<QPushButton*>(b)->isEnabled()) << c.name << " " << b;
      EXPECT_TRUE(d->findChild<QPushButton*>("Insert")->isEnabled()) << c.name;
      EXPECT_EQ(Album.records(), 3) << c.name;
      rt::test::click(d, "Cancel");
    });
    rt::Procedures::call("UpdateAlbum");
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << c.name;
    EXPECT_EQ(Album.records(), 2) << c.name << ": the pre-added album is gone again";
    EXPECT_EQ(layout(), QStringList({"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22",
                                     "2/3:23"}))
        << c.name << ": the copied album's songs are not copied";
  }
}

TEST_F(AlbumFormTest, FieldChecksRefuseAtOkAndTheAlbumIsStoredOnlyWhenAllPass) {
  const struct {
    const char* name;
    std::function<void(AlbumForm&)> edit;
    const char* message;  // none: stored
    std::function<void(const AlbumRecord&)> check;
  } cases[] = {
      {"media not in the table", [](AlbumForm&) { ALB().Media = QString(); },
       "The value for Media must be found in the Media file.", {}},
      {"media in another case", [](AlbumForm&) { ALB().Media = "lp"; }, nullptr,
       [](const AlbumRecord& a) { EXPECT_EQ(a.Media.text(), "LP"); }},
      {"category by name", [](AlbumForm& f) { f.setCategoryText("jazz"); }, nullptr,
       [](const AlbumRecord& a) { EXPECT_EQ(a.CategoryID, 2); }},
      {"category cleared", [](AlbumForm& f) { f.setCategoryText(""); }, nullptr,
       [](const AlbumRecord& a) { EXPECT_EQ(a.CategoryID, 0); }},
      {"category unknown: refused, and the user told", [](AlbumForm& f) { f.setCategoryText("Polka"); },
       "\"Polka\" is not in the category list.\n\nChoose a category from the list. A new category is added in the "
       "Categories list.",
       {}},
      {"rating above 10", [](AlbumForm&) { ALB().Rating = 11; }, "The value of Rating must be between 0 and 10.", {}},
      {"title and artist of another album", [](AlbumForm&) { ALB().Album = "Revolver"; },
       "Adding this record creates a duplicate entry for the key: Album", {}},
  };
  for (const auto& c : cases) {
    fill();
    stored.CategoryID = 1;
    ASSERT_TRUE(Album.put(stored));
    ALB().clear();
    ALB().AlbumID = kAlbum;
    load(ALB(), AlbumRecord::KeyAlbumID);
    prompts.allowUnexpected();
    const size_t before = prompts.shown().size();
    AlbumForm form(rt::RequestChange);
    bool closed = false;
    QObject::connect(&form, &RecordForm::closeRequested, [&] { closed = true; });
    ASSERT_TRUE(form.open()) << c.name;
    ASSERT_TRUE(form.windowOpened()) << c.name;
    EXPECT_EQ(form.media(), QStringList({"CD", "LP"})) << c.name;
    EXPECT_EQ(form.categoryText(), "Rock") << c.name;
    c.edit(form);
    form.ok();
    EXPECT_EQ(closed, c.message == nullptr) << c.name;
    const QString shown = prompts.shown().size() > before ? prompts.shown().back().text : QString();
    EXPECT_EQ(shown, c.message ? QString::fromLatin1(c.message) : QString()) << c.name;
    if (c.check) c.check(storedAlbum(kAlbum));
    form.close();
  }
}

TEST_F(AlbumFormTest, ASoundFileThatCannotBeOpenedIsReportedAndNotHandedOn) {
  rt::test::ScriptedDesktop desktop;
  sandbox.writeFile("run.sh", "#!/bin/sh\n");
  QFile::setPermissions(sandbox.path("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  AlbumForm form(rt::RequestChange);
  const struct {
    const char* file;
    const char* refusal;
  } cases[] = {{"run.sh", "is a program"}, {"missing.wav", "does not exist"}};
  for (const auto& c : cases) {
    ALB().AssociatedWAVFile = c.file;
    prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
    form.OpenSoundFile();
    form.PlayWithPlayer();
    ASSERT_GE(prompts.shown().size(), 2u) << c.file;
    for (size_t i = prompts.shown().size() - 2; i < prompts.shown().size(); ++i)
      EXPECT_TRUE(prompts.shown()[i].text.contains(QLatin1String(c.refusal))) << prompts.shown()[i].text.toStdString();
  }
  EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(AlbumFormTest, TheNameButtonsTurnTheArtistsNameAndSwapArtistAndTitle) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"Beatles, The", "The Beatles"},
      {"The Beatles", "Beatles, The"},
      {"John Smith", "Smith, John"},
      {"Prince", "Prince"},  // one word has no order to turn
  };
  AlbumForm form(rt::RequestChange);
  for (const auto& c : cases) {
    ALB().Artist = c.before;
    form.SwapArtistName();
    EXPECT_EQ(ALB().Artist.text(), c.after) << c.before;
  }
  ALB().Artist = "Beatles";
  form.SwapArtistAndTitle();
  EXPECT_EQ(ALB().Artist.text(), "Abbey Road");
  EXPECT_EQ(ALB().Album.text(), "Beatles");
}

TEST_F(AlbumFormTest, ReassignTakesEverySongOfTheFileNumberAndMediaWhateverTheirCase) {
  addLooseSong(40, "CD", "A12");
  addLooseSong(41, "cd", "a12");
  addLooseSong(42, "CD", "A13");
  addLooseSong(43, "LP", "A12");
  ALB().FileNumber = "A12";
  AlbumForm form(rt::RequestChange);

  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  form.ReassignSongs();
  EXPECT_EQ(prompts.shown()[0].caption, "Assign Songs To Album");
  EXPECT_EQ(prompts.shown()[0].text,
            "Do you want to assign all songs with file number \"A12\" and media type \"CD\" to this album?");
  EXPECT_EQ(prompts.shown()[1].caption, "Process complete.");
  EXPECT_EQ(prompts.shown()[1].text, "2 songs assigned.");
  EXPECT_EQ(albumOf(40), kAlbum);
  EXPECT_EQ(albumOf(41), kAlbum);
  EXPECT_EQ(albumOf(42), 0);
  EXPECT_EQ(albumOf(43), 0);

  ALB().FileNumber = "B1";
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  form.ReassignSongs();
  EXPECT_EQ(prompts.shown().back().caption, "Process failed.");
  EXPECT_EQ(prompts.shown().back().text, "No songs with that file number were found.");

  // No, or a blank file number: one song through the picker; a picker closed on nothing assigns nothing.
  // Static: the picker stays registered after the test.
  static qint32 picked;
  static std::vector<int> requests;
  picked = 42;
  requests.clear();
  rt::Procedures::add(QStringLiteral("SelectFileNumber"), [](rt::Invocation) {
    requests.push_back(rt::RequestCode());
    TUN().clear();
    TUN().ID = picked;
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  prompts.answer(rt::ButtonNo);
  form.ReassignSongs();
  EXPECT_EQ(albumOf(42), kAlbum);
  ALB().FileNumber = QString();
  picked = 0;
  const size_t shown = prompts.shown().size();
  form.ReassignSongs();
  EXPECT_EQ(prompts.shown().size(), shown) << "a blank file number goes straight to the picker";
  EXPECT_EQ(requests, std::vector<int>({rt::RequestSelect, rt::RequestSelect}));
  EXPECT_EQ(albumOf(43), 0);
  EXPECT_EQ(albumOf(31), kOtherAlbum);
}

// The questions of the Songs tab that offer Cancel, in the program's own question window: Cascade's
// "&Single Artist|&Compilation|Cancel" and Re-assign's Yes, No and Cancel. Escape, or the question's close
// box as the window manager closes it (Alt+F4), answers Cancel: no song or album is written, and the form
// stays open on its songs.
TEST_F(AlbumFormTest, EscapeOrTheCloseBoxOnTheSongsTabsQuestionsChangesNothing) {
  addLooseSong(41, "CD", "F7");  // Re-assign's Yes would take it
  ALB().clear();
  ALB().AlbumID = kAlbum;
  load(ALB(), AlbumRecord::KeyAlbumID);
  rt::RequestCode() = rt::RequestChange;
  prompts.useSystemQuestions();
  const QStringList songs = rt::test::storedRows(Tunavist), albums = rt::test::storedRows(Album);
  rt::test::onNextModal([&](QDialog* d) {
    rt::test::chooseTab(d, "Songs");
    for (const char* button : {"Cascade", "Reassign"})
      for (const bool escape : {true, false}) {
        SCOPED_TRACE(std::string(button) + (escape ? ", Escape" : ", the close box"));
        bool closed = false;
        rt::test::onNextModal([&](QDialog* question) {
          if (escape) {
            // The user reads the question before answering it: the key comes after a pause.
            QTest::qWait(rt::TypeAheadGuard::kPause + 50);
            rt::test::press(question, Qt::Key_Escape);
          } else {
            rt::test::closeBox(question);
          }
          closed = rt::test::waitUntil([question] { return !question->isVisible(); }, 1000);
          if (!closed)
            for (QPushButton* b : question->findChildren<QPushButton*>())
              if (b->text() == QLatin1String("Cancel")) rt::test::clickOn(b);
        });
        rt::test::click(d, button);
        EXPECT_TRUE(closed) << "the question answered";
        EXPECT_TRUE(rt::test::rowChanges(songs, rt::test::storedRows(Tunavist)).isEmpty());
        EXPECT_TRUE(rt::test::rowChanges(albums, rt::test::storedRows(Album)).isEmpty());
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->findChild<QTableView*>("Songs")->isVisible());
      }
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("UpdateAlbum");
  EXPECT_EQ(prompts.captions(), QStringList({"Cascade Album Changes to Songs", "Cascade Album Changes to Songs",
                                             "Assign Songs To Album", "Assign Songs To Album"}));
  EXPECT_EQ(albumOf(41), 0);
  EXPECT_TRUE(rt::test::rowChanges(songs, rt::test::storedRows(Tunavist)).isEmpty());
}

// Another station edits a song while this one assigns it to the album, whichever comes first: the later
// writer is told, and neither the assignment nor the edit is lost.
TEST_F(AlbumFormTest, ReassignAndAnotherStationsEditOfTheSameSongOverwriteNothing) {
  // Static: the picker stays registered after the test.
  static qint32 picked;
  static std::function<void()> whilePicking;
  rt::Procedures::add(QStringLiteral("SelectFileNumber"), [](rt::Invocation) {
    if (whilePicking) whilePicking();
    TUN().clear();
    TUN().ID = picked;
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  auto title = [](qint32 id) {
    TunavistRecord s(Tunavist);
    s.ID = id;
    EXPECT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
    return s.Title.text();
  };
  AlbumForm form(rt::RequestChange);
  const struct {
    const char* how;
    int answer;  // to "Assign Songs To Album"
  } ways[] = {{"through the picker", rt::ButtonNo}, {"by file number", rt::ButtonYes}};
  qint32 id = 60;
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    // The other station's song form holds the song while it is assigned here: its save is refused.
    ++id;
    addLooseSong(id, "CD", QStringLiteral("F%1").arg(id));
    ALB().FileNumber = QStringLiteral("F%1").arg(id);
    picked = id;
    whilePicking = {};
    TunavistRecord theirs(other->songs);
    theirs.ID = id;
    other->songs.watch();
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    theirs.Title = "Edited there";
    prompts.answer(w.answer);
    if (w.answer == rt::ButtonYes) prompts.answer(rt::ButtonOk);
    form.ReassignSongs();
    EXPECT_FALSE(other->songs.put(theirs));
    EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);
    EXPECT_EQ(albumOf(id), kAlbum);
    EXPECT_EQ(title(id), QStringLiteral("Loose %1").arg(id));
  }

  // The other station stores its edit while the picker is up here: the assignment keeps it.
  ++id;
  addLooseSong(id, "CD", "F99");
  ALB().FileNumber = QString();
  picked = id;
  whilePicking = [this, id] {
    TunavistRecord theirs(other->songs);
    theirs.ID = id;
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    theirs.Title = "Stored there";
    ASSERT_TRUE(other->songs.put(theirs));
  };
  form.ReassignSongs();
  whilePicking = {};
  EXPECT_EQ(albumOf(id), kAlbum);
  EXPECT_EQ(title(id), "Stored there");
}

namespace {

// The middle of the first row that shows the text in one of its columns; null (and the test failed) when
// none does.
QPoint rowShowing(QTableView* table, const QString& text) {
  for (int row = 0; row < table->model()->rowCount(); ++row)
    for (int column = 0; column < table->model()->columnCount(); ++column)
      if (table->model()->index(row, column).data().toString().trimmed() == text)
        return table->visualRect(table->model()->index(row, 0)).center();
  ADD_FAILURE() << "no row shows " << text.toStdString();
  return {};
}

// A stored row (rt::test::storedRows) without the columns named.
QString withoutColumns(QString row, const QStringList& names) {
  QStringList columns = row.split(QLatin1Char('|'));
  columns.removeIf([&](const QString& c) { return names.contains(c.section(QLatin1Char(':'), 0, 0)); });
  return columns.join(QLatin1Char('|'));
}

void clickAnswer(QDialog* question, QMessageBox::StandardButton answer) {
  auto* box = qobject_cast<QMessageBox*>(question);
  ASSERT_TRUE(box && box->button(answer));
  rt::test::clickOn(box->button(answer));
}

}  // namespace

// Re-assign Songs by hand, as a user reaches it: the album list's Change, the form's Songs tab with a song
// of the album highlighted, Re-assign Songs, No to "Assign Songs To Album" (asked only when the album has a
// file number), and a song of another album picked in the picker by its Select or a double click on its row.
// The song picked, and no other, goes onto the album, whatever the album's songs list reads again as the
// form gets the focus back: its row changes in its album number and version alone, and every other row is
// as it was, its version with it, also after the album's OK. The picker closed, or the song's write refused
// (another station holds the songs file), leaves every song where it was.
TEST_F(AlbumFormTest, ReassignThroughThePickerWritesTheSongPickedAndNoOther) {
  enum class Pick { Select, DoubleClick, Close };
  const struct {
    const char* name;
    const char* fileNumber;  // the album's
    Pick pick;
    bool locked = false;  // another station holds the songs file as the song is written
  } cases[] = {
      {"No, then Select", "F7", Pick::Select},
      {"No, then a double click on the row", "F7", Pick::DoubleClick},
      {"a blank file number: straight to the picker", "", Pick::Select},
      {"the picker closed", "F7", Pick::Close},
      {"the write refused", "", Pick::Select, true},
  };
  constexpr qint32 kPicked = 41;
  prompts.useSystemQuestions();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    tvp::test::addSong({.id = kPicked, .albumId = kOtherAlbum, .side = 1, .track = 2, .artist = "Beatles",
                        .title = "Octopus's Garden", .album = "Revolver", .media = "CD", .fileNumber = "R8"});
    AlbumRecord album = storedAlbum(kAlbum);
    album.FileNumber = QString::fromLatin1(c.fileNumber);
    ASSERT_TRUE(Album.put(album));
    ALB().clear();
    const size_t shown = prompts.shown().size();
    rt::test::StepClock clock;
    std::unique_ptr<rt::Connection> holder;
    QStringList before, assigned;
    rt::test::onNextModal([&](QDialog* list) {
      QTableView* albums = static_cast<BrowseWindow*>(list)->table();
      rt::test::clickOn(albums->viewport(), rowShowing(albums, "Abbey Road"));
      rt::test::onNextModal([&](QDialog* d) {
        rt::test::chooseTab(d, "Songs");
        QTableView* songs = d->findChild<QTableView*>("Songs");
        rt::test::clickOn(songs->viewport(), rowShowing(songs, "Two"));
        before = rt::test::storedRows(Tunavist);
        if (!QString::fromLatin1(c.fileNumber).isEmpty())
          rt::test::onNextModal([](QDialog* question) { clickAnswer(question, QMessageBox::No); });
        rt::test::onNextModal(
            [&](QDialog* picker) {
              QTableView* t = static_cast<BrowseWindow*>(picker)->table();
              const QPoint row = rowShowing(t, "Octopus's Garden");
              if (c.locked) {
                holder = rt::Connection::open(Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
                ASSERT_TRUE(holder && holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
              }
              if (c.pick == Pick::DoubleClick) {
                rt::test::doubleClickOn(t->viewport(), row);
                return;
              }
              rt::test::clickOn(t->viewport(), row);
              rt::test::click(picker, c.pick == Pick::Close ? "Close" : "Select");
            },
            "SelectFileNumber");
        if (c.locked) rt::test::onNextModal([](QDialog* warning) { clickAnswer(warning, QMessageBox::Ok); });
        rt::test::click(d, "Reassign");
        holder.reset();
        assigned = rt::test::storedRows(Tunavist);
        rt::test::click(d, "OK");
      });
      rt::test::click(list, "Change");
      rt::test::click(list, "Close");
    });
    rt::openWindow<BrowseAlbumsWindow>(rt::Invocation::Called);

    const QStringList changes = rt::test::rowChanges(before, assigned);
    const bool picked = c.pick != Pick::Close && !c.locked;
    EXPECT_EQ(albumOf(kPicked), picked ? kAlbum : kOtherAlbum);
    EXPECT_EQ(albumOf(12), kAlbum);
    if (picked) {
      ASSERT_EQ(changes.size(), 2) << changes.join('\n').toStdString();
      EXPECT_TRUE(changes[0].contains("Octopus's Garden")) << "the song picked is written: " << changes[0].toStdString();
      const QStringList changedColumns{"_version", "AlbumID"};
      EXPECT_EQ(withoutColumns(changes[0].mid(2), changedColumns), withoutColumns(changes[1].mid(2), changedColumns))
          << "only the album number of the song picked";
      EXPECT_TRUE(changes[1].contains(QStringLiteral("|AlbumID:1=%1|").arg(kAlbum))) << changes[1].toStdString();
    } else {
      EXPECT_EQ(changes, QStringList());
    }
    EXPECT_EQ(rt::test::rowChanges(assigned, rt::test::storedRows(Tunavist)), QStringList()) << "the album's OK";
    QStringList asked, expected;
    for (size_t i = shown; i < prompts.shown().size(); ++i) asked << prompts.shown()[i].caption;
    if (!QString::fromLatin1(c.fileNumber).isEmpty()) expected << "Assign Songs To Album";
    if (c.locked) expected << "Transaction Framing Error";
    EXPECT_EQ(asked, expected);
  }
}

TEST_F(AlbumFormTest, ANewAlbumGivenUpWithSongsAsksBeforeItDeletesAnything) {
  fakeSongForm();
  ALB().clear();
  ALB().Album = QString();
  rt::RequestCode() = rt::RequestInsert;
  qint32 added = 0;
  rt::test::onNextModal([&](QDialog* d) {
    auto* w = static_cast<UpdateAlbumWindow*>(d);
    added = ALB().AlbumID;
    w->songs().list().press(PageLoadedBrowse::ButtonInsert);
    ASSERT_EQ(layout(added).size(), 1);
    prompts.answer(rt::ButtonNo);
    rt::test::click(d, "Cancel");
    EXPECT_TRUE(d->isVisible()) << "No keeps the album and its window";
    EXPECT_EQ(layout(added).size(), 1);
    prompts.answer(rt::ButtonYes);
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("UpdateAlbum");
  EXPECT_EQ(prompts.captions(), QStringList({"Songs on the New Album", "Songs on the New Album"}));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_TRUE(layout(added).isEmpty());
  EXPECT_EQ(Album.records(), 2);
  EXPECT_EQ(layout(kOtherAlbum), QStringList({"1/1:31"}));
}

TEST_F(AlbumFormTest, TheSongsTabAddsThroughTheSongFormAndTakesDroppedSongs) {
  ALB().clear();
  ALB().AlbumID = kAlbum;
  load(ALB(), AlbumRecord::KeyAlbumID);
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal([&](QDialog* d) {
    auto* w = static_cast<UpdateAlbumWindow*>(d);
    EXPECT_EQ(d->windowTitle(), "Changing an Album Record");
    rt::test::chooseTab(d, "Songs");
    selectSong(w->songs().list(), 13);
    rt::test::onNextModal(
        [](QDialog* song) {
          EXPECT_EQ(SongAlbumContext(), AlbumSong);
          EXPECT_FALSE(song->findChild<QLineEdit*>("TUN:Album")->isEnabled()) << "the album is the form's";
          rt::test::type(song, "TUN:Title", "Her Majesty");
          rt::test::click(song, "OK");
        },
        "UpdateSong");
    rt::test::click(d, "Insert");
    EXPECT_EQ(layout(), QStringList({"1/1:11", "1/2:12", "1/3:13", "1/4:32", "1/5:14", "1/6:15", "1/7:16", "2/1:21",
                                     "2/2:22", "2/3:23"}));

    QMimeData data;
    data.setData(dragMimeType(SongsDragId), "31");
    EXPECT_TRUE(rt::test::dropOn(d->findChild<QTableView*>("Songs")->viewport(), data));
    EXPECT_EQ(layout().mid(0, 3), QStringList({"1/1:11", "1/1:33", "1/2:12"})) << "a copy of the dropped song";

    // The first song of the album, wherever the drop left the page.
    w->songs().list().scroll(PageLoadedBrowse::Top);
    w->songs().list().select(1);
    const qint32 copied = selectedSong(w->songs().list()).toInt();
    const QStringList before = layout();
    QString copiedTitle;
    rt::test::onNextModal(
        [&](QDialog* song) {
          copiedTitle = song->findChild<QLineEdit*>("TUN:Title")->text();
          rt::test::click(song, "OK");
        },
        "UpdateSong");
    rt::test::click(d, "Copy");
    TunavistRecord source(Tunavist), copy(Tunavist);
    source.ID = copied;
    copy.ID = 34;
    ASSERT_TRUE(Tunavist.get(source, TunavistRecord::KeyID));
    ASSERT_TRUE(Tunavist.get(copy, TunavistRecord::KeyID)) << "the copy is a new song";
    EXPECT_EQ(copy.Title.text(), source.Title.text());
    EXPECT_EQ(copiedTitle, source.Title.text()) << "the form opened on the copied song's texts";
    int highest = 0;
    for (const QString& song : before)  // "side/track:id"
      if (song.section('/', 0, 0).toInt() == copy.Side) highest = std::max(highest, song.section('/', 1).section(':', 0, 0).toInt());
    EXPECT_EQ(copy.TrackNumber, highest + 1) << "the copy takes its side's next track";
    QStringList after = layout();
    after.removeIf([](const QString& song) { return song.endsWith(":34"); });
    EXPECT_EQ(after, before) << "no song was moved in after the copied one";
    rt::test::click(d, "OK");
  });
  rt::Procedures::call("UpdateAlbum");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  TunavistRecord added(Tunavist);
  added.ID = 32;
  ASSERT_TRUE(Tunavist.get(added, TunavistRecord::KeyID));
  EXPECT_EQ(added.Title.text(), "Her Majesty");
  EXPECT_EQ(added.Album.text(), "Abbey Road");
  EXPECT_EQ(added.FileNumber.text(), "F7");
  EXPECT_EQ(layout(kOtherAlbum), QStringList({"1/1:31"}));
  EXPECT_EQ(titles().filter("Taxman").size(), 1);
}

// The keyboard user moves through the form as through any other: Ctrl+Tab leaves the songs list for the
// next tab, and an Alt+letter that no prompt carries neither types into the artist nor starts its check.
TEST_F(AlbumFormTest, CtrlTabLeavesTheSongsListAndAnAltLetterWithoutAPromptChangesNothing) {
  ALB().clear();
  ALB().AlbumID = kAlbum;
  load(ALB(), AlbumRecord::KeyAlbumID);
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal([&](QDialog* d) {
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QLineEdit* artist = entryOf(d, "ALB:Artist");
    ASSERT_TRUE(artist->hasFocus());
    const QString name = artist->text();
    for (Qt::Key letter : {Qt::Key_W, Qt::Key_Q, Qt::Key_9}) QTest::keyClick(d->windowHandle(), letter, Qt::AltModifier);
    EXPECT_EQ(artist->text(), name);
    EXPECT_TRUE(artist->hasFocus());

    auto* sheet = d->findChild<QTabWidget*>("Sheet");
    QTest::keyClick(d->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(sheet->tabText(sheet->currentIndex()), "Songs");
    QTableView* songs = d->findChild<QTableView*>("Songs");
    songs->setFocus();
    const int row = songs->currentIndex().row();
    QTest::keyClick(d->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet->tabText(sheet->currentIndex()), "Notes") << "Ctrl+Tab moves on from the songs list";
    QTest::keyClick(d->windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet->tabText(sheet->currentIndex()), "Songs");
    songs->setFocus();
    QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
    EXPECT_FALSE(songs->hasFocus()) << "Tab leaves the list";
    EXPECT_EQ(songs->currentIndex().row(), row) << "and moves no cell";
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("UpdateAlbum");
  EXPECT_TRUE(prompts.shown().empty());
}

// The album deleted while its form is open, from another window of this station or by another station:
// OK says so once and the form closes, whether or not anything was edited; nothing is stored again.
TEST_F(AlbumFormTest, OkOnAnAlbumDeletedMeanwhileSaysSoOnceAndClosesTheForm) {
  const struct {
    const char* name;
    bool elsewhere;  // deleted by another station
    bool edited;
  } cases[] = {
      {"deleted here, edited", false, true},
      {"deleted here, not edited", false, false},
      {"deleted by another station, edited", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    ALB().clear();
    ALB().AlbumID = kAlbum;
    load(ALB(), AlbumRecord::KeyAlbumID);
    rt::RequestCode() = rt::RequestChange;
    const size_t before = prompts.shown().size();
    prompts.answer(rt::ButtonOk);
    bool closed = false;
    rt::test::onNextModal([&](QDialog* d) {
      if (c.edited) rt::test::type(d, "ALB:Album", "Another Title");
      rt::Table& albums = c.elsewhere ? other->albums : Album;
      AlbumRecord gone(albums);
      gone.AlbumID = kAlbum;
      ASSERT_TRUE(albums.get(gone, AlbumRecord::KeyAlbumID));
      ASSERT_TRUE(albums.remove(gone));
      rt::test::click(d, "OK");
      closed = !d->isVisible();
      if (!closed) rt::test::click(d, "Cancel");
    });
    rt::Procedures::call("UpdateAlbum");
    EXPECT_TRUE(closed) << "the form gives the way back";
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().back().caption, "Record Was Not Updated");
    EXPECT_EQ(prompts.shown().back().text,
              "This record was deleted by another window or station, so the changes made to it cannot be saved.  "
              "Returning to previous window.");
    AlbumRecord a(Album);
    a.AlbumID = kAlbum;
    EXPECT_FALSE(Album.get(a, AlbumRecord::KeyAlbumID)) << "not stored again";
    // The refused write's error is not kept for whatever this window or thread warns of next.
    rt::fail(rt::err::NotOpen, QStringLiteral("SONGS"));
    prompts.answer(rt::ButtonOk);
    StandardWarning(Warning::RecordRetrievalError, QStringLiteral("Songs"));
    EXPECT_TRUE(prompts.shown().back().text.contains("(37)")) << prompts.shown().back().text.toStdString();
  }
}

// A category typed into the combo that is not in the list is refused with a message at OK and stays in
// the combo, also when the window is activated again after the message (as it is when the message closes);
// it is never stored as another category or as none. With no categories at all, the same.
TEST_F(AlbumFormTest, ATypedCategoryNotInTheListIsRefusedAndKeptUntilTheUserChoosesAnother) {
  const struct {
    const char* name;
    bool emptyList;
    const char* typed;
    const char* chosen;  // typed after the refusal; none: Cancel
    qint64 stored;
  } cases[] = {{"listed categories", false, "Polka", "jazz", 2}, {"no categories yet", true, "Rock", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.emptyList)
      for (qint32 id : {1, 2}) {
        CategoriesRecord r;
        r.CategoryID = id;
        ASSERT_TRUE(Categories.get(r, CategoriesRecord::KeyCategoryID));
        ASSERT_TRUE(Categories.remove(r));
      }
    ALB().clear();
    ALB().AlbumID = kAlbum;
    load(ALB(), AlbumRecord::KeyAlbumID);
    const qint64 before = ALB().CategoryID;
    const size_t base = prompts.shown().size();
    rt::RequestCode() = rt::RequestChange;
    rt::test::onNextModal([&](QDialog* d) {
      d->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
      auto* category = d->findChild<QComboBox*>("CAT:Category");
      category->setFocus();
      category->lineEdit()->selectAll();
      QTest::keyClicks(category, QString::fromLatin1(c.typed));
      prompts.answer(rt::ButtonOk);
      rt::test::click(d, QStringLiteral("OK"));
      ASSERT_EQ(prompts.shown().size(), base + 1);
      EXPECT_EQ(prompts.shown().back().caption, "Category not found");
      EXPECT_TRUE(d->isVisible());
      QApplication::setActiveWindow(nullptr);
      QApplication::setActiveWindow(d);
      EXPECT_EQ(category->currentText(), c.typed) << "the typed name stays after the window is activated again";
      prompts.answer(rt::ButtonOk);
      rt::test::click(d, QStringLiteral("OK"));
      EXPECT_TRUE(d->isVisible()) << "still refused";
      EXPECT_EQ(prompts.shown().size(), base + 2);
      if (!c.chosen) {
        rt::test::click(d, QStringLiteral("Cancel"));
        return;
      }
      category->setFocus();
      category->lineEdit()->selectAll();
      QTest::keyClicks(category, QString::fromLatin1(c.chosen));
      rt::test::click(d, QStringLiteral("OK"));
    });
    rt::Procedures::call("UpdateAlbum");
    EXPECT_EQ(storedAlbum(kAlbum).CategoryID, c.chosen ? c.stored : before);
    EXPECT_EQ(Categories.records(), c.emptyList ? 0 : 2) << "the album form adds no category";
  }
}

// Songs dragged by hand from the song list, started on a thread of its own, onto the songs list of the album
// form that the album list called: the song list stays usable while the form is open; a song of another album
// is copied onto this one and stays where it was, a song of this album changes nothing, and a drag of anything
// else is refused.
TEST_F(AlbumFormTest, ASongDraggedFromTheSongListOntoTheSongsTabIsCopiedOntoTheAlbum) {
  SongListSource songs(QStringLiteral("BrowseAlbums"), 10);
  const QStringList before = layout();
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    rt::test::chooseTab(d, QStringLiteral("Songs"));
    QWidget* target = d->findChild<QTableView*>("Songs")->viewport();
    QMimeData text;
    text.setText(QStringLiteral("31"));
    EXPECT_FALSE(rt::test::dropOn(target, text));

    rt::test::dropOn(target, songs.drag(QStringLiteral("Two")));
    EXPECT_EQ(layout(), before) << "a song of this album changes nothing";

    EXPECT_TRUE(rt::test::dropOn(target, songs.drag(QStringLiteral("Taxman"))));
    EXPECT_EQ(titles().count(QStringLiteral("Taxman")), 1) << "a copy on this album";
    QApplication::processEvents();
    auto* list = d->findChild<QTableView*>("Songs");
    EXPECT_EQ(list->model()->index(list->currentIndex().row(), 3).data().toString().trimmed(), "Taxman")
        << "the copy highlighted, though it shares its side and track with the album's first song";
    EXPECT_EQ(d->focusWidget(), list);
    EXPECT_EQ(layout().size(), before.size() + 1);
    EXPECT_EQ(layout(kOtherAlbum), QStringList({"1/1:31"})) << "the dragged song stays on its album";
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("UpdateAlbum");
}

namespace {

// Album 7 of 1969, and songs holding a title and a year of their own: 12 its own year, 13 its own album, the
// rest of album 7 the album's; Taxman (album 8) and two songs of no album, of album 7's medium and file
// number, their own.
void songsWithTitlesAndYearsOfTheirOwn() {
  AlbumRecord album(Album);
  album.AlbumID = kAlbum;
  ASSERT_TRUE(Album.get(album, AlbumRecord::KeyAlbumID));
  album.ReleaseDate = 1969;
  ASSERT_TRUE(Album.put(album));
  for (const qint32 id : AlbumSongIds(kAlbum, 0)) {
    TunavistRecord s(Tunavist);
    s.ID = id;
    ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
    s.Album = id == 13 ? "Anthology" : "Abbey Road";
    s.ReleaseDate = id == 12 ? 1965 : 1969;
    ASSERT_TRUE(Tunavist.put(s));
  }
  TunavistRecord taxman(Tunavist);
  taxman.ID = 31;
  ASSERT_TRUE(Tunavist.get(taxman, TunavistRecord::KeyID));
  taxman.Album = "Revolver";
  taxman.ReleaseDate = 1966;
  ASSERT_TRUE(Tunavist.put(taxman));
  for (const qint32 id : {40, 41})
    tvp::test::addSong({.id = id, .title = QStringLiteral("Loose %1").arg(id), .album = "Sky Night", .media = "CD",
                        .fileNumber = "F7", .released = 1955});
}

// The song form of the Songs tab, given a title and a year of its own.
std::function<void(QDialog*)> songWithItsOwnYear(const QString& title, const QString& year) {
  return [=](QDialog* song) {
    rt::test::type(song, "TUN:Title", title);
    rt::test::type(song, "TUN:ReleaseDate", year);
    rt::test::click(song, "OK");
  };
}

}  // namespace

// The album's OK stores the album and no song, changed or not, however the songs came onto it: through the
// song form (Add, the Insert key, Copy) with a year of their own, by Re-assign Songs with an album and a year
// of their own, dragged from the song list. Every stored row of the songs, its version with it, is after OK
// as it was just before. A year the date picture cannot read is refused before anything is stored.
TEST_F(AlbumFormTest, OkStoresTheAlbumAndLeavesEverySongAsItHolds) {
  AppSettings.DateFormat = QStringLiteral("d2");
  struct Way {
    const char* name;
    std::function<void(QDialog*, UpdateAlbumWindow*, SongListSource*)> reach;
    bool fromSongList = false;
  };
  const Way ways[] = {
      {"Add", [](QDialog* d, UpdateAlbumWindow*, SongListSource*) {
         rt::test::onNextModal(songWithItsOwnYear("Her Majesty", "1960"), "UpdateSong");
         rt::test::click(d, "Insert");
       }},
      {"the Insert key", [](QDialog* d, UpdateAlbumWindow*, SongListSource*) {
         rt::test::onNextModal(songWithItsOwnYear("Mean Mr Mustard", "1961"), "UpdateSong");
         d->findChild<QTableView*>("Songs")->setFocus();
         rt::test::press(d, Qt::Key_Insert);
       }},
      {"Copy", [](QDialog* d, UpdateAlbumWindow* w, SongListSource*) {
         selectSong(w->songs().list(), 12);
         rt::test::onNextModal([](QDialog* song) { rt::test::click(song, "OK"); }, "UpdateSong");
         rt::test::click(d, "Copy");
       }},
      {"Re-assign Songs", [this](QDialog* d, UpdateAlbumWindow*, SongListSource*) {
         prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
         rt::test::click(d, "Reassign");
       }},
      {"dragged from the song list", [](QDialog* d, UpdateAlbumWindow*, SongListSource* songs) {
         EXPECT_TRUE(rt::test::dropOn(d->findChild<QTableView*>("Songs")->viewport(), songs->drag("Taxman")));
       },
       true},
  };
  for (const Way& way : ways)
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (changed ? ", the album changed" : ", the album as it was"));
      fill();
      songsWithTitlesAndYearsOfTheirOwn();
      std::optional<SongListSource> songs;
      if (way.fromSongList) songs.emplace(QStringLiteral("BrowseAlbums"), 12);
      const QStringList onTheAlbum = layout();
      ALB().clear();
      ALB().AlbumID = kAlbum;
      load(ALB(), AlbumRecord::KeyAlbumID);
      rt::RequestCode() = rt::RequestChange;
      QStringList beforeOk;
      rt::test::onNextModal([&](QDialog* d) {
        rt::test::chooseTab(d, "Songs");
        way.reach(d, static_cast<UpdateAlbumWindow*>(d), songs ? &*songs : nullptr);
        EXPECT_NE(layout(), onTheAlbum) << "the way put a song on the album";
        if (changed) {
          rt::test::chooseTab(d, "General");
          rt::test::type(d, "ALB:Album", "Abbey Road Remastered");
          rt::test::type(d, "ALB:ReleaseDate", "Ella Fitzgerald");
          QLineEdit* released = entryOf(d, "ALB:ReleaseDate");
          EXPECT_TRUE(rt::test::waitUntil([&] { return released->hasFocus(); })) << "refused";
          rt::test::click(d, "OK");
          EXPECT_TRUE(d->isVisible());
          rt::test::type(d, "ALB:ReleaseDate", "2019");
        }
        beforeOk = rt::test::storedRows(Tunavist);
        rt::test::click(d, "OK");
      });
      rt::Procedures::call("UpdateAlbum");
      EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
      EXPECT_EQ(storedAlbum(kAlbum).Album.text(), changed ? "Abbey Road Remastered" : "Abbey Road");
      EXPECT_EQ(storedAlbum(kAlbum).ReleaseDate, changed ? 2019 : 1969);
      EXPECT_EQ(rt::test::rowChanges(beforeOk, rt::test::storedRows(Tunavist)), QStringList());
    }
}

// The album forms' songs list (the album form's here; the wizards' is the same piece): on a page shown
// only later, after every change of the window's size and with the columns wider than the list, it holds
// exactly the rows the table shows whole, none under the horizontal scroll bar; and the window brought
// back to the front reads it again, showing a song another station put on the album meanwhile.
TEST_F(AlbumFormTest, TheSongsListHoldsTheRowsItShowsWholeAndFollowsTheWindow) {
  for (int t = 7; t <= 40; ++t) addSong(100 + t, kAlbum, 1, quint8(t), QStringLiteral("Track %1").arg(t));
  ALB().clear();
  ALB().AlbumID = kAlbum;
  load(ALB(), AlbumRecord::KeyAlbumID);
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal([&](QDialog* d) {
    auto* w = static_cast<UpdateAlbumWindow*>(d);
    rt::test::chooseTab(d, "Songs");
    QTableView* table = d->findChild<QTableView*>("Songs");
    PageLoadedBrowse& list = w->songs().list();
    const auto showsWhole = [&] {
      const int room = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
      const int rows = table->model()->rowCount();
      const QRect last = rows > 0 ? table->visualRect(table->model()->index(rows - 1, 0)) : QRect();
      return rows == room && int(list.rows().size()) == room && last.bottom() < table->viewport()->height();
    };
    const auto describe = [&] {
      return std::to_string(table->model()->rowCount()) + " rows, room for " +
             std::to_string(table->viewport()->height() / table->verticalHeader()->defaultSectionSize());
    };
    EXPECT_TRUE(table->horizontalScrollBar()->isVisible()) << "the columns are wider than the list";
    EXPECT_TRUE(rt::test::waitUntil(showsWhole)) << describe();
    const QSize designed = d->size();
    for (const QSize size : {designed + QSize(120, 160), designed}) {
      d->resize(size);
      EXPECT_TRUE(rt::test::waitUntil(showsWhole)) << size.width() << "x" << size.height() << ": " << describe();
    }

    const auto shown = [&](const QString& title) {
      for (int row = 0; row < table->model()->rowCount(); ++row)
        if (table->model()->index(row, 3).data().toString() == title) return true;
      return false;
    };
    ASSERT_TRUE(shown("One"));
    TunavistRecord theirs(other->songs);
    theirs.ID = 11;
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    theirs.Title = "Uno";
    ASSERT_TRUE(other->songs.put(theirs));
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(rt::test::activate(&elsewhere));
    ASSERT_TRUE(rt::test::activate(d));
    EXPECT_TRUE(rt::test::waitUntil([&] { return shown("Uno"); }));
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("UpdateAlbum");
}

namespace {

// Every control a user can use on each page of the form's sheet is in sight inside its page and its
// window at the form's current size, and each button can be reached as a user reaches it (not covered).
void expectEveryControlInSight(QDialog* d, const std::string& size) {
  auto* sheet = d->findChild<QTabWidget*>("Sheet");
  ASSERT_NE(sheet, nullptr);
  for (int page = 0; page < sheet->count(); ++page) {
    rt::test::chooseTab(d, sheet->tabText(page));
    SCOPED_TRACE(size + ", page " + sheet->tabText(page).toStdString());
    for (QWidget* w : d->findChildren<QWidget*>())
      if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QTableView*>(w)) &&
          !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w->isVisible() && w->isEnabled()) {
        SCOPED_TRACE(w->objectName().toStdString());
        if (qobject_cast<QAbstractButton*>(w)) EXPECT_TRUE(rt::test::reachable(w));
        const QWidget* area = w->parentWidget();
        EXPECT_TRUE(area->rect().contains(QRect(w->mapTo(area, QPoint(0, 0)), w->size())))
            << "inside what shows it, " << area->width() << "x" << area->height();
        EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size())));
      }
  }
}

}  // namespace

// The form enlarged (its corner dragged), maximised, restored and at its least size: the buttons of its
// pages and the OK and Cancel below them stay in sight, and a click on them works.
TEST_F(AlbumFormTest, EveryControlStaysInSightAndWorksAtEverySizeOfTheWindow) {
  ALB().clear();
  ALB().AlbumID = kAlbum;
  load(ALB(), AlbumRecord::KeyAlbumID);
  for (const bool maximisedLast : {false, true}) {
    rt::RequestCode() = rt::RequestChange;
    rt::test::onNextModal([&](QDialog* d) {
      const QSize designed = d->size();
      ASSERT_EQ(d->minimumSize(), designed);
      d->resize(designed.width() * 2, designed.height() * 2);
      expectEveryControlInSight(d, "enlarged");
      d->showMaximized();
      ASSERT_TRUE(rt::test::waitUntil([&] { return d->isMaximized() && d->size() != designed * 2; }));
      expectEveryControlInSight(d, "maximised");
      if (!maximisedLast) {
        d->showNormal();
        ASSERT_TRUE(rt::test::waitUntil([&] { return !d->isMaximized(); }));
        expectEveryControlInSight(d, "restored");
        d->resize(designed);
        expectEveryControlInSight(d, "least");
      }
      rt::test::chooseTab(d, "Songs");
      QPointer<QDialog> form = d;
      rt::test::onNextModal([](QDialog* song) { rt::test::click(song, "Cancel"); });
      rt::test::click(d, "Insert");
      ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }))
          << "the songs' Add button opens the song form";
      rt::test::click(d, "Cancel");
      EXPECT_TRUE(rt::test::waitUntil([&] { return form.isNull() || !form->isVisible(); }));
    });
    rt::Procedures::call("UpdateAlbum");
    EXPECT_EQ(rt::test::pendingModalActions(), 0) << maximisedLast;
  }
}
