#include "runtime/ui/TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace rt {
namespace {

quint64& lastKeyTime() {
  static quint64 time = 0;
  return time;
}

bool isKey(const QEvent* event) {
  return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride;
}

}  // namespace

// A key sent by the program itself carries no time; it tells nothing of the user's typing.
void noteKeyTime(const QEvent* event) {
  if (!isKey(event)) return;
  if (const quint64 time = static_cast<const QKeyEvent*>(event)->timestamp()) lastKeyTime() = time;
}

TypeAheadGuard::TypeAheadGuard(QWidget* question)
    : question_(question), last_(lastKeyTime()), typing_(lastKeyTime() != 0) {
  qApp->installEventFilter(this);
}

TypeAheadGuard::~TypeAheadGuard() { qApp->removeEventFilter(this); }

// Keys of the run are followed wherever they go (those aimed at the window the question holds never reach
// a control, but they are part of the run); only the question's own are dropped.
bool TypeAheadGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!typing_ || !isKey(event)) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const quint64 time = key->timestamp();
  if (time == 0) return false;
  if (time >= last_ && time - last_ >= kPause && !key->isAutoRepeat()) {
    typing_ = false;
    return false;
  }
  last_ = std::max(last_, time);
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!widget || widget->window() != question_) return false;
  event->accept();
  return true;
}

}  // namespace rt
