#include "runtime/ui/TypeAhead.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <map>
#include <vector>
#include <xcb/xcb.h>

namespace rt {
namespace {

quint64& lastKeyTime() {
  static quint64 time = 0;
  return time;
}

std::vector<TypeAheadGuard*>& guards() {
  static std::vector<TypeAheadGuard*> all;
  return all;
}

// The window system's times are milliseconds that wrap around (every 49 days on X): how long after the one
// the other came, either way.
qint64 since(quint64 later, quint64 earlier) { return qint32(quint32(later) - quint32(earlier)); }

bool isKey(const QEvent* event) {
  return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride;
}

// Where the window system tells nothing of when a window shows, a question counts as shown from the start
// and only the run of typing decides.
class NoShownClock : public ShownClock {
 public:
  void whenShown(QWidget*, std::function<void(quint64)> shown) override { shown(0); }
};

// Runs the call once the window has shown and been painted for the first time.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> call) : QObject(window), window_(window), call_(std::move(call)) {
    window->installEventFilter(this);
    if (window->windowHandle()) window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle())
      window_->windowHandle()->installEventFilter(this);
    if (event->type() == QEvent::Expose && watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
      // The window paints as the exposure is handled; the call comes after that.
      QMetaObject::invokeMethod(this, [this] {
        const std::function<void()> call = std::move(call_);
        deleteLater();
        if (call) call();
      }, Qt::QueuedConnection);
      window_->removeEventFilter(this);
      window_->windowHandle()->removeEventFilter(this);
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> call_;
};

// On X the keys carry the server's time. A window that has shown appends nothing to a property of its own,
// which the server answers with the time it did so: every key typed before then carries an earlier time.
// The watch also sees every key as the server sends it, also those the toolkit then drops because a modal
// window blocks the window they went to.
class X11Watch : public QAbstractNativeEventFilter, public ShownClock {
 public:
  explicit X11Watch(xcb_connection_t* connection) : c_(connection) {
    static const char name[] = "_TVP_SHOWN";
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr)) {
      atom_ = r->atom;
      std::free(r);
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
      case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(e);
        // A key held down comes again without being let go.
        const bool held = down_.test(key->detail);
        down_.set(key->detail);
        noteKeyTime(key->time, held);
        break;
      }
      case XCB_KEY_RELEASE: {
        const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(e);
        down_.reset(key->detail);
        noteKeyTime(key->time);
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->atom != atom_) break;
        const auto [from, to] = waiting_.equal_range(p->window);
        std::vector<std::function<void(quint64)>> calls;
        for (auto it = from; it != to; ++it) calls.push_back(std::move(it->second));
        waiting_.erase(from, to);
        for (const auto& call : calls) call(p->time);
        break;
      }
      default:
        break;
    }
    return false;
  }

  void whenShown(QWidget* window, std::function<void(quint64)> shown) override {
    if (!atom_) {
      shown(0);
      return;
    }
    new AfterFirstPaint(window, [this, window, shown = std::move(shown)]() mutable {
      const auto id = xcb_window_t(window->winId());
      waiting_.emplace(id, std::move(shown));
      xcb_change_property(c_, XCB_PROP_MODE_APPEND, id, atom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
      xcb_flush(c_);
    });
  }

 private:
  xcb_connection_t* c_;
  xcb_atom_t atom_ = 0;
  std::bitset<256> down_;
  std::multimap<xcb_window_t, std::function<void(quint64)>> waiting_;
};

X11Watch*& x11Watch() {
  static X11Watch* watch = nullptr;
  return watch;
}

ShownClock*& clockInUse() {
  static ShownClock* clock = nullptr;
  return clock;
}

}  // namespace

void noteKeyTime(const QEvent* event) {
  if (!isKey(event)) return;
  const auto* key = static_cast<const QKeyEvent*>(event);
  noteKeyTime(key->timestamp(), key->isAutoRepeat());
}

void noteKeyTime(quint64 time, bool autoRepeat) {
  if (!time) return;
  lastKeyTime() = time;
  for (TypeAheadGuard* g : guards()) g->typed(time, autoRepeat);
}

ShownClock& ShownClock::current() {
  static NoShownClock none;
  if (clockInUse()) return *clockInUse();
  if (x11Watch()) return *x11Watch();
  return none;
}

void ShownClock::use(ShownClock* clock) { clockInUse() = clock; }

void watchWindowSystemKeys() {
  if (x11Watch() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  x11Watch() = new X11Watch(x11->connection());
  qApp->installNativeEventFilter(x11Watch());
}

TypeAheadGuard::TypeAheadGuard(QWidget* question)
    : question_(question), last_(lastKeyTime()), typing_(lastKeyTime() != 0) {
  guards().push_back(this);
  qApp->installEventFilter(this);
  ShownClock::current().whenShown(question, [self = QPointer<TypeAheadGuard>(this)](quint64 time) {
    if (!self) return;
    self->shown_ = true;
    self->shownAt_ = time;
  });
}

TypeAheadGuard::~TypeAheadGuard() {
  qApp->removeEventFilter(this);
  std::erase(guards(), this);
}

// A pause ends the run only after the question has shown: keys typed after a pause but before it showed
// start a run of their own, which goes on as long as the keys after it follow without a pause.
void TypeAheadGuard::typed(quint64 time, bool autoRepeat) {
  if (!typing_) return;
  if (afterShown(time) && since(time, last_) >= qint64(kPause) && !autoRepeat) {
    typing_ = false;
    answerFrom_ = time;
    return;
  }
  if (since(time, last_) > 0) last_ = time;
}

bool TypeAheadGuard::afterShown(quint64 time) const { return shown_ && (shownAt_ == 0 || since(time, shownAt_) > 0); }

bool TypeAheadGuard::answers(quint64 time) const {
  return afterShown(time) && !typing_ && (answerFrom_ == 0 || since(time, answerFrom_) >= 0);
}

// Only keys aimed at the question are dropped; the run of typing is followed wherever its keys go.
bool TypeAheadGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!isKey(event)) return false;
  const quint64 time = static_cast<const QKeyEvent*>(event)->timestamp();
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (time == 0 || !widget || widget->window() != question_ || answers(time)) return false;
  event->accept();
  return true;
}

}  // namespace rt
