#pragma once
// Acts on windows as a user does: real mouse and key events, delivered through the window at the point
// the user presses or to the control that has the keyboard focus, and only to controls a user can reach.
// A control that is hidden, disabled, outside the visible area of its window, covered by another control,
// or on a window that a modal window blocks fails the test and gets no event.
//
//   rt::test::click(d, "OK");                          // press and release at the button's centre
//   rt::test::type(d, "TUN:Artist", "Blur");           // click in, replace the text, Tab out
//   rt::test::type(d, "Locator", "b", rt::test::Leave::Enter);
//   rt::test::press(d, Qt::Key_Escape);                // to whatever has the focus in the window
//   rt::test::tick(d, "TUN:Live");                     // a click on the check box when it is clear
//   rt::test::choose(d, "Within", "Title");            // the drop-down list's entry, by the keyboard
//   rt::test::trigger(w, "Close");                     // its tool bar button, or its menu entry
//   rt::test::chooseMenu(frame, {"&Window", "Tile"});   // through the menu bar, as captioned
//   rt::test::wheel(w->findChild<QWidget*>("Fonts"), -2); // two notches of the wheel, the pointer resting there
//   rt::test::closeBox(question);                      // its close box, or Alt+F4
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QAction;
class QWidget;

namespace rt::test {

// The control of that objectName inside a window, when a user can reach it; otherwise the test fails
// (saying why) and the result is null. `at` is a point of the control's own (its centre when null).
QWidget* reach(QWidget* window, const QString& objectName, QPoint at = {});
// The same for a control at hand; false (and the test failed) when a user could not press it at `at`.
bool reachable(QWidget* control, QPoint at = {});

// Clicks the button with that objectName inside a window where a user would press it: its centre, or
// the middle of the part of it that takes clicks (a check box's box and text).
void click(QWidget* window, const QString& objectName);
// Clicks a control at a point of its own (when null: a button where click() presses it, anything else at
// its centre).
void clickOn(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
void doubleClickOn(QWidget* control, QPoint at = {});
// Clicks the tab of that caption ("Songs" finds "&Songs") on a tab bar of the window.
void chooseTab(QWidget* window, const QString& caption);

// Sets the check box or radio button with that objectName as a user does: a click on it when it is not so
// already. The test fails when the click does not leave it so (a radio button is not cleared by a click).
void tick(QWidget* window, const QString& objectName, bool on = true);

// Chooses the entry of that text in the drop-down list with that objectName: a click on its arrow opens
// the list, the arrow keys move to the entry and Return takes it.
void choose(QWidget* window, const QString& objectName, const QString& entry);

// Clicks the action with that objectName where the window offers it to a user: its button on a tool bar,
// or its entry in the window's menu bar, opening the menus on the way.
void trigger(QWidget* window, const QString& actionName);
void trigger(QWidget* window, QAction* action);
// Chooses an entry of the window's menu bar by the captions a user reads on the way ("&Window", "Tile"; an
// ampersand that marks a key may be left out).
void chooseMenu(QWidget* window, const QStringList& captions);

// The mouse wheel turned by that many notches (more than 0: away from the user, up; less: towards) with the
// pointer resting on the control at a point of its own (its centre when null), without a click, one event a
// notch: as the window system gives it, to the window under the pointer, whose control there takes it or
// passes it on to what lies beneath.
void wheel(QWidget* control, int notches, QPoint at = {});

// Asks the window to close as its close box and Alt+F4 do: the window system's request, which the window
// may refuse. The test fails on a window a user could not close so (hidden, or blocked by a modal window).
void closeBox(QWidget* window);

// Makes the window the active one, as a user's click on it does (input functions do this themselves);
// false when it does not become so.
bool activate(QWidget* window);

// A key pressed and released on the window's focus control (the window is activated first, as a user's
// click on it would); the key goes through the window's shortcuts as the user's does.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {});
// Characters typed one by one on the window's focus control.
void typeKeys(QWidget* window, const QString& text);

// Characters typed on while the window system still gives the keys to that window: the program has opened
// another window (or is about to) that the window system has not activated yet, as on a busy machine. They
// go to the window's focus control as the toolkit delivers them, without activating the window.
void typeAhead(QWidget* window, const QString& text);
// A key typed on so, taken in as the toolkit takes in a key the window system gives that window: matched with
// the shortcuts of the window the toolkit holds active first (the window system has not activated the new
// one yet), then handed to the window's focus control unless a modal window blocks the window. The program
// gets no turn of the event loop for it: keys typed on after it come before what it sets off.
void pressAhead(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {});

// How typing into an entry ends.
enum class Leave {
  Tab,    // focus moves on: editingFinished and the form's own checks of the entry run (a text box, which
          // takes Tab as a character, is left for the control Tab would reach elsewhere)
  Enter,  // Return: the entry's returnPressed, then the window's default button
  Stay,   // the cursor stays in the entry
};
// Clicks into the entry (line, text, spin or editable combo box) with that objectName, selects its
// whole text, types the new text key by key and leaves the entry the given way.
void type(QWidget* window, const QString& objectName, const QString& text, Leave leave = Leave::Tab);

}  // namespace rt::test
