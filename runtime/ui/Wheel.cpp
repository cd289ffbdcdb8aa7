#include "runtime/ui/Wheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace rt {
namespace {

// The controls whose value the wheel turns.
bool turnsByWheel(const QObject* o) { return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o); }

bool hasTheKeys(const QWidget* w) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

class WheelOverLists : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
        // The toolkit gives such a control the keys as the wheel passes over it (before anyone could ask it),
        // which would let the wheel turn it: it takes them by a click or Tab alone.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && turnsByWheel(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
          w->setFocusPolicy(Qt::StrongFocus);
        break;
      case QEvent::Wheel:
        // Ignored, the turn goes on from here to the control's parent, as one the control does not use.
        if (turnsByWheel(watched) && !hasTheKeys(static_cast<QWidget*>(watched))) {
          event->ignore();
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void holdWheelFromUnfocusedLists() {
  static QPointer<WheelOverLists> filter;
  if (filter || !qApp) return;
  filter = new WheelOverLists;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace rt
