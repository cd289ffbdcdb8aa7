// The label list and the label form in their windows, headless, with scripted dialogs and another station.
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "labels/BrowseLabels.h"
#include "labels/SelectFont.h"
#include "labels/tests/LabelsFixture.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using LabelForms = LabelsTest;

// Runs the label list and the label form modally and checks both what they show and what is
// stored. A test reaches the form through the list's buttons, or calls it directly after filling
// the label buffer LAB and setting the request code. In both cases the action for a window is
// queued before the step that opens it, because that step returns only when the window has closed.
// The fixture's other plays the second station: it seeds rows, changes them behind the form's back
// and reads the result.
PageLoadedBrowse& listOf(QDialog* d) { return static_cast<BrowseLabelsWindow*>(d)->list(); }

// The first column is the description, so a label without one gives an empty text, as does a list
// with no selection.
QString highlighted(QDialog* d) {
  const PageLoadedBrowse& l = listOf(d);
  return l.selected() > 0 ? l.rows()[size_t(l.selected() - 1)].values.front().toText() : QString();
}

QStringList rows(QDialog* d) {
  QStringList out;
  for (const BrowseRow& r : listOf(d).rows()) out << r.values.front().toText();
  return out;
}

// Takes the first row with that text and adds one, because the list counts its selection from 1. A
// missing row is recorded as a failure and leaves the selection alone.
void select(QDialog* d, const QString& description) {
  const auto& r = listOf(d).rows();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].values.front().toText() == description) return listOf(d).select(int(i) + 1);
  ADD_FAILURE() << "no row " << description.toStdString();
}

template <class W>
W* child(QDialog* d, const QString& name) {
  // Both class and name must fit, so a control of another kind under the same name counts as not
  // found.
  auto* w = d->findChild<W*>(name);
  EXPECT_TRUE(w) << name.toStdString();
  return w;
}

void type(QDialog* d, const char* field, const QString& text) { rt::test::type(d, QString::fromLatin1(field), text); }

void choose(QDialog* d, const QString& radio) { rt::test::click(d, radio); }

bool tabShown(QDialog* d, const QString& name) {
  auto* tabs = child<QTabWidget>(d, "Tabs");
  // Asks the tab bar and not the page, since a page that is not in front is invisible even when
  // its tab is shown.
  return tabs->isTabVisible(tabs->indexOf(child<QWidget>(d, name)));
}

// The list runs as the frame would start it, but modally, so that the test can act in it.
void inList(std::function<void(QDialog*)> action) {
  rt::test::onNextModal(std::move(action));
  rt::openWindow<BrowseLabelsWindow>(rt::Invocation::Called);
}

// Bound to the form by name, so it can be queued from inside the list's own action.
void onForm(std::function<void(QDialog*)> action) { rt::test::onNextModal(std::move(action), "UpdateLabels"); }

