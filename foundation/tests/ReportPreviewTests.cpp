/*
 * The tests here check the report preview at two levels. The ReportPreviewState tests call the
 * paging, zoom and grid arithmetic directly, with no window. The window tests run the real modal
 * dialogs on a queue made by pages(): each arms a handler with onNextModal, then calls the
 * function that opens the dialog. That call returns only when the dialog closes, so the handler
 * must be armed first and must end by closing its dialog. What a handler sees is kept in locals of
 * the test and compared after the call.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "foundation/ChangeReportDisplay.h"
#include "foundation/JumpToReportPage.h"
#include "foundation/ReportPreviewState.h"
#include "foundation/ReportPreviewWindow.h"
#include "runtime/report/Printout.h"
#include <QDialog>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

using tvp::PreviewZoom;
using tvp::ReportPreviewState;

// The overload stands in the namespace of QString because GoogleTest finds PrintTo by
// argument-dependent lookup; elsewhere a failed comparison would not print the text in readable
// form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using rt::test::onNextModal;

namespace {

const QSize kLetter(816, 1056);  // a Letter page at 96 dots per inch

ReportPreviewState grid(int pages, int across, int down) {
  ReportPreviewState s(pages, kLetter);
  s.setAcross(across);
  s.setDown(down);
  return s;
}

}  // namespace

// With a single page next() and previous() must be harmless even when called, not merely disabled
// in the menu.
TEST(ReportPreviewState, OnePageDisablesTheViewAndPagingChangesNothing) {
  ReportPreviewState s(1, kLetter);
  EXPECT_FALSE(s.viewEnabled());
  EXPECT_FALSE(s.nextEnabled());
  EXPECT_FALSE(s.previousEnabled());
  s.next();
  s.previous();
  EXPECT_EQ(s.current(), 1);
  EXPECT_EQ(s.pageText(), "Page 1 of 1");
  EXPECT_EQ(s.zoomLabel(), "No Zoom");
}

// Two by two gives four places, so next() goes from 1 to 5 to 9. A further step would start at 13,
// past page 10, and is refused. Going back from page 3 would give -1 and stops at 1. setPage(10)
// shows that a screen may start at any page, not just at 1, 5 or 9.
TEST(ReportPreviewState, TenPagesTwoByTwoPageThroughInScreens) {
  ReportPreviewState s = grid(10, 2, 2);
  EXPECT_EQ(s.pageText(), "Pages 1-4 of 10");
  EXPECT_FALSE(s.previousEnabled());
  s.next();
  EXPECT_EQ(s.pageText(), "Pages 5-8 of 10");
  s.next();
  EXPECT_EQ(s.pageText(), "Pages 9-10 of 10");
  EXPECT_EQ(s.pageAt(1), 9);
  EXPECT_EQ(s.pageAt(2), 10);
  EXPECT_EQ(s.pageAt(3), 0) << "hidden";
  EXPECT_EQ(s.pageAt(4), 0) << "hidden";
  EXPECT_FALSE(s.nextEnabled());
  s.next();
  EXPECT_EQ(s.current(), 9);
  s.previous();
  EXPECT_EQ(s.pageText(), "Pages 5-8 of 10");
  s.setPage(3);
  s.previous();
  EXPECT_EQ(s.current(), 1) << "back by a screen, to 1 at least";
  s.setPage(10);
  EXPECT_EQ(s.pageText(), "Page 10 of 10") << "the last page alone on screen";
}

// Three by three gives nine places, so the next screen would start at page 10 of 5. next() does
// nothing then, rather than moving to the last page.
TEST(ReportPreviewState, NextNeedsAWholeScreenAfterTheCurrentOne) {
  ReportPreviewState s = grid(5, 3, 3);
  EXPECT_EQ(s.pageText(), "Pages 1-5 of 5");
  EXPECT_FALSE(s.nextEnabled());
  s.next();
  EXPECT_EQ(s.current(), 1);
}

// The second screen starts at page 5, so its third thumbnail is 5 + 2 = 7. While a page is zoomed
// there are no grid places and paging goes in steps of one. Leaving the zoom starts the grid at
// the page last shown: 7 to 10, not the earlier 5 to 8.
TEST(ReportPreviewState, ThumbnailClickZoomsToPageWidthAndPageClickReturnsToTheGrid) {
  ReportPreviewState s = grid(10, 2, 2);
  s.next();
  s.clickThumbnail(3);
  EXPECT_EQ(s.current(), 7);
  EXPECT_EQ(s.zoom(), PreviewZoom::PageWidth);
  EXPECT_EQ(s.pageText(), "Page 7 of 10");
  EXPECT_EQ(s.zoomLabel(), "Zoom (Page Width)");
  EXPECT_EQ(s.places(), 0);
  s.next();
  EXPECT_EQ(s.current(), 8) << "a zoomed page moves by one";
  s.previous();
  s.clickZoomedPage();
  EXPECT_EQ(s.zoom(), PreviewZoom::None);
  EXPECT_EQ(s.pageText(), "Pages 7-10 of 10");
}

// The cases share one state and run in order, each reading back just the value it set. The last
// one packs two counts into one number: 0 is raised to 1 across and 12 lowered to 10 down, which
// gives 1 * 100 + 10 = 110.
TEST(ReportPreviewState, SpinValuesAreClampedToTheirBounds) {
  ReportPreviewState s(10, kLetter);
  struct Case {
    std::function<void(ReportPreviewState&)> set;
    std::function<int(const ReportPreviewState&)> get;
    int expected;
  } const cases[] = {
      {[](auto& x) { x.setPage(50); }, [](auto& x) { return x.current(); }, 10},
      {[](auto& x) { x.setPage(0); }, [](auto& x) { return x.current(); }, 1},
      {[](auto& x) { x.setAcross(11); }, [](auto& x) { return x.across(); }, 10},
      {[](auto& x) { x.setAcross(-2); }, [](auto& x) { return x.across(); }, 1},
      {[](auto& x) { x.setDown(99); }, [](auto& x) { return x.down(); }, 10},
      {[](auto& x) { x.changeDisplay(0, 12); }, [](auto& x) { return x.across() * 100 + x.down(); }, 110},
  };
  for (const Case& c : cases) {
    c.set(s);
    EXPECT_EQ(c.get(s), c.expected);
  }
}

// changeDisplay stores its counts without touching the zoom, so the 3 by 2 grid appears only once
// the zoom is taken off: six places from page 4, hence pages 4 to 9. setAcross, in contrast, drops
// the zoom at once.
TEST(ReportPreviewState, GridSpinsLeaveTheZoomButChangeDisplayKeepsIt) {
  ReportPreviewState s(10, kLetter);
  s.setZoom(PreviewZoom::Percent200);
  s.setPage(4);
  s.changeDisplay(3, 2);
  EXPECT_EQ(s.zoom(), PreviewZoom::Percent200);
  EXPECT_EQ(s.pageText(), "Page 4 of 10");
  s.setZoom(PreviewZoom::None);
  EXPECT_EQ(s.places(), 6);
  EXPECT_EQ(s.pageText(), "Pages 4-9 of 10");
  s.setZoom(PreviewZoom::Percent50);
  s.setAcross(2);
  EXPECT_EQ(s.zoom(), PreviewZoom::None);
}

// Places are packed from the top left by the size of the fitted page, not of the cell, with 3
// pixels between them. In the first case the last place starts at 1 + 297 + 3 = 301 across and 1 +
// 384 + 3 = 388 down. In the third, three across put it at 1 + 2 * (330 + 3) = 667.
TEST(ReportPreviewState, GridLayoutFitsThePageAspectIntoTheCells) {
  struct Case {
    QSize window;
    int across, down;
    QSize place;
    QRect last;
  } const cases[] = {
      // gaps 5 and 5; cells 297 x 388 are taller than the page: the height follows the width (297 * 1.294 = 384)
      {{600, 800}, 2, 2, {297, 384}, {301, 388, 297, 384}},
      // a cell 998 x 580 is wider than the page: the width follows the height (580 / 1.294 = 448)
      {{1000, 600}, 1, 1, {448, 580}, {1, 1, 448, 580}},
      {{1000, 600}, 3, 1, {330, 427}, {667, 1, 330, 427}},
  };
  for (const Case& c : cases) {
    // Twenty pages are more than the places of any case here. The first grid is the helper above,
    // the second the method that computes the layout for a window size.
    const ReportPreviewState::Grid g = grid(20, c.across, c.down).grid(c.window);
    EXPECT_EQ(g.place, c.place) << c.window.width();
    ASSERT_EQ(g.rects.size(), c.across * c.down);
    EXPECT_EQ(g.rects.first(), QRect(QPoint(1, 1), c.place));
    EXPECT_EQ(g.rects.last(), c.last);
  }
}

// Page width depends on the width passed in: 408 / 816 = 0.5, and 1056 * 0.5 = 528 high. A
// percentage ignores that width: 200% of 816 x 1056 is 1632 x 2112, wider than 408, so it needs
// the horizontal scroll. In the popup text a plus marks the zoom in force.
TEST(ReportPreviewState, ZoomFactorsAndPopup) {
  ReportPreviewState s(3, kLetter);
  EXPECT_EQ(s.zoomPopup(), "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
  s.setZoom(PreviewZoom::PageWidth);
  EXPECT_DOUBLE_EQ(s.factor(408), 0.5);
  EXPECT_EQ(s.zoomedSize(408), QSize(408, 528));
  EXPECT_FALSE(s.horizontalScroll());
  s.setZoom(PreviewZoom::Percent200);
  EXPECT_EQ(s.zoomedSize(408), QSize(1632, 2112));
  EXPECT_TRUE(s.horizontalScroll());
  EXPECT_EQ(s.zoomLabel(), "Zoom (200%)");
  EXPECT_EQ(s.zoomPopup(), "-No Zoom|-|-Page Width|-50%|-75%|-100%|+200%|-300%");
}

namespace {

// Builds a queue of n pages by printing the same band n times; the tests rely on one page for each
// print. The field's function holds a reference to the local counter, so it must not run after
// this function returns. endPage() finishes the last page before the queue is taken.
rt::report::PageQueue pages(int n) {
  rt::report::Report report;
  rt::report::Band& band = report.detail(20000);
  int page = 0;
  band.field({500, 500, 2000, 300}, QString(), [&] { return rt::Value(++page); });
  rt::report::Printout out(report);
  for (int i = 0; i < n; ++i) out.print(band);
  out.endPage();
  return std::move(out.pageQueue());
}

// The name must be the object name of a QLabel inside the window, since the result of the search
// is used directly.
QString text(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }
using rt::test::trigger;

}  // namespace

// The return value and the response code go together: 1 with completed for Print, 2 with cancelled
// for Exit. Closing the window by its frame also answers 2.
TEST(ReportPreviewWindow, PrintAnswersOneAndExitOrCloseAnswersTwo) {
  const rt::report::PageQueue ten = pages(10);
  QStringList seen;
  onNextModal([&](QDialog* w) {
    seen << w->windowTitle() << text(w, "PageText") << text(w, "ZoomText");
    rt::test::type(w, "Across", "2");
    rt::test::type(w, "Down", "2");
    seen << text(w, "PageText");
    trigger(w, "Next");
    trigger(w, "Next");
    // On the last screen pages 9 and 10 take the first two places, so the third thumbnail is
    // hidden and adds "0".
    seen << text(w, "PageText") << QString::number(w->findChild<QLabel*>("Thumbnail3")->isVisible());
    trigger(w, "Print");
  });
  EXPECT_EQ(tvp::ReportPreviewWindow(ten), 1);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(seen, (QStringList{"Report Preview", "Page 1 of 10", "No Zoom", "Pages 1-4 of 10", "Pages 9-10 of 10", "0"}));

  onNextModal([&](QDialog* w) { trigger(w, "Exit"); });
  EXPECT_EQ(tvp::ReportPreviewWindow(ten), 2);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  onNextModal([&](QDialog* w) { w->close(); });
  EXPECT_EQ(tvp::ReportPreviewWindow(ten), 2);
}

TEST(ReportPreviewWindow, OpensNoLargerThanTheScreenItOpensOn) {
  QSize opened, room;
  onNextModal([&](QDialog* w) {
    opened = w->frameGeometry().size();
    room = w->screen()->availableGeometry().size();
    trigger(w, "Exit");
  });
  tvp::ReportPreviewWindow(pages(1));
  // A default QSize is invalid, with -1 for both sides, so the two comparisons below would pass
  // even if the handler had never run. This check rules that out.
  ASSERT_TRUE(room.isValid());
  EXPECT_LE(opened.width(), room.width());
  EXPECT_LE(opened.height(), room.height());
}

// The ZoomedPage widget exists only while a page is zoomed, so the test looks for the widget
// itself and not for its visibility. Typing a page number keeps the zoom, as the text names one
// page and not a range.
TEST(ReportPreviewWindow, ZoomMenuAndPageClicksSwitchBetweenGridAndPage) {
  const rt::report::PageQueue three = pages(3);
  QStringList seen;
  onNextModal([&](QDialog* w) {
    trigger(w, "Zoom 200%");
    seen << text(w, "ZoomText") << QString::number(w->findChild<QWidget*>("ZoomedPage") != nullptr);
    rt::test::type(w, "Page", "3");
    seen << text(w, "PageText");
    trigger(w, "Zoom No Zoom");
    seen << text(w, "ZoomText") << QString::number(w->findChild<QWidget*>("ZoomedPage") != nullptr);
    trigger(w, "Exit");
  });
  tvp::ReportPreviewWindow(three);
  EXPECT_EQ(seen, (QStringList{"Zoom (200%)", "1", "Page 3 of 3", "No Zoom", "0"}));
}

TEST(ReportPreviewWindow, ThumbnailClickJumpAndChangeDisplayDriveTheView) {
  const rt::report::PageQueue ten = pages(10);
  QStringList seen;
  onNextModal([&](QDialog* w) {
    // The handlers for the inner dialogs are armed while the preview is already open, each just
    // before the command that opens its dialog. Armed earlier, they could be taken by the wrong
    // window.
    onNextModal([](QDialog* jump) {
      rt::test::type(jump, "Page", "5");
      rt::test::click(jump, "OK");
    });
    trigger(w, "Jump");
    onNextModal([](QDialog* change) {
      rt::test::type(change, "Across", "2");
      rt::test::type(change, "Down", "2");
      rt::test::click(change, "OK");
    });
    trigger(w, "ChangeDisplay");
    seen << text(w, "PageText");
    auto* third = w->findChild<QLabel*>("Thumbnail3");
    rt::test::clickOn(third, QPoint(5, 5));
    seen << text(w, "PageText") << text(w, "ZoomText");
    trigger(w, "Exit");
  });
  tvp::ReportPreviewWindow(ten);
  EXPECT_EQ(seen, (QStringList{"Pages 5-8 of 10", "Page 7 of 10", "Zoom (Page Width)"}));
}

TEST(ReportPreviewWindow, OnePageDisablesTheViewMenuAndTheSpins) {
  const rt::report::PageQueue one = pages(1);
  // Both start as true, the opposite of what is expected, so the test fails if the handler never
  // runs.
  bool viewEnabled = true, spinEnabled = true;
  onNextModal([&](QDialog* w) {
    viewEnabled = w->findChild<QMenu*>("View")->isEnabled();
    spinEnabled = w->findChild<QSpinBox*>("Page")->isEnabled();
    trigger(w, "Exit");
  });
  tvp::ReportPreviewWindow(one);
  EXPECT_FALSE(viewEnabled);
  EXPECT_FALSE(spinEnabled);
}

TEST(ReportPreviewWindow, JumpTakesATypedPageClampedAndCancelKeepsTheCurrentOne) {
  onNextModal([](QDialog* w) {
    auto* spin = w->findChild<QSpinBox*>("Page");
    // Setting the text of the inner line edit skips the check a spin box makes on each keystroke,
    // so 50 is really in the field when OK is clicked. The answer is then lowered to the page
    // count, 10. Cancel gives back the first argument, 3, whatever was typed.
    spin->findChild<QLineEdit*>()->setText("50");
    rt::test::click(w, "OK");
  });
  EXPECT_EQ(tvp::JumpToReportPage(3, 10), 10);
  onNextModal([](QDialog* w) {
    rt::test::type(w, "Page", "7");
    rt::test::click(w, "Cancel");
  });
  EXPECT_EQ(tvp::JumpToReportPage(3, 10), 3);
}

// The two counts are passed by reference and double as the starting values and the result; 99 is
// lowered to the limit of 10.
TEST(ReportPreviewWindow, ChangeDisplayChangesTheCountsInPlace) {
  int across = 1, down = 1;
  onNextModal([](QDialog* w) {
    rt::test::type(w, "Across", "3");
    w->findChild<QSpinBox*>("Down")->findChild<QLineEdit*>()->setText("99");
    rt::test::click(w, "OK");
  });
  tvp::ChangeReportDisplay(across, down);
  EXPECT_EQ(across, 3);
  EXPECT_EQ(down, 10);
}
