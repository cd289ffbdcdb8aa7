#pragma once
// The titles of the program's top-level windows, gathered window by window into a list that each
// logical thread has for itself (the CD player looks for windows by their titles).
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace tvp {

struct WindowTitleEntry {
  QString title;  // at most 254 characters
  QPointer<QWidget> window;
};

// This logical thread's list; the caller empties it before an enumeration.
QList<WindowTitleEntry>& OpenWindowTitles();

// Visits every top-level window of the program until the visitor returns false.
void EnumWindows(const std::function<bool(QWidget*)>& visit);

// The visitor that fills OpenWindowTitles: adds the window when its title is not empty, and always
// asks for the next window.
bool CollectWindowTitles(QWidget* window);

}  // namespace tvp
