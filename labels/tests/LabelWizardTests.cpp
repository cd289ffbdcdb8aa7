// The label wizard: texts generated from an album or a file number, and the wizard's pages, Finish and
// Cancel in its window.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "labels/LabelTexts.h"
#include "labels/tests/LabelsFixture.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;

namespace {

// Gives a time in hundredths of a second plus one, so that 0 is left to mean no time: minutes(3,
// 25) is 205 * 100 + 1 = 20501.
qint32 minutes(int m, int s, int h = 0) { return ((h * 60 + m) * 60 + s) * 100 + 1; }

// The texts are plain pointers, so whatever they point to must outlive the addSong call; the loops
// below keep the QByteArray in a variable for that. A time of 0 means none is stored.
struct Song {
  const char* title;
  int side;
  int track;
  qint32 time = 0;
  const char* artist = "Smith, Anna";
  const char* info = "";
  const char* fileNumber = "";
};

class LabelWizards : public LabelsTest {
 protected:
  void SetUp() override {
    LabelsTest::SetUp();
    UseTable(Album);
    UseTable(Tunavist);
  }
  void TearDown() override {
    ReleaseTable(Tunavist);
    ReleaseTable(Album);
    LabelsTest::TearDown();
  }

  // The namespace has to be spelled out, as the bare name would find this member and not the
  // builder's function. The lambda holds `picture` by reference and so must run before this call
  // returns.
  AlbumRecord addAlbum(qint32 id, const QString& title, const QString& artist, const QString& picture = {}) {
    return tvp::test::addAlbum(
        {.id = id, .artist = artist, .title = title, .more = [&picture](AlbumRecord& a) { a.AssociatedImage = picture; }});
  }

  TunavistRecord addSong(const AlbumRecord& album, const Song& s) {
    return tvp::test::addSong({.id = ++songs_,
                               .albumId = album.AlbumID,
                               .side = quint8(s.side),
                               .track = quint8(s.track),
                               .artist = QString::fromUtf8(s.artist),
                               .title = QString::fromUtf8(s.title),
                               .album = album.Album.text(),
                               .media = "CD",
                               .fileNumber = QString::fromUtf8(s.fileNumber),
                               .time = s.time,
                               .more = [&s](TunavistRecord& t) { t.AdditionalInformation1 = QString::fromUtf8(s.info); }});
  }

  // An album on two sides, with a song by another artist, one without time and one on a third side.
  AlbumRecord blueAlbum() {
    // The songs go in out of order, so a text in the right order shows that the label code sorted
    // them. Hidden has side 3 and track 0, neither of which fits the two sides of a cassette.
    const AlbumRecord blue = addAlbum(1, "Blue", "Smith, Anna", "blue.png");
    addSong(blue, {"Later", 2, 1, minutes(4, 0)});
    addSong(blue, {"Second", 1, 2, 0, "Doe, John", "3:10"});
    addSong(blue, {"First", 1, 1, minutes(3, 25)});
    addSong(blue, {"Hidden", 3, 0});
    return blue;
  }

