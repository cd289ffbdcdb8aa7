/*
 * An application-wide event filter sees modal dialogs and popup menus as they are shown and pairs
 * them with a queue of actions the test filled beforehand. The pairing happens inside the Show
 * event, while the action itself is posted and runs when the window's own event loop turns.
 * Without installModalWatcher, called once the application object exists, nothing takes from the
 * queue. The progress helpers hook into a window's job, reaching it through that same queue or
 * straight from the caller.
 */
#include "runtime/testsupport/Modal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>

#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Progress.h"

namespace rt::test {
namespace {

struct Pending {
  bool popup = false;
  std::function<void(QDialog*)> action;
  QString name;
  int entry = 0;
};

std::deque<Pending>& pending() {
  static std::deque<Pending> p;
  return p;
}

// Finds the entry by the number in its data, not by its position; of two with the same number the
// last wins.
void choose(QMenu* menu, int entry) {
  QAction* target = nullptr;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().toInt() == entry) target = a;
  if (!target) {
    if (entry != 0) ADD_FAILURE() << "popup has no entry " << entry;
    menu->close();
    return;
  }
  menu->setActiveAction(target);
  QTest::keyClick(menu, Qt::Key_Return);
  // A menu still open after Return would keep its caller waiting in exec.
  if (menu->isVisible()) menu->close();
}

class Watcher : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* menu = qobject_cast<QMenu*>(object)) {
      onMenu(menu);
    } else if (auto* dialog = qobject_cast<QDialog*>(object); dialog && dialog->isModal()) {
      onDialog(dialog);
    }
    return false;
  }

 private:
  static void onMenu(QMenu* menu) {
    // A submenu belongs to a popup that has had its answer, so it uses up no entry.
    if (menu->parentWidget() && qobject_cast<QMenu*>(menu->parentWidget())) return;
    if (menu->property("rtOpenedByTest").toBool()) return;  // the test's own click on the menu bar
    auto& p = pending();
    auto it = std::find_if(p.begin(), p.end(), [](const Pending& x) { return x.popup; });
    const bool expected = it != p.end();
    // An unexpected popup gets 0 as well, so that the test fails rather than hangs.
    const int entry = expected ? it->entry : 0;
    if (expected) p.erase(it);
    else ADD_FAILURE() << "unexpected popup menu";
    QPointer<QMenu> m(menu);
    QMetaObject::invokeMethod(menu, [m, entry]() { if (m) choose(m, entry); }, Qt::QueuedConnection);
  }

  static void onDialog(QDialog* dialog) {
    auto& p = pending();
    const bool byItself = dialog->property("rtRunsByItself").toBool();
    // The first fitting entry is taken, not simply the front one: with "Progress" queued before a
    // nameless action, an ordinary dialog takes the nameless one and "Progress" stays queued.
    auto it = std::find_if(p.begin(), p.end(), [&](const Pending& x) {
      if (x.popup) return false;
      return x.name.isEmpty() ? !byItself : x.name == dialog->objectName();
    });
    if (it == p.end()) {
      if (byItself) return;
      ADD_FAILURE() << "unexpected modal window \"" << dialog->windowTitle().toStdString() << "\" ("
                    << dialog->objectName().toStdString() << ")";
      QPointer<QDialog> d(dialog);
      // Closing the window lets the blocked call return, so the failure is reported instead of a
      // hang.
      QMetaObject::invokeMethod(dialog, [d]() { if (d) d->reject(); }, Qt::QueuedConnection);
      return;
    }
    // Taken out of the queue before it runs, so a window the action opens in turn meets the next
    // entry, not this one again.
    auto action = std::move(it->action);
    p.erase(it);
    QPointer<QDialog> d(dialog);
    QMetaObject::invokeMethod(dialog, [d, action]() { if (d) action(d); }, Qt::QueuedConnection);
  }
};

}  // namespace

void onNextModal(std::function<void(QDialog*)> action, const QString& objectName) {
  pending().push_back({false, std::move(action), objectName, 0});
}

void onNextPopup(int entry) { pending().push_back({true, {}, {}, entry}); }

int pendingModalActions() { return int(pending().size()); }
void clearModalActions() { pending().clear(); }

// The caller's variable is written until the window finishes, so it must outlive the window.
void watchProgressSteps(qint64& largestStep, const QString& objectName) {
  largestStep = 0;
  onNextModal(
      [&largestStep](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        if (!w) {
          ADD_FAILURE() << "not a progress window";
          return;
        }
        // Both connections copy this lambda, hence the shared last count. Counts of 0, 40 and 100
        // seen in turn make steps of 40 and 60, and largestStep ends as 60.
        auto note = [w, &largestStep, last = std::make_shared<qint64>(0)] {
          largestStep = std::max(largestStep, w->job().processed() - *last);
          *last = w->job().processed();
        };
        // A timer of no interval fires at each turn of the event loop; the last slice ends with the window.
        auto* turns = new QTimer(w);
        QObject::connect(turns, &QTimer::timeout, w, note);
        QObject::connect(w, &QDialog::finished, w, note);
        turns->start(0);
      },
      objectName);
}

void cancelWhenProcessed(rt::ProgressWindow* w, qint64 records, bool escape) {
  w->runInSlices(0);
  // What the job itself does at a pause (writing out its batch, giving up its reads) still happens.
  w->job().setPause([w, records, escape, pressed = std::make_shared<bool>(false), own = w->job().pause()] {
    if (own) own();
    // With records at 100 and pauses at 60, 120 and 180, the press is posted at 120 and not again
    // at 180.
    if (*pressed || w->job().processed() < records) return;
    *pressed = true;
    QPointer<rt::ProgressWindow> window(w);
    QMetaObject::invokeMethod(
        w,
        [window, escape] {
          if (!window) return;
          if (escape) press(window, Qt::Key_Escape);
          else click(window, QStringLiteral("Cancel"));
        },
        Qt::QueuedConnection);
  });
}

void cancelNextProgressWhenProcessed(qint64 records, bool escape) {
  onNextModal(
      [records, escape](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        ASSERT_NE(w, nullptr);
        cancelWhenProcessed(w, records, escape);
      },
      QStringLiteral("Progress"));
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(1);
  }
  return true;
}

void installModalWatcher() {
  // A second filter would take a second action for the same window.
  static Watcher* watcher = nullptr;
  if (watcher) return;
  watcher = new Watcher;
  qApp->installEventFilter(watcher);
}

}  // namespace rt::test
