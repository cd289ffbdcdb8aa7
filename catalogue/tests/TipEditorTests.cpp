// The tip procedure: which face a request gets, and the editor adding, changing and deleting tips from the
// tip list.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "catalogue/BrowseTips.h"
#include "foundation/PageLoadedBrowse.h"
#include "catalogue/TipEditor.h"
#include "catalogue/tests/FormFixture.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Keys.h"

using namespace tvp;
using namespace tvp::test;

namespace {

class TipEditorTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    UseTable(TVPTips);
  }
  void TearDown() override {
    ReleaseTable(TVPTips);
    // AppSettings outlives the test, so tip authoring left switched on would change which window
    // the next test gets.
    AppSettings.DbgMode = 0;
    FormTest::TearDown();
  }

  // A failed ASSERT only leaves this helper; the calling test goes on.
  static void addTips(std::initializer_list<int> numbers) {
    for (int id : numbers) {
      TVPTipsRecord tip;
      tip.ID = id;
      tip.Tip = QStringLiteral("Tip number %1").arg(id);
      ASSERT_TRUE(TVPTips.add(tip));
    }
  }

  // "number:text" of every tip, in number order.
  static QStringList stored() {
    QStringList out;
    TVPTipsRecord tip;
    rt::Cursor c(TVPTips, TVPTipsRecord::KeyID);
    c.setStart();
    while (c.next(tip)) out << QStringLiteral("%1:%2").arg(tip.ID).arg(tip.Tip.text());
    return out;
  }

  std::unique_ptr<PageLoadedBrowse> openList() {
    auto list = std::make_unique<PageLoadedBrowse>(BrowseTipsList(), 0);
    // Ten rows are more than the tips these tests store, so all of them have a row without
    // scrolling.
    list->setVisibleRows(10);
    list->windowOpened();
    return list;
  }

  // Needs a selected row: the selection counts from 1, so row 1 is element 0.
  static QString selectedTip(const PageLoadedBrowse& list) {
    return list.rows()[size_t(list.selected() - 1)].values[0].toText();
  }
};

QPlainTextEdit* tipText(QDialog* d) {
  auto* t = d->findChild<QPlainTextEdit*>(QStringLiteral("TIP:Tip"));
  EXPECT_TRUE(t);
  return t;
}

// A missing button records a failure as well as returning false, so a check that a button is
// hidden cannot pass merely because its name is wrong.
bool visible(QDialog* d, const char* button) {
  auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
  EXPECT_TRUE(b) << button;
  return b && b->isVisible();
}

void retype(QDialog* d, const QString& text) {
  QPlainTextEdit* t = tipText(d);
  // With the old text selected, the first typed key replaces it.
  t->selectAll();
  QTest::keyClicks(t, text);
}

}  // namespace

