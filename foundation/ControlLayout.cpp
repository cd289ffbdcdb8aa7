#include "foundation/ControlLayout.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "runtime/ui/Window.h"

namespace tvp {
namespace {

constexpr qint64 kOne = 10000;  // ratios are kept to four decimal places

qint64 ratio(int now, int reference) {
  if (reference <= 0) return kOne;
  return (qint64(now) * kOne * 2 + reference) / (qint64(reference) * 2);
}

// value × ratio with the fraction dropped.
int scaled(int value, qint64 r) { return int(qint64(value) * r / kOne); }

// One axis of the re-layout: position p and extent e of the control, window extent before (ref) and now.
struct Axis {
  int p, e, ref, now;
  qint64 r;
  bool keepExtent;
};

int place(const Axis& a, quint16 strategy) {
  switch (strategy) {
    case KeepX:
      return a.p;
    case FromRight: {
      const qint64 distance = a.keepExtent ? qint64(a.ref - a.p) * kOne : qint64(a.ref - a.p) * a.r;
      return int((qint64(a.now) * kOne - distance) / kOne);
    }
    case FromLeft:
      return a.keepExtent ? a.p : scaled(a.p, a.r);
    case FromCentreX: {
      // now / 2 + offset from the centre, in halves to keep the exact result until the fraction is dropped
      const qint64 offset = a.keepExtent ? qint64(2 * a.p - a.ref) * kOne : qint64(2 * a.p - a.ref) * a.r;
      return int((qint64(a.now) * kOne + offset) / (2 * kOne));
    }
    default:
      return scaled(a.p, a.r);
  }
}

int kindOf(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w)) return KindEntry;
  if (qobject_cast<const QComboBox*>(w)) return KindCombo;
  if (qobject_cast<const QAbstractSpinBox*>(w)) return KindSpin;
  if (qobject_cast<const QCheckBox*>(w)) return KindCheck;
  if (qobject_cast<const QRadioButton*>(w)) return KindRadio;
  if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) return KindButton;
  if (qobject_cast<const QLabel*>(w)) return KindText;
  return KindOther;
}

void setStrategy(ControlRecord& r, LayoutMode mode) {
  if (mode != FormLayout) return;
  switch (r.kind) {
    case KindEntry:
    case KindCombo:
    case KindSpin:
      r.flags = KeepHeight;
      break;
    case KindButton:
      r.strategy = NearerSideX | NearerSideY;
      r.flags = KeepWidth | KeepHeight;
      break;
    case KindCheck:
    case KindRadio:
      r.flags = KeepWidth | KeepHeight;
      break;
    default:
      break;
  }
}

int depth(const QWidget* w, const QWidget* top) {
  int d = 0;
  for (const QWidget* p = w; p && p != top; p = p->parentWidget()) ++d;
  return d;
}

// Where a control's parent stands in the control that holds it (or in the window).
QPoint parentIn(const ControlLayout& snapshot, const ControlRecord& r) {
  QWidget* holder = r.holder < 0 ? snapshot.window.data() : snapshot.controls[size_t(r.holder)].control.data();
  QWidget* parent = r.control->parentWidget();
  return holder && parent ? parent->mapTo(holder, QPoint(0, 0)) : r.parentInHolder;
}

// How far each control's design place has moved since the snapshot because what holds it has laid it out
// since: the shift of its parent within its holder, plus the holder's own shift.
std::vector<QPoint> shiftsSinceSnapshot(const ControlLayout& snapshot) {
  const size_t n = snapshot.controls.size();
  std::vector<QPoint> shift(n);
  std::vector<bool> known(n, false);
  const std::function<QPoint(size_t)> of = [&](size_t i) -> QPoint {
    if (known[i]) return shift[i];
    const ControlRecord& r = snapshot.controls[i];
    QPoint s = r.control ? parentIn(snapshot, r) - r.parentInHolder : QPoint();
    if (r.holder >= 0) s += of(size_t(r.holder));
    known[i] = true;
    return shift[i] = s;
  };
  for (size_t i = 0; i < n; ++i) of(i);
  return shift;
}