TEST_F(LabelForms, CDAndCassetteLabelsAreAddedCopiedChangedAndDeletedThroughTheList) {
  // The first OK answers the duplicate message, the second the question before deleting.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  inList([](QDialog* d) {
    onForm([](QDialog* f) {
      EXPECT_EQ(f->windowTitle(), "Adding a Label");
      EXPECT_TRUE(child<QRadioButton>(f, "LAB:LabelType=Cassette")->isChecked());
      EXPECT_TRUE(tabShown(f, "SideA") && tabShown(f, "SideB"));
      EXPECT_FALSE(tabShown(f, "FrontCover") || tabShown(f, "Position"));
      // Ctrl+Tab goes from tab to tab of those shown, never onto a page the tab bar does not show.
      auto* tabs = child<QTabWidget>(f, "Tabs");
      // The form opens on General, so the third step wraps round to it, and the hidden CD pages
      // are passed over on the way.
      for (const char* next : {"SideA", "SideB", "General"}) {
        QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentWidget()->objectName(), next);
      }
      // Nobody has typed a position yet: the form supplies it for a new label.
      EXPECT_EQ(child<QLineEdit>(f, "LAB:ImagePositionX")->text().trimmed(), "3771");
      EXPECT_EQ(child<QLineEdit>(f, "LAB:ImagePositionY")->text().trimmed(), "8438");
      type(f, "LAB:LabelDescription", "Road Trip");
      type(f, "LAB:CassetteTitle", "Road Trip Tape");
      // The field must be on the page in front before it can be typed into.
      rt::test::chooseTab(f, "Side A");
      type(f, "LAB:CassetteContentsA", "1. Highway");
      rt::test::click(f, "OK");
    });
    rt::test::click(d, "Insert");
    EXPECT_EQ(highlighted(d), "Road Trip");

    onForm([](QDialog* f) {
      // The type comes first, because the CD fields appear only for a CD label.
      choose(f, "LAB:LabelType=CD");
      EXPECT_TRUE(tabShown(f, "FrontCover") && tabShown(f, "BackCover") && tabShown(f, "Position"));
      EXPECT_FALSE(tabShown(f, "SideA"));
      type(f, "LAB:LabelDescription", "Summer CD");
      type(f, "LAB:CDTitle", "Summer");
      rt::test::chooseTab(f, "Front Cover");
      type(f, "LAB:CDInsideText", "Front text");
      rt::test::click(f, "OK");
    });
    rt::test::click(d, "Insert");
    EXPECT_EQ(rows(d), QStringList({"Road Trip", "Summer CD"}));

    // A copy of the CD label starts as a cassette without a description, keeping the CD texts.
    onForm([](QDialog* f) {
      EXPECT_TRUE(child<QRadioButton>(f, "LAB:LabelType=Cassette")->isChecked());
      EXPECT_TRUE(child<QLineEdit>(f, "LAB:LabelDescription")->text().isEmpty());
      // Going back to CD uncovers the copied texts, which had stayed in the record while the form
      // showed a cassette.
      choose(f, "LAB:LabelType=CD");
      EXPECT_EQ(child<QLineEdit>(f, "LAB:CDTitle")->text(), "Summer");
      EXPECT_EQ(child<QPlainTextEdit>(f, "LAB:CDInsideText")->toPlainText(), "Front text");
      // It differs from the copied label's description only in case, so the first OK is refused.
      // The form stays open, which lets the next two lines mend the description and save.
      type(f, "LAB:LabelDescription", "summer cd");
      rt::test::click(f, "OK");
      type(f, "LAB:LabelDescription", "Summer CD 2");
      rt::test::click(f, "OK");
    });
    rt::test::click(d, "Copy");
    EXPECT_EQ(highlighted(d), "Summer CD 2");

    onForm([](QDialog* f) {
      EXPECT_EQ(f->windowTitle(), "Changing a Label");
      // Focus can be checked only in an active window.
      EXPECT_TRUE(rt::test::activate(f));
      EXPECT_TRUE(child<QLineEdit>(f, "LAB:LabelDescription")->hasFocus());
      type(f, "LAB:LabelDescription", "Winter CD");
      rt::test::click(f, "OK");
    });
    rt::test::click(d, "Change");
    EXPECT_EQ(highlighted(d), "Winter CD");

    // The change left Winter CD highlighted, and Delete works on the highlighted row.
    select(d, "Road Trip");
    rt::test::click(d, "Delete");
    EXPECT_EQ(rows(d), QStringList({"Summer CD", "Winter CD"}));
    rt::test::click(d, "Close");
  });
  EXPECT_EQ(prompts.captions(), QStringList({"Duplicate Key Error", "Confirm Delete"}));
  EXPECT_TRUE(prompts.shown().front().text.contains("LAB:KeyLabelDescription"));
  EXPECT_EQ(other->descriptions(), QStringList({"Summer CD", "Winter CD"}));
  // Number 3 is the copy, renamed to Winter CD since. Its type was chosen by hand and its
  // thumbnail size came with the priming.
  const LabelsRecord copy = other->label(3);
  EXPECT_EQ(copy.LabelType.text(), "CD");
  EXPECT_EQ(copy.CDTitle.text(), "Summer");
  EXPECT_EQ(copy.CDInsideText.text(), "Front text");
  EXPECT_EQ(copy.ImageSize.text(), "Thumbnail");
  // Reading a number that is not there gives a record whose id is 0.
  EXPECT_EQ(other->label(1).LabelID, 0) << "the cassette label was deleted";
}

