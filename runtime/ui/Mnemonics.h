#pragma once
// An Alt+letter pressed in a window shown inside the frame goes to that window's own prompt, button or tab
// first, as it does in a window of its own; the frame's menu bar only takes the letters the window does not
// use. Without this the two compete for the key and every other press opens the frame's menu.
//
// A letter that names several prompts, buttons or tabs of one window (a wizard's "&General" tab beside its
// "Edit All Son&gs" button) takes the user from one of them to the next, in whatever window: the tabs first,
// then the controls in the window's order, starting after the one that has the keys. What it does depends on
// that window alone, not on the windows of that kind open beside it or before it.
class QEvent;
class QObject;

namespace rt {

// Handles the event when it is such a key for such a window; true when it did. A key that names one target of
// a window of its own is left to the toolkit.
bool routeWindowMnemonic(QObject* receiver, QEvent* event);

// An Alt+letter that reaches a control as a key press matched no prompt, button, tab or menu. An entry, a
// spin box, an editable combo or a list would take it as the letter typed (Qt inserts it); it goes to the
// control's parent instead, so that only a window's own Alt keys act on it. Returns who gets the event: the
// receiver as it was for any other event, or none when there is no parent to take it.
QObject* passUnmatchedMnemonic(QObject* receiver, const QEvent* event);

}  // namespace rt
