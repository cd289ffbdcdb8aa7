#include "runtime/ui/WindowPosition.h"

#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QEvent>
#include <QWidget>

#include "runtime/ini/IniFile.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"

namespace rt {
namespace {

bool isMaximised(const QWidget* w) { return w->windowState() & Qt::WindowMaximized; }

void setMaximised(QWidget* w, bool on) {
  if (isMaximised(w) == on) return;
  if (!w->isWindow()) {
    if (on) w->showMaximized();
    else w->showNormal();
    return;
  }
  w->setWindowState(on ? (w->windowState() | Qt::WindowMaximized) : (w->windowState() & ~Qt::WindowMaximized));
}

bool isResizable(const QWidget* window) { return window->minimumSize() != window->maximumSize(); }

// Inside the frame a window's place counts from 1 at the top left corner of the frame's window area: a
// window tiled into that corner stands at 0, which a saved state would read as no place at all.
QPoint origin(const QWidget* outer) { return qobject_cast<const QMdiSubWindow*>(outer) ? QPoint(1, 1) : QPoint(); }

}  // namespace

void SaveWindowPosition(QWidget* window, const QString& section, const QString& iniName, const PositionKeys& keys) {
  QWidget* w = outerWindow(window);
  const bool maximised = isMaximised(w) && !followsFrame(w);
  // A top-level window remembers its normal geometry while maximised; an MDI child returns to it at once.
  const QRect normalTopLevel = w->isWindow() && maximised ? w->normalGeometry() : QRect();
  {
    // Taken out of the maximised state only to read its normal place: no one is told, as no one is to act
    // on it (the frame's other windows keep their state).
    const QSignalBlocker quiet(w);
    setMaximised(w, false);
  }
  if (w->windowState() & Qt::WindowMinimized) return;
  const QRect r = normalTopLevel.isValid() ? normalTopLevel : w->geometry();
  if (keys.placeOnly) {
    Ini::putNumber(section, keys.x, r.x() + origin(w).x(), iniName);
    Ini::putNumber(section, keys.y, r.y() + origin(w).y(), iniName);
    return;
  }
  Ini::put(section, QStringLiteral("Maximize"), maximised ? QStringLiteral("Yes") : QStringLiteral("No"),
               iniName);
  if (maximised && !keys.placeWhenMaximised) return;
  Ini::putNumber(section, keys.x, r.x() + origin(w).x(), iniName);
  Ini::putNumber(section, keys.y, r.y() + origin(w).y(), iniName);
  Ini::putNumber(section, QStringLiteral("Width"), r.width(), iniName);
  Ini::putNumber(section, QStringLiteral("Height"), r.height(), iniName);
}

void RestoreWindowPosition(QWidget* window, const QString& section, const QString& iniName,
                           const PositionKeys& keys) {
  // Before the window has its frame and design size, whatever sizes it at its opening would undo the restore.
  if (auto* w = qobject_cast<Window*>(window); w && !w->isPlaced()) {
    w->whenPlaced([w, section, iniName, keys] { RestoreWindowPosition(w, section, iniName, keys); });
    return;
  }
  QWidget* w = outerWindow(window);
  // Inside the frame places count from 1, so 0 means none was saved. A window of its own on the screen
  // counts from the screen's corner, where 0 is a place like any other (its title bar or border lay off the
  // screen's edge): its place is fitted onto the screen like any other.
  const auto saved = [&](const QString& key, qint64 value) {
    return value != 0 || (w->isWindow() && Ini::contains(section, key, iniName));
  };
  const qint64 x = Ini::getNumber(section, keys.x, 0, iniName);
  if (!saved(keys.x, x)) return;
  if (!isMaximised(w)) {
    const qint64 y = Ini::getNumber(section, keys.y, 0, iniName);
    if (saved(keys.y, y)) {
      const qint64 left = x - origin(w).x(), top = y - origin(w).y();
      qint64 width = w->width(), height = w->height();
      if (isResizable(window) && !keys.placeOnly) {
        width = Ini::getNumber(section, QStringLiteral("Width"), 0, iniName);
        height = Ini::getNumber(section, QStringLiteral("Height"), 0, iniName);
      }
      if (width != 0 && height != 0) {
        w->setGeometry(placeOnScreen(w, left, top, width, height));
        keepOnScreenWhenFramed(w, left, top, width, height);
      }
    }
  }
  if (!keys.placeOnly)
    setMaximised(w, Ini::get(section, QStringLiteral("Maximize"), QString(), iniName) == QLatin1String("Yes"));
}

namespace {
// Writes a window's place back as it is closed.
class SaveWhenClosed : public QObject {
 public:
  SaveWhenClosed(QWidget* window, QString section, QString iniName, PositionKeys keys)
      : QObject(window), section_(std::move(section)), iniName_(std::move(iniName)), keys_(std::move(keys)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == parent())
      SaveWindowPosition(static_cast<QWidget*>(watched), section_, iniName_, keys_);
    return false;
  }

 private:
  QString section_, iniName_;
  PositionKeys keys_;
};
}  // namespace

void keepPosition(QWidget* window, const QString& section, const QString& iniName, const PositionKeys& keys) {
  if (auto* w = qobject_cast<Window*>(window)) {
    w->keepPosition(section, iniName, keys);
    return;
  }
  RestoreWindowPosition(window, section, iniName, keys);
  new SaveWhenClosed(window, section, iniName, keys);
}

void SaveWindowPosition(const QString& section, const QString& iniName) {
  if (QWidget* w = Thread::current().window()) SaveWindowPosition(w, section, iniName);
}

void RestoreWindowPosition(const QString& section, const QString& iniName) {
  if (QWidget* w = Thread::current().window()) RestoreWindowPosition(w, section, iniName);
}

}  // namespace rt
