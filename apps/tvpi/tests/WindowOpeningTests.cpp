#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <map>
#include <set>

#include "apps/tvpi/tests/FrameFixture.h"
#include "foundation/BrowseWindow.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/devices/CdAudio.h"
#include "runtime/devices/ScriptedCdDrive.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Window.h"

namespace {

// Procedures that run a job, a routine or a printout to its end rather than wait in a window of their own.
const std::set<QString> kNoWindow = {
    "CalculateAlbumTimes", "ConvertAlbumDates",  "ConvertSongDates",  "CreateAlbumsFromSongs",
    "CreateArtistDatabase", "DeleteAlbumsProcess", "FetchCDDBEntry",   "FixAlbumFileNumbers",
    "FixSongFileNumbers",  "FixSongSides",       "LoadSongsFromClipboard", "PrintCDFlapPages",
    "RunAlbumExport",      "RunAlbumImport",     "TestLinkIntegrity",  "SplashWindow",
    "PrintLabel",          "PrintCassetteLabel", "PrintAltCassetteLabel", "UndoUnfinishedImport",
};

// The request a procedure is opened with: forms are opened to add a record, as the lists open them.
int requestFor(const QString& procedure) {
  return procedure.startsWith(QLatin1String("Update")) ? int(rt::RequestInsert) : 0;
}

std::set<rt::Window*> openWindows() {
  std::set<rt::Window*> windows;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* window = qobject_cast<rt::Window*>(w); window && window->isVisible()) windows.insert(window);
  return windows;
}

// A window opens at least at its design size with each of its shown controls inside the part of the window
// the user can see: its client area, and within that the frame's window area or the screen.
void expectUsable(rt::Window* window, const QString& how) {
  SCOPED_TRACE(how.toStdString() + " " + window->objectName().toStdString());
  const QSize design = window->designSize();
  if (design.isValid()) {
    EXPECT_GE(window->width(), design.width());
    EXPECT_GE(window->height(), design.height());
  }
  QRect visible = window->rect();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
    QWidget* viewport = sub->mdiArea()->viewport();
    visible &= QRect(window->mapFrom(viewport, QPoint(0, 0)), viewport->size());
  } else {
    visible &= QRect(window->mapFromGlobal(window->screen()->availableGeometry().topLeft()),
                     window->screen()->availableGeometry().size());
  }
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (rt::controlNumber(control) <= 0 || !control->isVisibleTo(window)) continue;
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(visible.contains(at)) << control->objectName().toStdString() << " at " << at.x() << "," << at.y()
                                      << " " << at.width() << "x" << at.height() << " outside " << visible.width()
                                      << "x" << visible.height();
    // Nor is a control cut by what holds it, such as the page of a sheet.
    if (QWidget* holder = control->parentWidget(); holder != window)
      EXPECT_TRUE(holder->rect().contains(control->geometry()))
          << control->objectName().toStdString() << " cut by " << holder->metaObject()->className() << " "
          << holder->width() << "x" << holder->height();
  }
  // A button shows its caption whole.
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
    const QString caption = QString(button->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int needed = button->fontMetrics().horizontalAdvance(caption);
    if (!button->icon().isNull()) needed += button->iconSize().width();
    EXPECT_GE(button->width(), needed) << "button \"" << caption.toStdString() << "\"";
  }
}

void checkAndClose(QDialog* d, const QString& how, bool& checked, rt::test::ScriptedPrompts& prompts) {
  if (auto* w = qobject_cast<rt::Window*>(d)) expectUsable(w, how);
  checked = true;
  tvpitest::reject(d, prompts);
}

// Checks and closes every modal window a procedure opens (a report goes on from its query to its preview).
void checkEveryModal(const QString& how, bool& checked, rt::test::ScriptedPrompts& prompts) {
  rt::test::onNextModal([how, &checked, &prompts](QDialog* d) {
    checkAndClose(d, how, checked, prompts);
    checkEveryModal(how, checked, prompts);
  });
}

// Checks and closes the next modal window: any that waits for the user, or the procedure's own window even
// when it runs by itself (a form that asks first and then closes); and each one after them.
void checkNextModal(const QString& procedure, const QString& how, bool& checked, rt::test::ScriptedPrompts& prompts) {
  checkEveryModal(how, checked, prompts);
  rt::test::onNextModal([how, &checked, &prompts](QDialog* d) { checkAndClose(d, how, checked, prompts); },
                        procedure);
}

void expectResizesInPlace(rt::Window* window);

struct WindowOpening : tvpitest::FrameTest {
  WindowOpening() { prompts.allowUnexpected(); }

  // Resizes and closes every modal window a procedure opens (a report goes on from its query to its preview).
  void resizeEveryModal() {
    rt::test::onNextModal([this](QDialog* d) {
      if (auto* w = qobject_cast<rt::Window*>(d)) expectResizesInPlace(w);
      tvpitest::reject(d, prompts);
      resizeEveryModal();
    });
  }