TEST_F(LabelForms, AChangeAnotherStationMadeMeanwhileIsShownAndNotOverwritten) {
  other->addLabel(1, "Mine", "CD");
  // Loaded before the other station writes, so the form starts from an outdated record.
  loadLabel(1);
  LabelsRecord theirs = other->label(1);
  theirs.LabelDescription = "Theirs";
  ASSERT_TRUE(other->labels.put(theirs));
  prompts.answer(rt::ButtonOk);
  rt::RequestCode() = rt::RequestChange;
  onForm([](QDialog* f) {
    // An edit is needed: an unchanged label would not be written, and no conflict would arise.
    type(f, "LAB:CDSpine", "My spine");
    rt::test::click(f, "OK");
    // The refused save loads the other station's record into the form, which stays open for
    // another try.
    EXPECT_EQ(child<QLineEdit>(f, "LAB:LabelDescription")->text(), "Theirs");
    EXPECT_TRUE(f->isVisible());
    rt::test::click(f, "Cancel");
  });
  rt::Procedures::call("UpdateLabels");
  EXPECT_EQ(prompts.captions(), QStringList({"Record Was Not Updated"}));
  EXPECT_EQ(other->label(1).LabelDescription.text(), "Theirs");
  // The typed spine was dropped with the refused save and did not slip in beside the other
  // station's change.
  EXPECT_TRUE(other->label(1).CDSpine.isBlank());
}

TEST_F(LabelForms, AnEmptyListOffersNoChangeCopyOrDeleteAndACancelledAddLeavesNothing) {
  inList([](QDialog* d) {
    PageLoadedBrowse& l = listOf(d);
    EXPECT_FALSE(l.enabled("Copy") || l.enabled(PageLoadedBrowse::ButtonChange) ||
                 l.enabled(PageLoadedBrowse::ButtonDelete));
    // The ~ marks the entries that cannot be chosen, the same three whose buttons are off. Add,
    // Wizard and Print need no row.
    EXPECT_EQ(l.popupText(), "&Add|~&Change|~&Delete|-|~Cop&y|-|Wi&zard|&Print");
    onForm([](QDialog* f) { rt::test::click(f, "Cancel"); });
    l.key(rt::key::Insert);
    EXPECT_TRUE(l.rows().empty());
    rt::test::click(d, "Close");
  });
  // The form adds its record under the next number as it opens, so Cancel has to take it out
  // again. Asking the other station shows that it is gone from the table, not just from the list.
  EXPECT_TRUE(other->descriptions().isEmpty());
}

TEST_F(LabelForms, TheTypeTabOrdersByTypeAndItsLocatorStepsThroughOneType) {
  other->addLabel(1, "Zeta", "Cassette");
  other->addLabel(2, "Alpha", "CD");
  other->addLabel(3, "Beta", "Cassette");
  inList([](QDialog* d) {
    EXPECT_EQ(rows(d), QStringList({"Alpha", "Beta", "Zeta"}));
    listOf(d).selectTab(2);
    // Type comes first and description second: the cassettes Beta and Zeta, then the CD Alpha.
    EXPECT_EQ(rows(d), QStringList({"Beta", "Zeta", "Alpha"}));
    select(d, "Beta");
    // Beta already fits the letter, so the locator goes on to the next cassette instead of staying
    // or starting over.
    listOf(d).key('C', "c");
    EXPECT_EQ(highlighted(d), "Zeta");
    rt::test::click(d, "Close");
  });
}

