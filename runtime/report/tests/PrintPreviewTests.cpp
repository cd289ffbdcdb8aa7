/*
 * Tests the print preview by running it on a small three-page queue and acting as its user. The
 * preview call does not return until its dialog closes, so each test first registers a callback
 * with onNextModal, which drives the open dialog, notes what it shows and closes it. The
 * expectations on those notes and on the preview's answer follow after the call. Only the empty
 * queue is tested without a callback, as no dialog opens for it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "runtime/ini/IniFile.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/report/Printout.h"
#include <QDialog>

#include "runtime/testsupport/FrameWithLists.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/UserInput.h"

using namespace rt::report;

using rt::test::onNextModal;

namespace {

using rt::test::trigger;

// The band is 1000 mils high and so is the detail area, so each print fills a page and three
// prints make three pages. endPage finishes the last one. The queue is moved out because the
// printout that holds it ends with this function.
PageQueue threePages() {
  Report report;
  report.detailArea = {500, 500, 7500, 1000};
  int n = 0;
  Band& band = report.detail(1000);
  band.field({0, 0, 2000, 200}, QString(), [&] { return rt::Value(++n); });
  Printout out(report);
  for (int i = 0; i < 3; ++i) out.print(band);
  out.endPage();
  return std::move(out.pageQueue());
}

}  // namespace

TEST(PrintPreview, PrintAnswersOneAfterPagingAndCloseAnswersZero) {
  rt::test::Sandbox sandbox;
  PageQueue pages = threePages();
  QString seen;
  onNextModal([&](QDialog* w) {
    // From page 1, two steps reach page 3, where Next has to be disabled.
    trigger(w, "Next");
    trigger(w, "Next");
    EXPECT_FALSE(w->findChild<QAction*>("Next")->isEnabled()) << "the last page";
    seen = w->findChild<QLabel*>("PageText")->text() + " / " + w->windowTitle();
    EXPECT_EQ(w->findChild<QAction*>("Print")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
    EXPECT_EQ(w->findChild<QAction*>("Next")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_N), QKeySequence(Qt::Key_PageDown)}));
    trigger(w, "Print");
  });
  EXPECT_EQ(PRINTPREVIEW(pages, 100, "CPCSRPTS.INI"), 1);
  EXPECT_EQ(seen, "Page 3 of 3 / Print Preview");

  // The same queue is previewed again, so answering Print must have left its pages in place; this
  // time the page is reached by typing its number.
  onNextModal([&](QDialog* w) {
    rt::test::type(w, "Page", "2");
    seen = w->findChild<QLabel*>("PageText")->text();
    trigger(w, "Close");
  });
  EXPECT_EQ(PRINTPREVIEW(pages, 0, "CPCSRPTS.INI"), 0);
  EXPECT_EQ(seen, "Page 2 of 3");
}

// Counts the timer events the program receives while it lives.
struct TimerEvents : QObject {
  int count = 0;
  // A filter on the application object sees the events of all objects in its thread, so a timer
  // anywhere in the preview is counted.
  TimerEvents() { qApp->installEventFilter(this); }
  ~TimerEvents() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++count;
    // False lets the event go on to its receiver; the filter only watches.
    return false;
  }
};

// A preview left open does nothing until the user acts: the keys start on the page, where no cursor flashes,
// and PgDn and PgUp turn the pages from there.
TEST(PrintPreview, IdleItWakesForNothingAndPgDnTurnsThePage) {
  rt::test::Sandbox sandbox;
  PageQueue pages = threePages();
  QString focus, afterPgDn, afterPgUp;
  // Starts at -1 so that a callback that never ran cannot pass for a count of 0.
  int timers = -1;
  onNextModal([&](QDialog* w) {
    {
      // The block ends the counting before the key presses below, whose own timers do not matter
      // here.
      TimerEvents counted;
      QTest::qWait(1200);
      timers = counted.count;
    }
    focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    rt::test::press(w, Qt::Key_PageDown);
    afterPgDn = w->findChild<QLabel*>("PageText")->text();
    rt::test::press(w, Qt::Key_PageUp);
    afterPgUp = w->findChild<QLabel*>("PageText")->text();
    trigger(w, "Close");
  });
  PRINTPREVIEW(pages, 100, "CPCSRPTS.INI");
  EXPECT_EQ(timers, 0);
  EXPECT_EQ(focus, "PageView");
  EXPECT_EQ(afterPgDn, "Page 2 of 3");
  EXPECT_EQ(afterPgUp, "Page 1 of 3");
}

TEST(PrintPreview, OpensNoLargerThanTheScreenItOpensOn) {
  rt::test::Sandbox sandbox;
  PageQueue pages = threePages();
  QSize opened, room;
  onNextModal([&](QDialog* w) {
    opened = w->frameGeometry().size();
    room = w->screen()->availableGeometry().size();
    trigger(w, "Close");
  });
  PRINTPREVIEW(pages, 100, "CPCSRPTS.INI");
  // Both sizes start as invalid (-1 by -1), which would satisfy the comparisons below if the
  // callback had not run.
  ASSERT_TRUE(room.isValid());
  EXPECT_LE(opened.width(), room.width());
  EXPECT_LE(opened.height(), room.height());
}

TEST(PrintPreview, WindowTextsComeFromTheReportIni) {
  rt::test::Sandbox sandbox;
  rt::Ini::put("DISPLAY STRINGS 2.0", "PrvwWinTitle", "Vorschau", "CPCSRPTS.INI");
  // %1 takes the current page and %2 the number of pages, giving "Seite 1 von 3" on opening.
  rt::Ini::put("DISPLAY STRINGS 2.0", "PrvwPageOfText", "Seite %1 von %2", "CPCSRPTS.INI");
  PageQueue pages = threePages();
  QString seen;
  onNextModal([&](QDialog* w) {
    seen = w->windowTitle() + " / " + w->findChild<QLabel*>("PageText")->text();
    w->close();
  });
  EXPECT_EQ(PRINTPREVIEW(pages, 100, "CPCSRPTS.INI"), 0);
  EXPECT_EQ(seen, "Vorschau / Seite 1 von 3");
}

TEST(PrintPreview, EmptyQueueShowsNothingAndCopiesAreKeptOnTheQueue) {
  PageQueue empty;
  EXPECT_EQ(PRINTPREVIEW(empty, 100, "CPCSRPTS.INI"), 0);
  HANDLECOPIES(empty, 3);
  EXPECT_EQ(empty.copies(), 3);
  // A count of 0 is kept as 1 copy.
  HANDLECOPIES(empty, 0);
  EXPECT_EQ(empty.copies(), 1);
}

// The preview, closed by its Close button or by Escape, gives the keys back to the list it was opened from,
// whatever the window system does as it closes.
TEST(PrintPreview, ClosedTheKeysAreBackInTheListThatOpenedIt) {
  rt::test::Sandbox sandbox;
  PageQueue pages = threePages();
  const struct {
    const char* how;
    std::function<void(QDialog*)> close;
  } ways[] = {{"Close", [](QDialog* w) { trigger(w, "Close"); }},
              {"Escape", [](QDialog* w) { rt::test::press(w, Qt::Key_Escape); }}};
  for (const auto& way : ways) {
    // Each way of closing is tried with every Meanwhile value, on a new frame each time; the trace
    // names the pair that failed.
    for (const rt::test::Meanwhile meanwhile : rt::test::kEveryMeanwhile) {
      SCOPED_TRACE(std::string(way.how) + ", " + rt::test::describe(meanwhile));
      rt::test::FrameWithLists f(meanwhile);
      onNextModal(way.close);
      // Neither of the answers the preview gives in these tests, 0 and 1, so a preview that was
      // never reached shows up as a failure.
      int answer = -1;
      f.enterInLocator([&] { answer = PRINTPREVIEW(pages, 100, "CPCSRPTS.INI"); });
      EXPECT_EQ(answer, PreviewClosed);
      f.expectKeysInLocator();
    }
  }
}