  int songs_ = 0;
};

TEST(SongTimeSuffix, MinutesAndSecondsOrTheTimeNotedForTheSong) {
  // The stored time wins over the noted one: 0:05 is shown and 9:99 is not. Hours are dropped, so
  // 1:02:03 gives 2:03. Without a time the note is used if it looks like one, with its trailing
  // blanks removed; 00:00 and live give no suffix.
  const struct {
    qint32 time;
    const char* info;
    const char* suffix;
  } cases[] = {
      {minutes(3, 25), "", " (3:25)"},      {minutes(12, 5), "", " (12:05)"},  {minutes(2, 3, 1), "", " (2:03)"},
      {minutes(0, 5), "9:99", " (0:05)"},    {0, "4:10", " (4:10)"},             {0, "4:10   ", " (4:10)"},
      {0, "00:00", ""},                      {0, "live", ""},                    {0, "", ""},
  };
  for (const auto& c : cases) {
    TunavistRecord song;
    song.Time = c.time;
    song.AdditionalInformation1 = c.info;
    EXPECT_EQ(SongTimeSuffix(song), c.suffix) << c.time << " " << c.info;
  }
}

// The lines come by side and then track. Hidden has no track, so it takes its place in the whole
// list, 4, as its number, and since it is on neither side it appears in the contents of both. A
// song's artist is named just where it differs from the album's.
TEST_F(LabelWizards, AnAlbumOnTwoSidesGivesItsHeadingsAndNumberedLinesPerSide) {
  const AlbumRecord blue = blueAlbum();
  LabelsRecord label;
  label.ImageName = "old.png";
  const LabelSongs songs = LabelTextsFromAlbum(label, blue);
  EXPECT_EQ(songs.found, 4);
  EXPECT_EQ(label.LabelDescription.text(), "Blue - Anna Smith");
  EXPECT_EQ(label.AlbumID, 1);
  EXPECT_EQ(label.CDSpine.text(), "Blue - Anna Smith");
  EXPECT_EQ(label.CDTitle.text(), "Blue - Anna Smith");
  EXPECT_EQ(label.CassetteFlap.text(), "Blue\r\nAnna Smith");
  EXPECT_EQ(label.CassetteTitle.text(), "Blue\r\nAnna Smith");
  const QString all = "  1. First (3:25)\r\n  2. Second - John Doe (3:10)\r\n  1. Later (4:00)\r\n  4. Hidden";
  EXPECT_EQ(label.CDCoverText.text(), all);
  EXPECT_EQ(label.CDInsideText.text(), all);
  EXPECT_EQ(label.CassetteContentsA.text(), "  1. First (3:25)\r\n  2. Second - John Doe (3:10)\r\n  4. Hidden");
  // Side B's first song is not the first line: its memo starts with an empty line.
  EXPECT_EQ(label.CassetteContentsB.text(), "\r\n  1. Later (4:00)\r\n  4. Hidden");
  EXPECT_EQ(label.ImageName.text(), "blue.png");

  // Both settings act on the next call. The order puts the artist first in the headings and the
  // song lines, while the description stays as it was; the headings then keep the name as stored,
  // Smith, Anna, and the song line still turns it to John Doe. The delimiter replaces the point
  // after the number.
  AppSettings.LabelArtistTitleOrder = "Artist - Title";
  AppSettings.Delimiter = "-";
  LabelTextsFromAlbum(label, blue);
  EXPECT_EQ(label.LabelDescription.text(), "Blue - Anna Smith");
  EXPECT_EQ(label.CDSpine.text(), "Smith, Anna - Blue");
  EXPECT_EQ(label.CassetteTitle.text(), "Smith, Anna\r\nBlue");
  EXPECT_TRUE(label.CDCoverText.text().startsWith("  1- First (3:25)\r\n  2- John Doe - Second (3:10)\r\n"));
}

// The album artist VARIOUS drops out of the headings but stays in the description. Doe, John is
// turned round at its comma, and The Band has none and stays.
TEST_F(LabelWizards, ACompilationShowsItsTitleAloneAndEachSongsArtist) {
  const AlbumRecord hits = addAlbum(2, "Hits", "VARIOUS");
  addSong(hits, {"One", 1, 1, 0, "Doe, John"});
  addSong(hits, {"Two", 1, 2, 0, "The Band"});
  LabelsRecord label;
  LabelTextsFromAlbum(label, hits);
  EXPECT_EQ(label.LabelDescription.text(), "Hits - VARIOUS");
  for (const QString& heading : {label.CDSpine.text(), label.CDTitle.text(), label.CassetteFlap.text(),
                                 label.CassetteTitle.text()})
    EXPECT_EQ(heading, "Hits");
  EXPECT_EQ(label.CassetteContentsA.text(), "  1. One - John Doe\r\n  2. Two - The Band");
  EXPECT_EQ(label.CassetteContentsB.text(), "");
}

// Without songs the memos and the picture are left as they were and just the headings change. With
// sixty songs `found` still counts them all, so a caller can tell that nine were left out of the
// 51 lines.
TEST_F(LabelWizards, AnAlbumWithoutSongsChangesOnlyTheHeadingsAndAFullOneListsFiftyOne) {
  const AlbumRecord empty = addAlbum(3, "Empty", "Nobody");
  LabelsRecord label;
  label.CDCoverText = "kept";
  label.ImageName = "kept.png";
  EXPECT_TRUE(LabelTextsFromAlbum(label, empty).lines.empty());
  EXPECT_EQ(label.CDSpine.text(), "Empty - Nobody");
  EXPECT_EQ(label.CDCoverText.text(), "kept");
  EXPECT_EQ(label.ImageName.text(), "kept.png");

  const AlbumRecord big = addAlbum(4, "Big", "Nobody");
  for (int i = 1; i <= 60; ++i) {
    const QByteArray title = QStringLiteral("Song %1").arg(i).toUtf8();
    addSong(big, {title.constData(), 1, i, 0, "Nobody"});
  }
  const LabelSongs songs = LabelTextsFromAlbum(label, big);
  EXPECT_EQ(songs.found, 60);
  EXPECT_EQ(songs.lines.size(), 51u);
  const QStringList lines = label.CDCoverText.text().split("\r\n");
  EXPECT_EQ(lines.size(), 51);
  EXPECT_EQ(lines.last(), " 51. Song 51");
}

// F1 and f1 count as the same number, F2 does not. The songs may come from several albums, so the
// old AlbumID 9 becomes 0 and each line names its artist, while heading and picture come from the
// picked song's album. Zebra keeps its track number 5 although it is second in the list.
TEST_F(LabelWizards, AFileNumberListsItsSongsInThatMediaAndABlankOneItsWholeAlbum) {
  const AlbumRecord blue = addAlbum(1, "Blue", "Smith, Anna", "blue.png");
  const AlbumRecord red = addAlbum(2, "Red", "Doe, John", "red.png");
  const TunavistRecord picked = addSong(red, {"Zebra", 1, 5, minutes(2, 0), "Doe, John", "", "F1"});
  addSong(blue, {"Apple", 1, 1, 0, "Smith, Anna", "", "f1"});
  addSong(blue, {"Elsewhere", 1, 2, 0, "Smith, Anna", "", "F2"});
  LabelsRecord label;
  label.AlbumID = 9;
  LabelTextsFromFileNumber(label, picked);
  EXPECT_EQ(label.AlbumID, 0);
  EXPECT_EQ(label.LabelDescription.text(), "File Number F1");
  const QString number = "File Number F1                  ";
  EXPECT_EQ(label.CDSpine.text(), number + " Red - John Doe");
  EXPECT_EQ(label.CassetteFlap.text(), number + "\r\nRed\r\nJohn Doe");
  EXPECT_EQ(label.CDCoverText.text(), "  1. Apple - Anna Smith\r\n  5. Zebra - John Doe (2:00)");
  EXPECT_EQ(label.ImageName.text(), "red.png");

  // Without a file number: the picked song's album, from its first song, whichever song was picked.
  const TunavistRecord second = addSong(blue, {"Bravo", 1, 4, 0});
  addSong(blue, {"Alpha", 1, 3, 0});
  // The value A gives a third form: artist first as with Artist - Title, but with the name turned
  // round, Anna Smith, and in the description too.
  AppSettings.LabelArtistTitleOrder = "A";
  LabelTextsFromFileNumber(label, second);
  EXPECT_EQ(label.LabelDescription.text(), "Anna Smith - Blue");
  EXPECT_EQ(label.CDTitle.text(), "Anna Smith - Blue");
  EXPECT_EQ(label.CassetteTitle.text(), "Anna Smith\r\nBlue");
  EXPECT_EQ(label.CDCoverText.text(), "  1. Apple\r\n  2. Elsewhere\r\n  3. Alpha\r\n  4. Bravo");
  EXPECT_EQ(label.ImageName.text(), "blue.png");
}

// ------------------------------------------------------------------------------------------ the window

QString pageShown(QDialog* d) { return d->findChild<QStackedWidget*>("Pages")->currentWidget()->objectName(); }

// Finds the button by name at any depth, and hidden ones too, which the checks on Finish rely on.
QPushButton* button(QDialog* d, const char* name) { return d->findChild<QPushButton*>(name); }

// Has to come before the LabelWizard call, which returns only when the window has closed; the
// action runs during that call, so it may hold the test's locals by reference.
void onWizard(std::function<void(QDialog*)> action) { rt::test::onNextModal(std::move(action), "LabelWizard"); }

TEST_F(LabelWizards, CassetteAndCDLabelsGoThroughTheirOwnPagesToFinish) {
  struct Step {
    const char* press;
    const char* page;
    bool back, next, finish;
  };
  // Finish shows on the last page alone, where Next is off. The cassette flow goes all the way
  // back to the first page and forward again, so the buttons are checked in both directions.
  const struct {
    const char* type;
    std::vector<Step> steps;
  } flows[] = {
      {"Cassette",
       {{"Next", "General", true, true, false},
        {"Next", "SideA", true, true, false},
        {"Next", "SideB", true, false, true},
        {"Back", "SideA", true, true, false},
        {"Back", "General", true, true, false},
        {"Back", "Wizard", false, true, false},
        {"Next", "General", true, true, false},
        {"Next", "SideA", true, true, false},
        {"Next", "SideB", true, false, true}}},
      {"CD",
       {{"Next", "General", true, true, false},
        {"Next", "FrontCover", true, true, false},
        {"Next", "BackCover", true, false, true},
        {"Back", "FrontCover", true, true, false},
        {"Next", "BackCover", true, false, true}}},
  };
  for (const auto& flow : flows) {
    rt::RequestCode() = rt::RequestInsert;
    onWizard([&flow](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Add Label Wizard");
      EXPECT_EQ(pageShown(d), "Wizard");
      EXPECT_FALSE(button(d, "Back")->isEnabled());
      EXPECT_TRUE(button(d, "Next")->isDefault());
      EXPECT_TRUE(button(d, "Finish")->isHidden());
      // The type is chosen on the first page, before Next, because it decides whether SideA and
      // SideB or FrontCover and BackCover follow General.
      rt::test::click(d, QStringLiteral("LAB:LabelType=") + flow.type);
      for (const Step& s : flow.steps) {
        rt::test::click(d, s.press);
        EXPECT_EQ(pageShown(d), s.page) << flow.type << " " << s.press;
        EXPECT_EQ(button(d, "Back")->isEnabled(), s.back) << s.page;
        EXPECT_EQ(button(d, "Next")->isEnabled(), s.next) << s.page;
        EXPECT_EQ(!button(d, "Finish")->isHidden(), s.finish) << s.page;
      }
      EXPECT_EQ(button(d, "Finish")->isDefault(), QByteArray(flow.type) == "Cassette");
      auto* description = d->findChild<QLineEdit*>("LAB:LabelDescription");
      description->selectAll();
      QTest::keyClicks(description, QStringLiteral("Made by the wizard as ") + flow.type);
      rt::test::click(d, "Finish");
    });
    rt::Procedures::call("LabelWizard");
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  }
  EXPECT_EQ(other->descriptions(), QStringList({"Made by the wizard as Cassette", "Made by the wizard as CD"}));
  EXPECT_EQ(other->label(2).LabelType.text(), "CD");
  EXPECT_EQ(other->label(2).ImagePositionX, 6792);
  EXPECT_EQ(other->label(2).ImagePositionY, 8052);
}

TEST_F(LabelWizards, CreateLabelFillsTheTextsOfTheAlbumAtOnceAndCancelAsksBeforeItGivesTheLabelUp) {
  ALB().assign(blueAlbum());
  // One answer for the message that the texts are filled in, then No and Yes for the two presses
  // of Cancel: after No the window must still be open, after Yes the label is given up.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonNo).answer(rt::ButtonYes);
  onWizard([this](QDialog* d) {
    // The texts are filled in after the window has opened, so the test waits for the message that
    // follows them before it reads the fields.
    ASSERT_TRUE(rt::test::waitUntil([this] { return !prompts.shown().empty(); }));
    EXPECT_EQ(d->findChild<QLineEdit*>("LAB:LabelDescription")->text(), "Blue - Anna Smith");
    EXPECT_EQ(d->findChild<QPlainTextEdit*>("LAB:CassetteContentsA")->toPlainText(),
              "  1. First (3:25)\n  2. Second - John Doe (3:10)\n  4. Hidden");
    // While the wizard is open the table already holds an empty label. Cancelling has to take it
    // out again, which the last line of the test checks.
    EXPECT_EQ(other->descriptions(), QStringList({""}));
    rt::test::click(d, "Cancel");
    EXPECT_TRUE(d->isVisible());
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("LabelWizard");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(prompts.captions(), QStringList({"Processing Complete", "Update Cancelled", "Update Cancelled"}));
  EXPECT_EQ(prompts.shown().at(0).text, "The text has been updated to use this information.");
  EXPECT_TRUE(other->descriptions().isEmpty());
}

TEST_F(LabelWizards, AStartWithoutAnAlbumFillsNothingAndAFullAlbumSaysWhatWasLeftOut) {
  const AlbumRecord loose = addAlbum(5, "Loose", "Nobody");
  onWizard([](QDialog* d) {
    // Gives work queued at opening a chance to run, so that the empty fields are not read too
    // early.
    QCoreApplication::processEvents();
    EXPECT_EQ(d->findChild<QLineEdit*>("LAB:LabelDescription")->text(), "");
    EXPECT_EQ(d->findChild<QPlainTextEdit*>("LAB:CDCoverText")->toPlainText(), "");
    d->reject();
  });
  prompts.answer(rt::ButtonYes);
  rt::Procedures::call("LabelWizard");
  EXPECT_EQ(prompts.captions(), QStringList({"Update Cancelled"}));

  for (int i = 1; i <= 55; ++i) {
    const QByteArray title = QStringLiteral("Song %1").arg(i).toUtf8();
    addSong(loose, {title.constData(), 1, i, 0, "Nobody"});
  }
  ALB().assign(loose);
  prompts.answer(rt::ButtonOk);
  onWizard([this](QDialog* d) {
    // Counts from the start of the test: the first wizard's cancel question is message 0, so the
    // second wizard's text is complete with message 1.
    ASSERT_TRUE(rt::test::waitUntil([this] { return prompts.shown().size() == 2; }));
    rt::test::click(d, "Next");
    rt::test::click(d, "Next");
    rt::test::click(d, "Next");
    rt::test::click(d, "Finish");
  });
  rt::Procedures::call("LabelWizard");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(prompts.shown().at(1).text, "The text has been updated to use this information.\n\n"
                                        "Only the first 51 of its 55 songs fit on the label; the others are left out.");
  EXPECT_EQ(other->descriptions(), QStringList({"Loose - Nobody"}));
}

TEST_F(LabelWizards, ThePickersFillTheTextsAndACancelledPickerChangesNothing) {
  blueAlbum();
  addSong(addAlbum(2, "Red", "Aaron, Zed"), {"Zed Song", 1, 1, 0, "Aaron, Zed", "", "F9"});
  rt::RequestCode() = rt::RequestInsert;
  // The cancelled picker brings no message, so there are just three: one for each of the two
  // choices and the question when the wizard is closed.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonYes);
  onWizard([](QDialog* d) {
    rt::test::onNextModal([](QDialog* picker) { rt::test::click(picker, "Close"); }, "SelectAlbum");
    rt::test::click(d, "SelectAlbum");
    EXPECT_EQ(d->findChild<QLineEdit*>("LAB:LabelDescription")->text(), "");
    // Each picker answers a key of its own.
    const auto description = [d] { return d->findChild<QLineEdit*>("LAB:LabelDescription")->text(); };
    rt::test::onNextModal([](QDialog* picker) { rt::test::click(picker, "Select"); }, "SelectAlbum");
    rt::test::press(d, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(rt::test::waitUntil([&] { return description() == "Blue - Anna Smith"; }, 2000)) << description().toStdString();
    // The song list opens on its first song by artist, the one filed under F9.
    rt::test::onNextModal([](QDialog* picker) { rt::test::click(picker, "Select"); }, "SelectFileNumber");
    rt::test::press(d, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(rt::test::waitUntil([&] { return description() == "File Number F9"; }, 2000)) << description().toStdString();
    EXPECT_EQ(d->findChild<QPlainTextEdit*>("LAB:CassetteContentsA")->toPlainText(), "  1. Zed Song - Zed Aaron");
    d->reject();
  });
  rt::Procedures::call("LabelWizard");
  EXPECT_EQ(prompts.captions(), QStringList({"Processing Complete", "Processing Complete", "Update Cancelled"}));
}

}  // namespace

namespace {

// What stands over another control or cannot show its text whole among the shown controls inside
// `parent` (pages and groups are looked into), one line each.
QStringList layoutFaults(QWidget* parent) {
  QStringList faults;
  // Holds the direct children that can be seen now. Hidden wizard pages drop out here, and so do
  // windows of their own.
  std::vector<QWidget*> shown;
  for (QObject* o : parent->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !w->isWindow()) shown.push_back(w);
  const auto name = [](const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return QStringLiteral("\"%1\"").arg(l->text());
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    QWidget* w = shown[i];
    // Siblings share their parent's coordinates, so their geometries compare directly; starting at
    // i + 1 reports each pair once.
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (w->geometry().intersects(shown[j]->geometry())) faults << name(w) + " over " + name(shown[j]);
    if (!parent->rect().contains(w->geometry())) faults << name(w) + " outside its page";
    const auto* label = qobject_cast<const QLabel*>(w);
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    // A label with a picture is not measured. Wrapped text is judged by the height it needs at its
    // present width, other text by its width.
    if (label && label->pixmap().isNull()) {
      const bool whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                           : label->sizeHint().width() <= label->width();
      if (!whole) faults << name(w) + " cut";
    } else if (button && !button->text().isEmpty()) {
      // The & marks the access key and is not drawn. A caption 60 wide with a 16 pixel icon and a
      // margin of 4 needs 60 + 20 + 8 = 88 pixels; a narrower button counts as cut.
      const QString caption = QString(button->text()).remove(QLatin1Char('&'));
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      if (button->fontMetrics().horizontalAdvance(caption) + icon + 2 * margin > button->width())
        faults << name(w) + " cut";
    }
    // The class name must match exactly, so the search enters plain pages, groups and stacks but
    // not the inner parts of compound controls such as a spin box.
    const QByteArray kind = w->metaObject()->className();
    if (kind == "QWidget" || kind == "QGroupBox" || kind == "QStackedWidget") faults << layoutFaults(w);
  }
  return faults;
}

}  // namespace

// The first page as the wizard opens from the menu (Ctrl+Shift+L) and at the smallest size the window can be
// given: no control stands over another and every text and caption shows whole.
TEST_F(LabelWizards, TheFirstPageShowsEveryControlWholeAndApartAtTheWindowsSizeAndItsSmallest) {
  onWizard([](QDialog* d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    const QSize opened = d->size();
    // The window cannot shrink to 1 by 1, so that request ends at the minimum size, which the
    // check after the loop confirms. Events are processed after each resize to let the layout
    // settle before it is measured.
    for (const QSize size : {opened, QSize(1, 1)}) {
      d->resize(size);
      QCoreApplication::processEvents();
      EXPECT_GE(d->width(), d->minimumWidth());
      EXPECT_EQ(layoutFaults(d).join(QStringLiteral("; ")).toStdString(), "") << d->width() << "x" << d->height();
    }
    EXPECT_EQ(d->size(), d->minimumSize());
    d->reject();
  });
  prompts.answer(rt::ButtonYes);
  rt::Procedures::call("LabelWizard");
  EXPECT_EQ(prompts.captions(), QStringList({"Update Cancelled"}));
}