TEST_F(LabelForms, FavouriteFontsArePickedShownAndFallBackWhenDeleted) {
  other->addFont(1, "Liberation Serif", "14", "255", "700");
  other->addFont(2, "Liberation Mono", "11", "0", "400");
  other->addLabel(1, "Fonts", "CD");
  LabelsRecord l = other->label(1);
  l.CDInsideTextFontID = 1;
  ASSERT_TRUE(other->labels.put(l));
  loadLabel(1);
  rt::RequestCode() = rt::RequestChange;
  onForm([this](QDialog* f) {
    auto* front = child<QPlainTextEdit>(f, "LAB:CDInsideText");
    // The back cover has no favourite font, so its control serves as the measure of the designed
    // look.
    const QFont designed = child<QPlainTextEdit>(f, "LAB:CDCoverText")->font();
    EXPECT_EQ(child<QLabel>(f, "FrontCoverFont")->text(), "Liberation Serif 14  Colour:  255  Style:  700");
    EXPECT_EQ(child<QLabel>(f, "BackCoverFont")->text(), "Default Font");
    EXPECT_EQ(front->font().family(), "Liberation Serif");

    // Queued without a window name: the next modal window is the font picker.
    rt::test::onNextModal([](QDialog* picker) {
      EXPECT_EQ(static_cast<SelectFontWindow*>(picker)->list().rows().size(), 2u);
      static_cast<SelectFontWindow*>(picker)->list().select(1);  // Liberation Mono
      rt::test::click(picker, "Select");
    });
    rt::test::chooseTab(f, "Front Cover");
    rt::test::click(f, "FrontCoverSelectFont");
    EXPECT_EQ(child<QLabel>(f, "FrontCoverFont")->text(), "Liberation Mono 11  Colour:  0  Style:  400");
    EXPECT_EQ(front->font().family(), "Liberation Mono");

    other->removeFont(2);
    // Nothing is clicked here. The form notices the deleted font by itself within the 1.1 seconds.
    QTest::qWait(1100);
    EXPECT_EQ(child<QLabel>(f, "FrontCoverFont")->text(), "Default Font");
    EXPECT_EQ(front->font(), designed);
    rt::test::click(f, "OK");
  });
  rt::Procedures::call("UpdateLabels");
  // Only the display fell back. The label still carries number 2, the choice made in the picker.
  EXPECT_EQ(other->label(1).CDInsideTextFontID, 2);
}

TEST_F(LabelForms, PictureSizeAndPositionAndAChosenPathAreStoredAsShown) {
  other->addLabel(1, "Picture", "CD");
  loadLabel(1);
  // 131 characters in all: a slash, 120 letters and the 10 of /cover.png.
  const QString longPath = "/" + QString(120, 'p') + "/cover.png";
  prompts.answerFile(longPath);
  rt::RequestCode() = rt::RequestChange;
  onForm([](QDialog* f) {
    // Asks whether the group was hidden on purpose. Mere visibility would also be false because
    // its page is not in front.
    EXPECT_TRUE(child<QGroupBox>(f, "ImagePosition")->isHidden());
    rt::test::click(f, "SelectFile");
    rt::test::chooseTab(f, "Position");
    choose(f, "LAB:ImageSize=Actual");
    // Read from the shared buffer: choosing Actual sets the record at once, before OK.
    EXPECT_EQ(LAB().ImageSizeX, 0);
    EXPECT_EQ(child<QLineEdit>(f, "LAB:ImageSizeY")->text(), "0");
    EXPECT_TRUE(child<QLineEdit>(f, "LAB:ImageSizeY")->isHidden());
    choose(f, "LAB:ImageSize=Other");
    EXPECT_FALSE(child<QLineEdit>(f, "LAB:ImageSizeY")->isHidden());
    // Only the second size is typed, so the first keeps the 0 that Actual gave it, and 0 and 750
    // are stored.
    type(f, "LAB:ImageSizeY", "750");
    rt::test::click(f, "OK");
  });
  rt::Procedures::call("UpdateLabels");
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Choose a File");
  const LabelsRecord stored = other->label(1);
  EXPECT_EQ(stored.ImageName.text(), longPath) << "the whole path is kept";
  EXPECT_EQ(stored.ImageSize.text(), "Other");
  EXPECT_EQ(stored.ImageSizeX, 0);
  EXPECT_EQ(stored.ImageSizeY.text(), "750");
  EXPECT_EQ(stored.ImagePositionX, 3771);
  EXPECT_EQ(stored.ImagePositionY, 8438);

  // With its position set, an untouched label is not written again.
  LabelsRecord theirs = other->label(1);
  // Loaded before the other station's write below, so the buffer is out of date when the form
  // opens. Had OK tried to save, the change would have been noticed as a conflict, but it
  // completes and their title stays.
  loadLabel(1);
  theirs.CDTitle = "Changed elsewhere";
  ASSERT_TRUE(other->labels.put(theirs));
  rt::RequestCode() = rt::RequestChange;
  onForm([](QDialog* f) { rt::test::click(f, "OK"); });
  rt::Procedures::call("UpdateLabels");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(other->label(1).CDTitle.text(), "Changed elsewhere");
}

}  // namespace