void placeText(QLabel* label, const ControlRecord& r, int height) {
  const int designed = r.rect.height();
  if (height <= designed || !(r.textAlignment & Qt::AlignVCenter)) {
    label->setAlignment(r.textAlignment);
    label->setContentsMargins(r.textMargins);
    return;
  }
  label->setContentsMargins(r.textMargins);
  label->setAlignment((r.textAlignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
  QMargins m = r.textMargins;
  m.setTop(m.top() + std::max(0, (designed - label->sizeHint().height()) / 2));
  label->setContentsMargins(m);
}

// Where each control goes, in the window's coordinates. A control held by another (a page's, on its sheet)
// follows what holds it as a control on the window follows the window: it shows only inside its holder, so
// the edge a button keeps its distance from is the holder's.
std::vector<QRect> targetsOf(const ControlLayout& snapshot, const std::vector<QPoint>& shifts, const QSize& now) {
  const size_t n = snapshot.controls.size();
  std::vector<QRect> target(n);
  std::vector<bool> known(n, false);
  const auto designed = [&](size_t i) { return snapshot.controls[i].rect.translated(shifts[i]); };
  const std::function<QRect(size_t)> of = [&](size_t i) -> QRect {
    if (known[i]) return target[i];
    ControlRecord r = snapshot.controls[i];
    r.rect = designed(i);
    if (r.holder < 0) {
      target[i] = relaidRect(r, snapshot.reference.size(), now);
    } else {
      const QRect holderDesigned = designed(size_t(r.holder));
      const QRect holderNow = of(size_t(r.holder));
      r.rect.translate(-holderDesigned.topLeft());
      target[i] = relaidRect(r, holderDesigned.size(), holderNow.size()).translated(holderNow.topLeft());
    }
    known[i] = true;
    return target[i];
  };
  for (size_t i = 0; i < n; ++i) of(i);
  return target;
}

// A control standing in one row with buttons kept at the foot of the window or page (a spin and its prompt
// beside the page's last buttons) stays in that row at its height, rather than scaling down onto them.
void keepRowsWithTheirButtons(ControlLayout& snapshot) {
  const auto areaOf = [&](const ControlRecord& r) {
    return r.holder < 0 ? QRect(QPoint(0, 0), snapshot.reference.size()) : snapshot.controls[size_t(r.holder)].rect;
  };
  for (ControlRecord& r : snapshot.controls) {
    if (r.kind == KindButton) continue;
    for (const ControlRecord& b : snapshot.controls) {
      if (b.kind != KindButton || b.holder != r.holder) continue;
      const QRect area = areaOf(b);
      const bool atFoot = area.bottom() - b.rect.bottom() < b.rect.top() - area.top();
      if (atFoot && b.rect.top() <= r.rect.bottom() && r.rect.top() <= b.rect.bottom()) {
        r.strategy = quint16((r.strategy & 0x00FF) | FromBottom);
        r.flags |= KeepHeight;
        break;
      }
    }
  }
}

class Follower : public QObject {
 public:
  explicit Follower(ControlLayout& snapshot) : snapshot_(snapshot) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != snapshot_.window) return false;
    if (event->type() == QEvent::Resize) ResizeControls(snapshot_);
    // Shown, the containers have laid out what they hold: a size restored before that is applied again.
    if (event->type() == QEvent::Show && snapshot_.takenHidden) {
      snapshot_.takenHidden = false;
      if (snapshot_.window->size() != snapshot_.reference.size()) {
        snapshot_.last = QRect();
        ResizeControls(snapshot_);
      }
    }
    return false;
  }

 private:
  ControlLayout& snapshot_;
};

}  // namespace