  static QStringList windowProcedures() {
    QStringList procedures;
    for (const QString& name : rt::Procedures::registry().keys())
      if (!kNoWindow.count(name)) procedures << name;
    procedures.sort();
    return procedures;
  }

  // Calls the procedure as a window calls it; the modal actions set for it have closed what it opened.
  void call(const QString& procedure, const std::set<rt::Window*>& before) {
    prepareFor(procedure);
    rt::RequestCode() = requestFor(procedure);
    rt::Procedures::call(procedure);
    rt::test::clearModalActions();
    rt::test::waitUntil([&] { return openWindows() == before; }, 2000);
  }

  void prepareFor(const QString& procedure) {
    // The import's window opens on a file the user has chosen.
    if (procedure == QLatin1String("AssignImportFields")) {
      box.writeFile(QStringLiteral("songs.csv"), "Artist,Title\nArtist,Song 9\n");
      prompts.answerFile(box.path(QStringLiteral("songs.csv")));
    }
  }
};

// What a user sees of a window's controls, each at its place in the window: the controls the window placed
// and the ones its layout placed, without the inner parts of lists, drop-down lists and entries (a list
// shows its scroll bar only while it holds more rows than it shows).
std::map<QWidget*, QRect> controlPlaces(QWidget* window) {
  std::map<QWidget*, QRect> places;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
      inner |= qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p) ||
               qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QLineEdit*>(p) ||
               qobject_cast<tvp::BrowseListView*>(p);
    if (!inner) places[w] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  }
  return places;
}

std::string describe(const QWidget* w, const QRect& r) {
  return QStringLiteral("%1 %2 at %3,%4 %5x%6")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
      .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
      .toStdString();
}

// Resizes a window, lets its layout settle and tells where its controls then are.
std::map<QWidget*, QRect> placesAt(QWidget* window, QSize size) {
  window->resize(size);
  QApplication::sendPostedEvents();
  return controlPlaces(window);
}

// A window resized in one direction and back: the controls keep their places along the other direction,
// and are back exactly at their places in the window as it opened.
void expectResizesInPlace(rt::Window* window) {
  if (window->minimumSize() == window->maximumSize()) return;
  SCOPED_TRACE(window->objectName().toStdString());
  const QSize opened = window->size();
  const std::map<QWidget*, QRect> design = controlPlaces(window);
  const struct {
    const char* how;
    QSize size;
    bool wider;
  } steps[] = {{"twice as wide", {opened.width() * 2, opened.height()}, true},
               {"twice as high", {opened.width(), opened.height() * 2}, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.how);
    for (const auto& [w, now] : placesAt(window, step.size)) {
      const auto was = design.find(w);
      if (was == design.end()) continue;
      const QRect& d = was->second;
      if (step.wider)
        EXPECT_TRUE(now.y() == d.y() && now.height() == d.height()) << describe(w, now) << ", designed " << describe(w, d);
      else
        EXPECT_TRUE(now.x() == d.x() && now.width() == d.width()) << describe(w, now) << ", designed " << describe(w, d);
    }
    for (const auto& [w, now] : placesAt(window, opened)) {
      const auto was = design.find(w);
      if (was != design.end())
        EXPECT_EQ(now, was->second) << "back at its size: " << describe(w, now) << ", designed " << describe(w, was->second);
    }
  }
}

TEST_F(WindowOpening, EveryWindowOpensAtLeastAtItsDesignSizeWithEveryControlInSight) {
  for (const QString& name : windowProcedures()) {
    SCOPED_TRACE(name.toStdString());

    // Started from the frame: inside the frame's window area (or, for a procedure that asks first, in a modal
    // window on its own thread).
    bool checked = false;
    checkNextModal(name, QStringLiteral("started, asking"), checked, prompts);
    const std::set<rt::Window*> before = openWindows();
    const size_t questions = prompts.shown().size();
    prepareFor(name);
    rt::Procedures::start(name, requestFor(name));
    rt::Window* opened = nullptr;
    rt::test::waitUntil([&] {
      for (rt::Window* w : openWindows())
        if (!before.count(w) && !w->isModal()) opened = w;
      return opened || checked;
    }, 3000);
    rt::test::clearModalActions();
    if (opened) {
      expectUsable(opened, QStringLiteral("started"));
      closeWindow(opened);
    }
    // A question asked through the prompts, such as a report's whether to preview, is a window to the user.
    EXPECT_TRUE(opened || checked || prompts.shown().size() > questions) << "no window opened";
    rt::test::waitUntil([&] { return openWindows() == before; }, 2000);

    // Called from a window: modal, on the caller's thread.
    checked = false;
    checkNextModal(name, QStringLiteral("called"), checked, prompts);
    call(name, before);
    EXPECT_TRUE(checked) << "no window opened when called";
  }
}

TEST_F(WindowOpening, EveryResizableWindowKeepsTheOtherDirectionAndReturnsToItsDesign) {
  for (const QString& name : windowProcedures()) {
    SCOPED_TRACE(name.toStdString());
    resizeEveryModal();
    call(name, openWindows());
  }
}

}  // namespace
