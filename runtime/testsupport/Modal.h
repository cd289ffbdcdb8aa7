#pragma once
// Drives modal windows and popup menus in headless tests.
//
//   rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "OK"); });
//   rt::Procedures::call("UpdateThing");     // the form opens, the action clicks OK, the call returns
//
// Each modal window that waits for the user takes the next action, in order, once its event loop runs.
// Windows that run to their end by themselves (progress windows) are passed by unless an action names them.
// A modal window that no action is waiting for fails the test and is closed; so does a popup menu.
#include <QString>
#include <functional>

#include "runtime/testsupport/UserInput.h"

class QDialog;
class QWidget;

namespace rt {
class ProgressWindow;
}

namespace rt::test {

// Acts on the next modal window (or the next one whose objectName is the given name).
void onNextModal(std::function<void(QDialog*)> action, const QString& objectName = {});
// Chooses entry n (numbered as rt::parsePopup numbers them) of the next popup menu; 0 dismisses it.
void onNextPopup(int entry);
// Actions not used yet (left-overs are dropped when the next test starts).
int pendingModalActions();
void clearModalActions();

// Watches the next progress window (or the next one whose objectName is the given name) while it runs:
// `largestStep` becomes the most records its job worked between two turns of the event loop.
void watchProgressSteps(qint64& largestStep, const QString& objectName = {});

// Presses Cancel (or Esc) on a progress window that has not begun yet once its job has processed that many
// records: each slice is made one tick, and the press comes between slices, as a user's does in a long run.
void cancelWhenProcessed(rt::ProgressWindow* w, qint64 records, bool escape = false);
// The same on the next window named "Progress", which must be a progress window.
void cancelNextProgressWhenProcessed(qint64 records, bool escape = false);

// Turns the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Installs the watcher; the test main does this once.
void installModalWatcher();

}  // namespace rt::test
