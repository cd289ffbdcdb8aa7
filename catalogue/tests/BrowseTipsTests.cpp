#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include "catalogue/BrowseTips.h"
#include "foundation/BrowseWindow.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;

namespace {

// Stands in for the tip form: notes each request and does what it asks.
std::vector<int>& formRequests() {
  // One vector for the whole process, handed out by reference; without the clear in SetUp a test
  // would see the requests of the one before.
  static std::vector<int> r;
  return r;
}

void tipForm(rt::Invocation) {
  // Copied first, because the shared code is set to 0 before the branches below need it.
  const int request = rt::RequestCode();
  formRequests().push_back(request);
  rt::RequestCode() = 0;
  TVPTipsRecord& tip = TIP();
  bool done = false;
  if (request == rt::RequestInsert) {
    TVPTipsRecord last;
    rt::Cursor c(TVPTips, TVPTipsRecord::KeyID);
    c.setEnd();
    // One past the highest ID: the cursor starts behind the last record in ID order and steps back
    // once. On an empty table that step fails and the first tip gets 1.
    tip.ID = c.previous(last) ? last.ID + 1 : 1;
    tip.Tip = QStringLiteral("A new tip");
    done = TVPTips.add(tip);
  } else if (request == rt::RequestChange) {
    tip.Tip = QStringLiteral("Changed: ") + tip.Tip.text();
    done = TVPTips.put(tip);
  } else if (request == rt::RequestDelete) {
    done = TVPTips.remove(tip);
  }
  // A store that fails and a request of no known kind both leave done false, and so end as
  // cancelled.
  rt::ResponseCode() = done ? rt::ResponseCompleted : rt::ResponseCancelled;
}

class BrowseTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formRequests().clear();
    rt::Procedures::add(QStringLiteral("UpdateTVPTips"), tipForm);
    Buffers() = RecordBuffers();
  }

  static void addTips(int n) {
    TableUse use{&TVPTips};
    for (int id = 1; id <= n; ++id) {
      TVPTipsRecord tip;
      tip.ID = id;
      tip.Tip = QStringLiteral("Tip %1").arg(id);
      ASSERT_TRUE(TVPTips.add(tip));
    }
  }

  std::unique_ptr<PageLoadedBrowse> open() {
    auto list = std::make_unique<PageLoadedBrowse>(BrowseTipsList(), 0);
    list->setVisibleRows(10);
    list->windowOpened();
    return list;
  }

  static qint64 selectedNumber(const PageLoadedBrowse& list) {
    // selected() counts from 1 and rows() from 0, so a row has to be selected here. Value 0 of a
    // row is the tip's text, value 1 its number.
    return list.rows()[size_t(list.selected() - 1)].values[1].toInt();
  }

  rt::test::Sandbox sandbox_;
  rt::test::ScriptedPrompts prompts_;
};

TEST_F(BrowseTipsTest, TypingADigitFindsTheFirstTipFromThatNumberAndRepeatingItStepsThroughItsTens) {
  addTips(25);
  auto list = open();
  // A key arrives as a code and as text: "x" is sent as the code of X with the text "x".
  auto type = [&](const char* c) { list->key(QChar::fromLatin1(c[0]).toUpper().unicode(), QString::fromLatin1(c)); };
  EXPECT_EQ(selectedNumber(*list), 1);
  type("2");
  EXPECT_EQ(selectedNumber(*list), 2);
  list->scroll(PageLoadedBrowse::Bottom);
  EXPECT_EQ(selectedNumber(*list), 25);
  type("1");
  EXPECT_EQ(selectedNumber(*list), 1);
  type("1");  // 1 begins with 1: one row down, and 2 does not, so back to the first from 1
  EXPECT_EQ(selectedNumber(*list), 1);
  type("x");  // not a digit: 0, the first tip at or above it
  EXPECT_EQ(selectedNumber(*list), 1);
  type("2");
  list->select(list->selected());
  // Eighteen steps down from tip 2 end on 20, well past the ten visible rows, so the page has to
  // move along.
  for (int i = 0; i < 18; ++i) list->scroll(PageLoadedBrowse::LineDown);
  EXPECT_EQ(selectedNumber(*list), 20);
  type("2");  // 20 begins with 2: on to 21, which does too
  EXPECT_EQ(selectedNumber(*list), 21);
}

TEST_F(BrowseTipsTest, AddChangeAndDeleteGoThroughTheTipFormAndOnlyAddActsOnAnEmptyList) {
  addTips(0);
  auto list = open();
  EXPECT_FALSE(list->enabled(PageLoadedBrowse::ButtonChange));
  EXPECT_FALSE(list->enabled(PageLoadedBrowse::ButtonDelete));
  // The keys are tried as well as the button states, since a key could reach the form without its
  // button.
  list->key(rt::key::Delete);
  list->key(rt::key::CtrlEnter);
  EXPECT_TRUE(formRequests().empty());
  list->key(rt::key::Insert);
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(list->rows()[0].values[0].toText(), "A new tip");
  list->doubleClick();
  EXPECT_EQ(list->rows()[0].values[0].toText(), "Changed: A new tip");
  list->press(PageLoadedBrowse::ButtonDelete);
  EXPECT_TRUE(list->rows().empty());
  EXPECT_EQ(formRequests(), (std::vector<int>{rt::RequestInsert, rt::RequestChange, rt::RequestDelete}));
}

TEST_F(BrowseTipsTest, TheWindowIsTitledTipsHasOneTabAndKeepsNoPosition) {
  addTips(3);
  // Set up before the call, because BrowseTips() returns only once the window has closed.
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    EXPECT_EQ(w->windowTitle(), "Tips");
    EXPECT_EQ(w->helpTopic(), "Tips");
    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("Sheet"));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Tips");
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Insert"))->text(), "&Add");
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("Select")));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("Query")));
    ASSERT_TRUE(rt::test::waitUntil([w] { return w->table()->model()->rowCount() > 0; }));
    EXPECT_EQ(w->table()->model()->index(0, 0).data().toString(), "Tip 1");
    rt::test::click(w, "Close");
  }, QStringLiteral("BrowseTips"));
  BrowseTips();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // Read after the window has closed, when a list that keeps its position would have written its
  // section.
  EXPECT_TRUE(rt::Ini::sections(QStringLiteral(".\\POSITION.INI")).isEmpty());
}

}  // namespace