QRect relaidRect(const ControlRecord& record, const QSize& reference, const QSize& now) {
  const qint64 xr = ratio(now.width(), reference.width());
  const qint64 yr = ratio(now.height(), reference.height());
  const QRect& c = record.rect;
  const Axis h{c.x(), c.width(), reference.width(), now.width(), xr, bool(record.flags & KeepWidth)};
  const Axis v{c.y(), c.height(), reference.height(), now.height(), yr, bool(record.flags & KeepHeight)};

  quint16 hs = record.strategy & 0x00FF;
  quint16 vs = (record.strategy & 0xFF00) >> 8;
  if (hs == NearerSideX) hs = (h.ref - h.p - h.e < h.p) ? FromRight : FromLeft;
  if (vs == (NearerSideY >> 8)) vs = (v.ref - v.p - v.e < v.p) ? FromRight : FromLeft;

  const int x = xr != kOne ? place(h, hs) : scaled(h.p, xr);
  const int y = yr != kOne ? place(v, vs) : scaled(v.p, yr);
  const int w = h.keepExtent ? h.e : scaled(h.e, xr);
  const int ht = v.keepExtent ? v.e : scaled(v.e, yr);
  return {x, y, w, ht};
}

void SaveControlLayout(ControlLayout& snapshot, QWidget* window, LayoutMode mode) {
  FreeControlLayout(snapshot);
  snapshot.window = window;
  // The controls stand where the design placed them, whatever size the window has been given already.
  const auto* designed = qobject_cast<const rt::Window*>(window);
  const QSize design = designed && designed->designSize().isValid() ? designed->designSize() : window->size();
  snapshot.reference = snapshot.last = QRect(window->pos(), design);
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* w : children) {
    const int number = rt::controlNumber(w);
    if (number <= 0) continue;
    ControlRecord r;
    r.number = number;
    r.kind = kindOf(w);
    r.rect = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    r.control = w;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      r.textAlignment = label->alignment();
      r.textMargins = label->contentsMargins();
    }
    setStrategy(r, mode);
    snapshot.controls.push_back(r);
  }
  std::sort(snapshot.controls.begin(), snapshot.controls.end(),
            [](const ControlRecord& a, const ControlRecord& b) { return a.number < b.number; });
  for (ControlRecord& r : snapshot.controls) {
    for (QWidget* p = r.control->parentWidget(); p && p != window && r.holder < 0; p = p->parentWidget())
      for (size_t i = 0; i < snapshot.controls.size(); ++i)
        if (snapshot.controls[i].control == p) r.holder = int(i);
    r.parentInHolder = parentIn(snapshot, r);
  }
  if (mode == FormLayout) keepRowsWithTheirButtons(snapshot);
  snapshot.takenHidden = !window->isVisible();
  snapshot.follower = std::make_unique<Follower>(snapshot);
  window->installEventFilter(snapshot.follower.get());
}

void ResizeControls(ControlLayout& snapshot) {
  QWidget* window = snapshot.window;
  if (!window) return;
  const QRect now = window->geometry();
  if (now.size() == snapshot.last.size()) return;
  snapshot.last = now;

  struct Move {
    QWidget* control;
    QRect target;
    int depth;
  };
  std::vector<Move> moves;
  const std::vector<QPoint> shifts = shiftsSinceSnapshot(snapshot);
  const std::vector<QRect> targets = targetsOf(snapshot, shifts, now.size());
  for (size_t i = 0; i < snapshot.controls.size(); ++i) {
    const ControlRecord& r = snapshot.controls[i];
    if (!r.control) continue;
    QRect target = targets[i];
    if (r.kind == KindText && r.control->property("rtNaturalWidth").toBool())
      target.setWidth(r.control->sizeHint().width());
    if (auto* label = qobject_cast<QLabel*>(r.control.data()); label && label->pixmap().isNull())
      placeText(label, r, target.height());
    moves.push_back({r.control, target, depth(r.control, window)});
  }
  // Containers move before what they hold, so each control is placed against its parent's new place.
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.depth < b.depth; });
  const bool updates = window->updatesEnabled();
  window->setUpdatesEnabled(false);
  for (const Move& m : moves) {
    QWidget* parent = m.control->parentWidget();
    const QPoint origin = parent == window ? QPoint(0, 0) : parent->mapTo(window, QPoint(0, 0));
    m.control->setGeometry(m.target.translated(-origin));
  }
  window->setUpdatesEnabled(updates);
}

void FreeControlLayout(ControlLayout& snapshot) {
  snapshot.follower.reset();
  snapshot.controls.clear();
  snapshot.window = nullptr;
}

}  // namespace tvp
