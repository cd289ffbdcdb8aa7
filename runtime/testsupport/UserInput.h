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
#include <QPoint>
#include <QString>
#include <Qt>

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
// Clicks a control at a point of its own (its centre when null).
void clickOn(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
void doubleClickOn(QWidget* control, QPoint at = {});
// Clicks the tab of that caption ("Songs" finds "&Songs") on a tab bar of the window.
void chooseTab(QWidget* window, const QString& caption);

// Makes the window the active one, as a user's click on it does (input functions do this themselves);
// false when it does not become so.
bool activate(QWidget* window);

// A key pressed and released on the window's focus control (the window is activated first, as a user's
// click on it would); the key goes through the window's shortcuts as the user's does.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {});
// Characters typed one by one on the window's focus control.
void typeKeys(QWidget* window, const QString& text);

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
