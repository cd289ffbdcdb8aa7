#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <set>

#include "apps/tvpi/tests/FrameFixture.h"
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

struct WindowOpening : tvpitest::FrameTest {
  WindowOpening() { prompts.allowUnexpected(); }
};

TEST_F(WindowOpening, EveryWindowOpensAtLeastAtItsDesignSizeWithEveryControlInSight) {
  QStringList procedures = rt::Procedures::registry().keys();
  procedures.sort();
  for (const QString& name : procedures) {
    if (kNoWindow.count(name)) continue;
    SCOPED_TRACE(name.toStdString());

    const auto prepare = [&] {
      // The import's window opens on a file the user has chosen.
      if (name == QLatin1String("AssignImportFields")) {
        box.writeFile(QStringLiteral("songs.csv"), "Artist,Title\nArtist,Song 9\n");
        prompts.answerFile(box.path(QStringLiteral("songs.csv")));
      }
    };

    // Started from the frame: inside the frame's window area (or, for a procedure that asks first, in a modal
    // window on its own thread).
    bool checked = false;
    checkNextModal(name, QStringLiteral("started, asking"), checked, prompts);
    const std::set<rt::Window*> before = openWindows();
    const size_t questions = prompts.shown().size();
    prepare();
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
    prepare();
    rt::RequestCode() = requestFor(name);
    rt::Procedures::call(name);
    EXPECT_TRUE(checked) << "no window opened when called";
    rt::test::clearModalActions();
    rt::test::waitUntil([&] { return openWindows() == before; }, 2000);
  }
}

}  // namespace
