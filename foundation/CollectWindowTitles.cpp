/*
 * Walks Qt's top-level widgets and gathers their titles through a visitor callback, appending to
 * storage local to the logical thread.
 */
#include "foundation/CollectWindowTitles.h"

#include <QApplication>
#include <QWidget>

#include "runtime/ui/Thread.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

struct WindowTitles {
  QList<WindowTitleEntry> entries;
};

constexpr int kTitleWidth = 254;

}  // namespace

QList<WindowTitleEntry>& OpenWindowTitles() { return rt::Thread::current().local<WindowTitles>().entries; }

void EnumWindows(const std::function<bool(QWidget*)>& visit) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  // The isWindow test comes first, so a widget that is not a window never reaches the visitor and
  // cannot end the walk.
  for (QWidget* w : windows)
    if (w->isWindow() && !visit(w)) return;
}

bool CollectWindowTitles(QWidget* window) {
  const QString title = rt::cut(window->windowTitle(), kTitleWidth);
  if (!title.isEmpty()) OpenWindowTitles().append({title, window});
  return true;
}

}  // namespace tvp
