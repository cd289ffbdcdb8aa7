#pragma once
// An Alt+letter pressed in a window shown inside the frame goes to that window's own prompt, button or tab
// first, as it does in a window of its own; the frame's menu bar only takes the letters the window does not
// use. Without this the two compete for the key and every other press opens the frame's menu.
class QEvent;
class QObject;

namespace rt {

// Handles the event when it is such a key for such a window; true when it did.
bool routeWindowMnemonic(QObject* receiver, QEvent* event);

}  // namespace rt