namespace {

TEST_F(LabelForms, CtrlApostropheRecallsTheLastSavedLabelsOptionsButNoText) {
  LAB().clear();
  // The first label is saved so that there is something to recall.
  rt::RequestCode() = rt::RequestInsert;
  onForm([](QDialog* f) {
    choose(f, "LAB:LabelType=CD");
    type(f, "LAB:LabelDescription", "First");
    rt::test::click(f, "OK");
  });
  rt::Procedures::call("UpdateLabels");

  LAB().clear();
  // The form takes a new label's texts from the buffer, so this title appears in it although
  // nobody typed there.
  LAB().CassetteTitle = "Typed";
  rt::RequestCode() = rt::RequestInsert;
  onForm([](QDialog* f) {
    auto* cassette = child<QRadioButton>(f, "LAB:LabelType=Cassette");
    // The recall works on the control that has the key: the last saved type, CD, replaces
    // Cassette.
    QTest::keyClick(cassette, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_TRUE(child<QRadioButton>(f, "LAB:LabelType=CD")->isChecked());
    EXPECT_EQ(LAB().LabelType.text(), "CD");
    // The tabs follow a recalled type just as they follow a clicked one.
    EXPECT_TRUE(tabShown(f, "FrontCover"));
    auto* title = child<QPlainTextEdit>(f, "LAB:CassetteTitle");
    // The label saved before had no cassette title, so a recall here would have emptied the text.
    QTest::keyClick(title, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(title->toPlainText(), "Typed");
    rt::test::click(f, "Cancel");
  });
  rt::Procedures::call("UpdateLabels");
  EXPECT_EQ(other->descriptions(), QStringList({"First"}));
}

}  // namespace

// Labels another program left with a text that is not UTF-8 are left out of the list and each is named once,
// however often the list reads it (opening, the last page, the first, opening again): the first record, one
// in the middle and the last.
TEST_F(LabelForms, EachDamagedLabelIsNamedOnceAndLeftOut) {
  for (qint64 id = 1; id <= 5; ++id) other->addLabel(id, QStringLiteral("Label %1").arg(id), "Cassette");
  {
    auto another = rt::Connection::open(Labels.physicalName(), rt::Connection::Mode::ReadWrite);
    // Written past the table's own code. 41 is the letter A, but the byte ff can never occur in
    // UTF-8.
    ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET CDTitle = x'41ff' WHERE _id IN (1, 3, 5)")));
  }
  // One OK is enough, because a single message names the three records together.
  prompts.answer(rt::ButtonOk);
  for (int opening = 0; opening < 2; ++opening)
    inList([&](QDialog* d) {
      EXPECT_EQ(rows(d), QStringList({"Label 2", "Label 4"}));
      rt::test::press(d, Qt::Key_End);
      rt::test::press(d, Qt::Key_Home);
      rt::test::click(d, "Close");
    });
  // The message may come after the windows have closed, so the check waits until the scripted
  // answer is used.
  ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); }));
  QTest::qWait(200);  // a second message would come meanwhile, unscripted
  QString told;
  for (const auto& shown : prompts.shown())
    if (shown.caption == "Damaged Record") told += shown.text + QLatin1Char('\r');
  // The word boundaries keep Record 1 from being found inside a longer number such as Record 10.
  for (int record : {1, 3, 5})
    EXPECT_EQ(told.count(QRegularExpression(QStringLiteral("\\bRecord %1\\b").arg(record))), 1) << record << told.toStdString();
  // Three in total, so neither a sound label nor a repeat was named.
  EXPECT_EQ(told.count(QStringLiteral("Record")), 3) << told.toStdString();
}