// Three tips tell the sources apart: the settings hold number 1, the viewer moves on to tip 2, and
// the record buffer holds tip 3. The text shown therefore reveals whether the window read the
// settings or the buffer.
TEST_F(TipEditorTest, OnlyAChangeOutsideTipAuthoringShowsTheTipOfTheDay) {
  addTips({1, 2, 3});
  rt::Ini::put(SettingsSection, QStringLiteral("Tip"), QStringLiteral("1"), MainIniName);
  struct Case {
    const char* name;
    quint8 dbgMode;
    const char* text;  // what the window shows
    bool editor;
  } const cases[] = {
      {"tip of the day", 0, "Tip number 2", false},
      {"tip authoring: the buffer's tip, the settings not read", 1, "Tip number 3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings.DbgMode = c.dbgMode;
    // Filled again for each case, as the procedure works on this same global buffer.
    TIP().ID = 3;
    TIP().Tip = QStringLiteral("Tip number 3");
    rt::RequestCode() = rt::RequestChange;
    // Registered before the call, because the call returns only once the window has been closed.
    rt::test::onNextModal([&c](QDialog* d) {
      EXPECT_EQ(tipText(d)->toPlainText(), QString::fromLatin1(c.text));
      EXPECT_EQ(tipText(d)->isReadOnly(), !c.editor);
      EXPECT_EQ(visible(d, "OK"), c.editor);
      EXPECT_EQ(visible(d, "Back"), !c.editor);
      EXPECT_EQ(visible(d, "Next"), !c.editor);
      EXPECT_TRUE(d->windowTitle().isEmpty());
      QTest::keyClick(d, Qt::Key_Escape);
    }, QStringLiteral("UpdateTVPTips"));
    EXPECT_TRUE(rt::Procedures::call(QStringLiteral("UpdateTVPTips")));
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  }
  EXPECT_EQ(stored(), QStringList({"1:Tip number 1", "2:Tip number 2", "3:Tip number 3"}));
  EXPECT_TRUE(rt::Ini::sections(QStringLiteral(".\\POSITION.INI")).isEmpty());
}

// The numbers start with a gap at 3. The new tip must get 5, one above the highest, and the delete
// must leave 2, 4 and 5 as they are.
TEST_F(TipEditorTest, TheListAddsUnderTheNextNumberChangesAndDeletesKeepingTheOtherNumbers) {
  AppSettings.DbgMode = 1;
  addTips({1, 2, 4});
  auto list = openList();

  rt::test::onNextModal([](QDialog* d) {
    EXPECT_TRUE(tipText(d)->toPlainText().isEmpty());
    EXPECT_EQ(stored().last(), "5:") << "numbered and added, empty, at open";
    QTest::keyClicks(tipText(d), "Press F1 for help");
    rt::test::click(d, "OK");
  }, QStringLiteral("UpdateTVPTips"));
  list->key(rt::key::Insert);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(selectedTip(*list), "Press F1 for help");

  // Row 2 is tip 2 because the list runs by number; by text, the new "Press F1 for help" would
  // come first and push tip 2 down to row 3.
  list->select(2);
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(tipText(d)->toPlainText(), "Tip number 2");
    retype(d, "Tip number two");
    rt::test::click(d, "OK");
  }, QStringLiteral("UpdateTVPTips"));
  list->doubleClick();
  EXPECT_EQ(selectedTip(*list), "Tip number two");

  list->select(1);
  prompts.answer(rt::ButtonOk);  // confirm the delete; no window opens
  list->key(rt::key::Delete);
  EXPECT_EQ(prompts.captions(), QStringList({"Confirm Delete"}));
  EXPECT_EQ(stored(), QStringList({"2:Tip number two", "4:Tip number 4", "5:Press F1 for help"}));
}

TEST_F(TipEditorTest, ATipAlreadyThereInOtherCapitalsIsRefusedAndClosingRemovesTheAddedRecord) {
  AppSettings.DbgMode = 1;
  AppSettings.ShowTips = 1;
  addTips({1, 2});
  auto list = openList();
  // Queued ahead, since the message appears while OK is being clicked inside the handler below.
  prompts.answer(rt::ButtonOk);
  rt::test::onNextModal([this](QDialog* d) {
    QTest::keyClicks(tipText(d), "TIP NUMBER 2");
    rt::test::click(d, "OK");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Duplicate Key Error");
    EXPECT_EQ(prompts.shown()[0].text, "Adding this record creates a duplicate entry for the key: Tips");
    EXPECT_TRUE(d->isVisible()) << "the form stays open";
    // Tips 1 and 2 and the empty record added when the form opened; the refusal does not remove
    // it, closing does.
    EXPECT_EQ(stored().size(), 3);
    // Turns the setting from 1 to 0, which Close then writes to the settings file.
    rt::test::click(d, "ShowTips");
    rt::test::click(d, "Close");
  }, QStringLiteral("UpdateTVPTips"));
  list->press(PageLoadedBrowse::ButtonInsert);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(stored(), QStringList({"1:Tip number 1", "2:Tip number 2"}));
  EXPECT_EQ(rt::Ini::get(SettingsSection, QStringLiteral("ShowTips"), QString(), MainIniName), "0")
      << "Close stores the settings as the viewer's does";
}

// The first form saves tip 1; the second opens on another record and recalls that text, so it must
// outlive the form that saved it. Escape then leaves tip 2 as stored.
TEST_F(TipEditorTest, CtrlApostropheRecallsTheTipLastSavedByOk) {
  AppSettings.DbgMode = 1;
  addTips({1, 2});
  auto list = openList();
  list->select(1);
  rt::test::onNextModal([](QDialog* d) {
    retype(d, "Saved once");
    rt::test::click(d, "OK");
  }, QStringLiteral("UpdateTVPTips"));
  list->press(PageLoadedBrowse::ButtonChange);

  list->select(2);
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(tipText(d)->toPlainText(), "Tip number 2");
    QTest::keyClick(tipText(d), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(tipText(d)->toPlainText(), "Saved once");
    QTest::keyClick(d, Qt::Key_Escape);
  }, QStringLiteral("UpdateTVPTips"));
  list->press(PageLoadedBrowse::ButtonChange);
  EXPECT_EQ(stored(), QStringList({"1:Saved once", "2:Tip number 2"}));
}