namespace {

// The visible buttons of the window in reading order (rows from the top, left to right in a row).
QStringList buttonsInReadingOrder(QDialog* d) {
  std::vector<QPushButton*> shown;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->isVisible()) shown.push_back(b);
  std::sort(shown.begin(), shown.end(), [d](QPushButton* a, QPushButton* b) {
    // Positions are taken relative to the window, since the buttons may have different parents.
    const QPoint p = a->mapTo(d, QPoint(0, 0)), q = b->mapTo(d, QPoint(0, 0));
    // A button is in an earlier row when its middle lies above the other's top. With 20 high
    // buttons, tops at 100 and 130 are two rows, as 110 is less than 130. Tops at 100 and 105 are
    // one row, where the left edge decides.
    return p.y() + a->height() / 2 < q.y() ? true : q.y() + b->height() / 2 < p.y() ? false : p.x() < q.x();
  });
  QStringList names;
  for (QPushButton* b : shown) names << b->objectName();
  return names;
}

}  // namespace

// The default tab lists every label, those without a description first, as the type tab does; Change
// reaches one of them. The buttons stand in their order, which Tab follows.
TEST_F(LabelForms, EveryLabelIsListedByDescriptionAndTheButtonsStandInTheirOrder) {
  other->addLabel(1, "Road Trip", "Cassette");
  other->addLabel(2, "", "CD");
  other->addLabel(3, "summer CD", "CD");
  other->addLabel(4, "", "Cassette");
  inList([](QDialog* d) {
    EXPECT_EQ(rows(d), QStringList({"", "", "Road Trip", "summer CD"}));
    const QStringList order{"Wizard", "Insert", "Copy", "Change", "Delete", "Print", "Close"};
    EXPECT_EQ(buttonsInReadingOrder(d), order);
    QWidget* at = d->findChild<QPushButton*>("Wizard");
    for (const QString& next : order.mid(1)) {
      // The focus chain also holds widgets that Tab passes over, so the walk goes on to the next
      // one that accepts Tab.
      at = at->nextInFocusChain();
      while (at && !(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
      ASSERT_TRUE(at);
      EXPECT_EQ(at->objectName(), next);
    }
    listOf(d).selectTab(2);
    // Within a type the label without a description comes first again: cassettes "" and Road Trip,
    // then CDs "" and summer CD.
    EXPECT_EQ(rows(d), QStringList({"", "Road Trip", "", "summer CD"}));
    listOf(d).selectTab(1);
    // The locator ignores case, so S reaches a description in small letters.
    listOf(d).key('S', "s");
    EXPECT_EQ(highlighted(d), "summer CD");
    // The second of the two blank rows, which can only be told apart by their place.
    listOf(d).select(2);
    onForm([](QDialog* f) {
      type(f, "LAB:LabelDescription", "Found Again");
      rt::test::click(f, "OK");
    });
    rt::test::click(d, "Change");
    EXPECT_EQ(highlighted(d), "Found Again");
    // The changed label moved to its place in the order, and the other blank one stayed untouched.
    EXPECT_EQ(rows(d), QStringList({"", "Found Again", "Road Trip", "summer CD"}));
    rt::test::click(d, "Close");
  });
}
