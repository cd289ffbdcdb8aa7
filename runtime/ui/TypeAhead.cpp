#include "runtime/ui/TypeAhead.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "runtime/ui/Window.h"

// The toolkit's own way of handing a window a key as the window system does (its shortcuts first); the test
// library types with it too.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autoRepeat = false, ushort count = 1);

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

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// The key and time of the last shortcut check let through.
std::pair<int, quint64>& lastChecked() {
  static std::pair<int, quint64> key;
  return key;
}

// The event loops in which a key is being delivered, innermost last.
std::vector<int>& deliveringKeys() {
  static std::vector<int> levels;
  return levels;
}

// Where the keys go now: the window that has them, unless a modal window opened over it meanwhile (it
// holds that window, or leaves it nothing to type in) before the window system activated it.
QWidget* keysTarget() {
  QWidget* window = keysWindow();
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == window || !modal->isVisible()) return window;
  const QWidget* focus = window ? window->focusWidget() : nullptr;
  const bool held = !window || modal->windowModality() == Qt::ApplicationModal || !window->isEnabled() || !focus ||
                    !focus->isEnabled() || !focus->isVisible();
  return held ? modal : window;
}

bool modifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// Takes the key from the list; false when it was not there.
bool takeOne(std::vector<int>& keys, int key) {
  const auto it = std::find(keys.begin(), keys.end(), key);
  if (it == keys.end()) return false;
  keys.erase(it);
  return true;
}

// Asks the window system to give the window the keys (defined with the window system's watch below).
void giveKeysTo(QWindow* window);

// Whether a window shown takes the keys from the window that has them: a window or dialog of its own that
// asks to be activated, not a menu, drop-down list, tool tip, tool window or splash.
bool takesKeys(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet) return false;
  return !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
         !(w->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
}

// The windows shown that the window system has not activated yet: until it does, it still gives the keys to
// the window that had them (or to none), and they are held. Each ends as it is activated, as it hides without
// having been, or as the window system activates another window of the program instead.
class OpeningWindows {
 public:
  static OpeningWindows& instance() {
    static OpeningWindows windows;
    return windows;
  }

  bool any() {
    std::erase_if(windows_, [](const Opening& o) { return !o.window; });
    return !windows_.empty();
  }
  void shown(QWidget* window) {
    if (!takesKeys(window) || window == QApplication::activeWindow()) return;
    if (std::none_of(windows_.begin(), windows_.end(), [window](const Opening& o) { return o.window == window; }))
      windows_.push_back({window, false});
  }
  // True when the window was one of them.
  bool hidden(QWidget* window) {
    const auto size = windows_.size();
    std::erase_if(windows_, [window](const Opening& o) { return !o.window || o.window == window; });
    return windows_.size() != size;
  }
  // True when any ended.
  bool activated(QWidget* window) {
    if (!takesKeys(window) || windows_.empty()) return false;
    windows_.clear();
    return true;
  }
  // Keys are held for them: each that is on the screen is given the keys (once) rather than waiting for the
  // window manager, which a busy machine makes late.
  void askForKeys() {
    for (Opening& o : windows_) {
      QWindow* handle = o.window ? o.window->windowHandle() : nullptr;
      if (o.asked || !handle || !handle->isExposed()) continue;
      o.asked = true;
      giveKeysTo(handle);
    }
  }

 private:
  struct Opening {
    QPointer<QWidget> window;
    bool asked;
  };
  std::vector<Opening> windows_;
};

std::vector<WindowOnItsWay*>& windowsOnTheirWay() {
  static std::vector<WindowOnItsWay*> all;
  return all;
}

void settleHeldKeys();

// Calls `call` once the event loop has handled what is queued now and what that queues in turn.
void afterTwoTurns(std::function<void()> call) {
  QMetaObject::invokeMethod(qApp, [call = std::move(call)]() mutable {
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

// The button a key pressed (its mnemonic, a shortcut), from the press until the toolkit has clicked it a
// moment later (it shows it down meanwhile) and what the click set off has been handled. Its release ends
// the wait whenever it comes, so nothing of it is left over for a key typed long after.
struct PressedByKey {
  QPointer<QAbstractButton> button;
  int settling = 0;
};
PressedByKey& pressedByKey() {
  static PressedByKey pressed;
  return pressed;
}

void clicked() {
  PressedByKey& key = pressedByKey();
  key.button = nullptr;
  ++key.settling;
  afterTwoTurns([] {
    --pressedByKey().settling;
    settleHeldKeys();
  });
}

// A button is to be clicked: a key pressed it (its mnemonic or shortcut, with the keys left in the entry they
// were in, or Space on it), or the mouse holds it. The keys typed meanwhile belong to what the click sets off
// (a window it opens or closes); once it has been clicked they wait until that has been handled. (A button
// shown down for good, as a view's mode, is no click to come.)
bool clickToCome() {
  const PressedByKey& key = pressedByKey();
  if ((key.button && key.button->isDown()) || key.settling > 0) return true;
  const auto* focus = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
  return focus && focus->isDown();
}

// The event loops of the modal windows that run one (see ModalLoop), innermost last: each window and the
// level of its loop.
std::vector<std::pair<QPointer<QWidget>, int>>& modalLoops() {
  static std::vector<std::pair<QPointer<QWidget>, int>> loops;
  return loops;
}

// The loop turning now is that of a window that has closed: its caller has not got control back yet. (A
// window the closed one's caller opened meanwhile turns a loop of its own, deeper, and has the keys.)
bool closingLoop() {
  const auto& loops = modalLoops();
  if (loops.empty() || loops.back().second != loopLevel()) return false;
  const QPointer<QWidget>& window = loops.back().first;
  return !window || !window->isVisible();
}

// Why the keys typed now wait rather than go to the window that has the keys: the one place that says so, for
// each key as it comes and for the keys held as they go on (a question that waits for its answer has rules of
// its own, see TypeAheadGuard).
enum class Wait { None, OpeningWindow, WindowOnItsWay, Click, ClosingLoop };

Wait keysWait() {
  if (OpeningWindows::instance().any()) return Wait::OpeningWindow;
  if (!windowsOnTheirWay().empty()) return Wait::WindowOnItsWay;
  if (clickToCome()) return Wait::Click;
  if (closingLoop()) return Wait::ClosingLoop;
  return Wait::None;
}

// The keys held: each as the window system gave it, in the order typed. They go on one at a time, each once
// the event loop has handled what the one before (or the answer before them) set off, to the window that
// has the keys then, through the toolkit's own way in for keys (its shortcuts and menus first).
class HeldKeys : public QObject {
 public:
  static HeldKeys& instance() {
    static auto* keys = new HeldKeys;
    return *keys;
  }

  // A key goes on as a press and its release together; the user's release of a key held is dropped, and a
  // release whose press went on already goes where the toolkit gives it.
  bool hold(const QKeyEvent& e) {
    if (e.type() == QEvent::KeyRelease) return takeOne(pressed_, e.key());
    pressed_.push_back(e.key());
    // A modifier goes on with the keys typed while it is down, which carry it. On its own, going on and let go
    // at once, it would be Alt pressed alone, which the frame's menu bar takes as the key into its menus.
    if (modifierKey(e.key())) return true;
    keys_.push_back({e.key(), e.modifiers(), e.text(), e.isAutoRepeat(), ushort(std::max(1, e.count()))});
    if (connected_) return true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { next(); });
      connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { next(); });
      connected_ = true;
    }
    return true;
  }
  bool empty() const { return keys_.empty(); }
  bool drop() { return !std::exchange(keys_, {}).empty(); }
  // A question has been answered: the keys wait until what the answer set off has been handled, also what
  // its caller left for the event loop (the keys given back to a control a moment later).
  void settle() {
    ++settling_;
    QMetaObject::invokeMethod(this, [this] {
      QMetaObject::invokeMethod(this, [this] {
        --settling_;
        next();
      }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
  }
  // A key pressed again and let through: its release goes with it.
  void passed(int key) { takeOne(pressed_, key); }
  // The key being handed on now is one of these (a window the key opens waits in an event loop of its own,
  // where the user's keys come again).
  bool handingOn() const { return handingOn_ && loopLevel() == handingOnLevel_; }

 private:
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
    ushort count;
  };

  void next() {
    if (keys_.empty() || !guards().empty() || settling_ || (handingOn_ && loopLevel() <= handingOnLevel_)) return;
    switch (keysWait()) {
      case Wait::None: break;
      case Wait::OpeningWindow: OpeningWindows::instance().askForKeys(); return;
      default: return;
    }
    QWidget* to = keysTarget();
    QWindow* window = to ? to->windowHandle() : nullptr;
    // None of the program's windows has the keys (the user is in another program): they wait for one.
    if (!window) return;
    // The window a closed one gave the keys back to, before the window system has activated any: its
    // shortcuts act on a key only once it is the active window.
    if (!QApplication::activeWindow() && to->isWindow() && to->isVisible()) QApplication::setActiveWindow(to);
    const Key key = keys_.front();
    keys_.pop_front();
    const bool outer = std::exchange(handingOn_, true);
    const int outerLevel = std::exchange(handingOnLevel_, loopLevel());
    const QPointer<QWindow> into(window);
    qt_handleKeyEvent(window, QEvent::KeyPress, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
    if (into) qt_handleKeyEvent(into, QEvent::KeyRelease, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
    handingOn_ = outer;
    handingOnLevel_ = outerLevel;
    // The loop would otherwise wait for the next event before the next key goes.
    if (!keys_.empty())
      if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) dispatcher->wakeUp();
  }

  std::deque<Key> keys_;
  std::vector<int> pressed_;  // the keys whose press is held, until their release is
  bool connected_ = false;
  int settling_ = 0;
  bool handingOn_ = false;
  int handingOnLevel_ = -1;
};

void settleHeldKeys() { HeldKeys::instance().settle(); }

// The keys whose shortcut check was held, each by its code and time: their press is held too, whatever has
// changed in between (a click that came meanwhile), or the key would act neither as a shortcut nor as held.
std::vector<std::pair<int, quint64>>& checksHeld() {
  static std::vector<std::pair<int, quint64>> keys;
  return keys;
}

bool hold(QKeyEvent* key) {
  if (key->type() == QEvent::ShortcutOverride) {
    // Its press follows; held, it must not act as a shortcut meanwhile.
    std::vector<std::pair<int, quint64>>& checks = checksHeld();
    if (checks.size() > 16) checks.erase(checks.begin());
    checks.emplace_back(key->key(), key->timestamp());
  } else if (!HeldKeys::instance().hold(*key)) {
    return false;
  }
  key->accept();
  return true;
}

// Whether the key is the press of a key whose shortcut check was held.
bool checkWasHeld(const QKeyEvent& key) {
  if (key.type() != QEvent::KeyPress) return false;
  std::vector<std::pair<int, quint64>>& checks = checksHeld();
  const auto it = std::find(checks.begin(), checks.end(), std::pair(key.key(), quint64(key.timestamp())));
  if (it == checks.end()) return false;
  checks.erase(it);
  return true;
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

// Whether the toolkit keeps keys from a window: a modal window of that modality blocks it (as the toolkit
// decides).
bool blockedBy(const QWindow* modal, Qt::WindowModality modality, const QWindow* window) {
  if (!modal || modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients)) return false;
  if (window->type() == Qt::Popup || window->type() == Qt::ToolTip) return false;
  if (modality == Qt::ApplicationModal) return true;
  const auto up = [](const QWindow* w) { return w->parent() ? w->parent() : w->transientParent(); };
  for (const QWindow* w = window; w; w = up(w))
    for (const QWindow* m = modal; m; m = up(m))
      if (m == w) return true;
  return false;
}

// The same by the modal window shown last.
bool blocked(QWindow* window) {
  const QWindow* modal = QGuiApplication::modalWindow();
  return modal && blockedBy(modal, modal->modality(), window);
}

// On X the keys carry the server's time. A window that has shown appends nothing to a property of its own,
// which the server answers with the time it did so: every key typed before then carries an earlier time.
// The watch also sees every key as the server sends it. A key the toolkit would drop (sent to a window a
// modal window blocks, or to a window that has gone, such as a question just answered) is taken from the
// queue and sent again to the window that has the keys, which is given the server's input focus first, so
// that the toolkit hands it on as it does the keys typed there: the question takes it as typed then, or the
// window the keys went back to as typed after. Once one key goes round, those typed after it go round too,
// behind it. The toolkit reads the keys from the server ahead of delivering them: a key it has read and not
// delivered yet as a modal window comes up (typed on after the Tab whose check asks a question) would go to a
// window that window now blocks; it goes round as well.
class X11Watch : public QAbstractNativeEventFilter, public ShownClock {
 public:
  explicit X11Watch(xcb_connection_t* connection) : c_(connection) {
    static const char name[] = "_TVP_SHOWN";
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr)) {
      atom_ = r->atom;
      std::free(r);
    }
    retry_.setInterval(10);
    QObject::connect(&retry_, &QTimer::timeout, [this] { sendOn(); });
    // A key sent round that never came back (its window went first) holds up no later key for long.
    lost_.setSingleShot(true);
    lost_.setInterval(1000);
    QObject::connect(&lost_, &QTimer::timeout, [this] { sent_ = 0; });
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    const bool synthetic = e->response_type & 0x80;
    switch (e->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(e);
        if (synthetic) {
          if (sent_ > 0 && --sent_ == 0) lost_.stop();
          handedOn(*key);
          break;
        }
        // A key held down comes again without being let go, soon after it came before. A key whose release
        // went to no window of the program (the window it was pressed in went meanwhile, as a question closed by
        // Alt+F4 does) is down no more when it is pressed again later.
        const bool press = (e->response_type & 0x7f) == XCB_KEY_PRESS;
        const bool held = press && down_.test(key->detail) && since(key->time, pressedAt_[key->detail]) < kRepeatDelay;
        down_.set(key->detail, press);
        if (press) pressedAt_[key->detail] = key->time;
        noteKeyTime(key->time, held);
        if (waiting_.empty() && sent_ == 0 && !dropped(key->event)) {
          handedOn(*key);
          break;
        }
        waiting_.push_back(*key);
        sendOn();
        return true;
      }
      case XCB_FOCUS_IN: {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        if (f->detail != XCB_NOTIFY_DETAIL_POINTER) focus_ = f->event;
        break;
      }
      case XCB_FOCUS_OUT: {
        const auto* f = reinterpret_cast<const xcb_focus_out_event_t*>(e);
        if (f->detail != XCB_NOTIFY_DETAIL_POINTER && f->event == focus_) focus_ = XCB_NONE;
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->atom != atom_) break;
        const auto [from, to] = shownWaiting_.equal_range(p->window);
        std::vector<std::function<void(quint64)>> calls;
        for (auto it = from; it != to; ++it) calls.push_back(std::move(it->second));
        shownWaiting_.erase(from, to);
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
      shownWaiting_.emplace(id, std::move(shown));
      xcb_change_property(c_, XCB_PROP_MODE_APPEND, id, atom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
      xcb_flush(c_);
    });
  }

  // The toolkit delivers a key: the keys read before it and never delivered were dropped, or taken by the
  // toolkit on the way (a compose sequence).
  void delivered(const QKeyEvent& e) {
    const bool press = e.type() != QEvent::KeyRelease;
    const auto it = std::find_if(undelivered_.begin(), undelivered_.end(), [&e, press](const Undelivered& u) {
      return u.key.time == quint32(e.timestamp()) && u.key.detail == e.nativeScanCode() &&
             ((u.key.response_type & 0x7f) == XCB_KEY_PRESS) == press;
    });
    if (it != undelivered_.end()) undelivered_.erase(undelivered_.begin(), std::next(it));
  }

  // A modal window comes up: the keys read and not delivered yet that go to a window it blocks go round.
  void takeUndelivered(const QWidget* modal) {
    std::vector<xcb_key_press_event_t> taken;
    std::erase_if(undelivered_, [modal, &taken](const Undelivered& u) {
      if (u.to && !blockedBy(modal->windowHandle(), modal->windowModality(), u.to)) return false;
      taken.push_back(u.key);
      return true;
    });
    if (taken.empty()) return;
    waiting_.insert(waiting_.begin(), taken.begin(), taken.end());
    // Once the window is up: until it has shown, the keys would still go to the window it blocks.
    retry_.start();
  }

  // Gives the server's input focus to the window: the keys typed from now on go there.
  void focus(QWindow* window) {
    if (!window || !window->isVisible() || !window->isExposed() || !window->handle()) return;
    const auto id = xcb_window_t(window->winId());
    if (id == focus_) return;
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

 private:
  static QWindow* ours(xcb_window_t id) {
    const QWindowList all = QGuiApplication::allWindows();
    const auto it = std::find_if(all.begin(), all.end(), [id](QWindow* w) { return w->handle() && w->winId() == id; });
    return it == all.end() ? nullptr : *it;
  }

  // The toolkit takes the key, for the window with the input focus (else the window it was sent to).
  void handedOn(const xcb_key_press_event_t& key) {
    QWindow* to = focus_ != XCB_NONE ? ours(focus_) : nullptr;
    undelivered_.push_back({key, to ? to : ours(key.event)});
  }

  // Whether the toolkit would drop a key the server sent to that window: the window has gone, or the window
  // the toolkit gives it to (the one with the input focus, else that one) is blocked.
  bool dropped(xcb_window_t id) const {
    QWindow* source = ours(id);
    if (!source) return true;
    QWindow* target = focus_ != XCB_NONE ? ours(focus_) : nullptr;
    return blocked(target ? target : source);
  }

  // The question while one waits for an answer, else the window that has the keys.
  static QWindow* keysGoTo() {
    QWidget* to = guards().empty() ? keysTarget() : guards().back()->question();
    return to && to->isVisible() ? to->windowHandle() : nullptr;
  }

  void sendOn() {
    if (waiting_.empty()) {
      retry_.stop();
      return;
    }
    QWindow* to = keysGoTo();
    // Until it is on the screen (a question the window manager has still to show).
    if (!to || !to->isExposed() || !to->handle()) {
      retry_.start();
      return;
    }
    retry_.stop();
    focus(to);
    const auto id = xcb_window_t(to->winId());
    for (xcb_key_press_event_t key : std::exchange(waiting_, {})) {
      key.event = id;
      key.child = XCB_NONE;
      char event[32];
      static_assert(sizeof key <= sizeof event);
      std::memset(event, 0, sizeof event);
      std::memcpy(event, &key, sizeof key);
      xcb_send_event(c_, 0, id, XCB_EVENT_MASK_NO_EVENT, event);
      ++sent_;
    }
    xcb_flush(c_);
    lost_.start();
  }

  xcb_connection_t* c_;
  xcb_atom_t atom_ = 0;
  // Longer than the wait before a key held down repeats, as the window system sets it.
  static constexpr qint64 kRepeatDelay = 1000;
  std::bitset<256> down_;
  std::array<quint32, 256> pressedAt_{};
  std::multimap<xcb_window_t, std::function<void(quint64)>> shownWaiting_;
  xcb_window_t focus_ = XCB_NONE;           // the window with the server's input focus, as the toolkit sees it
  std::vector<xcb_key_press_event_t> waiting_;  // keys taken from the queue, to be sent round
  // A key left to the toolkit that it has not delivered yet, and the window it goes to.
  struct Undelivered {
    xcb_key_press_event_t key;
    QPointer<QWindow> to;
  };
  std::deque<Undelivered> undelivered_;
  int sent_ = 0;                            // keys sent round and not yet back
  QTimer retry_;
  QTimer lost_;
};

X11Watch*& x11Watch() {
  static X11Watch* watch = nullptr;
  return watch;
}

ShownClock*& clockInUse() {
  static ShownClock* clock = nullptr;
  return clock;
}

TypeAheadGuard* waitingQuestion() { return guards().empty() ? nullptr : guards().back(); }

// On X the server gives the window its input focus at once, as a window manager would once it gets to it.
void giveKeysTo(QWindow* window) {
  if (x11Watch()) x11Watch()->focus(window);
  else window->requestActivate();
}

}  // namespace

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

namespace {

// The widget a shortcut belongs to: the control itself, the window of a menu entry or a tool button.
const QWidget* ownerOfShortcut(const QObject* receiver) {
  if (const auto* action = qobject_cast<const QAction*>(receiver)) {
    const QList<QObject*> shown = action->associatedObjects();
    const auto it = std::find_if(shown.begin(), shown.end(), [](const QObject* o) { return o->isWidgetType(); });
    return it == shown.end() ? nullptr : static_cast<const QWidget*>(*it);
  }
  for (const QObject* o = receiver; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<const QWidget*>(o);
  return nullptr;
}

// The toolkit matches a key with the shortcuts of the window it holds active before it looks whether the
// window the key came to is blocked: a key the window system gave a window before the modal window that came
// up over it was activated (on a busy machine, or typed at once) would act on that window, though no user
// could reach it there (the list's Close pressed by the form's Alt+O, while the list waits for the form).
// Such a shortcut does not act; on X the key itself goes round to the modal window.
bool blockedShortcut(const QObject* receiver) {
  const QWidget* owner = ownerOfShortcut(receiver);
  QWindow* window = owner ? owner->window()->windowHandle() : nullptr;
  return window && blocked(window);
}

}  // namespace

bool typedKeysHeld() { return !HeldKeys::instance().empty(); }

bool dropHeldKeys() { return HeldKeys::instance().drop(); }

bool holdTypedKey(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::Shortcut) return blockedShortcut(receiver);
  if (!isKey(event) || !receiver->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (x11Watch()) x11Watch()->delivered(*key);
  HeldKeys& held = HeldKeys::instance();
  if (held.handingOn() || key->timestamp() == 0) return false;
  if (!deliveringKeys().empty() && deliveringKeys().back() == loopLevel()) return false;
  const quint64 time = key->timestamp();
  noteKeyTime(time, key->isAutoRepeat());
  if (checkWasHeld(*key)) return hold(key);
  QWidget* window = static_cast<QWidget*>(receiver)->window();
  const bool release = event->type() == QEvent::KeyRelease;
  if (TypeAheadGuard* question = waitingQuestion()) {
    if (window != question->question()) return hold(key);
    // The key that answers is let go there too.
    if (release && takeOne(question->pressedHere(), key->key())) return false;
    if (question->answered() || !question->answers(time)) return hold(key);
    if (event->type() == QEvent::KeyPress) question->pressedHere().push_back(key->key());
    return false;
  }
  if (keysWait() != Wait::None) return hold(key);
  // Behind the keys held, or given to a window that has closed; but the press of a key whose shortcut check
  // went to the window while it was open (and closed it: Enter in a drop-down list) goes where it was sent.
  const bool checked = event->type() == QEvent::KeyPress && lastChecked() == std::pair(key->key(), time);
  if (!held.empty() || (!window->isVisible() && !checked)) return hold(key);
  if (event->type() == QEvent::ShortcutOverride) lastChecked() = {key->key(), time};
  if (event->type() == QEvent::KeyPress) held.passed(key->key());
  return false;
}

void followOpeningWindows(QObject* receiver, const QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) || !receiver->isWidgetType())
    return;
  auto* window = static_cast<QWidget*>(receiver);
  if (!window->isWindow()) return;
  OpeningWindows& opening = OpeningWindows::instance();
  if (type == QEvent::Show) {
    if (event->spontaneous()) return;
    if (takesKeys(window)) windowsOnTheirWay().clear();
    opening.shown(window);
    if (window->isModal() && window->windowHandle() && x11Watch()) x11Watch()->takeUndelivered(window);
  } else if ((type == QEvent::Hide ? opening.hidden(window) : opening.activated(window)) && !opening.any()) {
    HeldKeys::instance().settle();
  }
}

WindowOnItsWay::WindowOnItsWay() { windowsOnTheirWay().push_back(this); }

WindowOnItsWay::~WindowOnItsWay() {
  if (std::erase(windowsOnTheirWay(), this) && windowsOnTheirWay().empty()) HeldKeys::instance().settle();
}

DeliveringKey::DeliveringKey(QObject* receiver, const QEvent* event)
    : key_(receiver->isWidgetType() && isKey(event)),
      shortcut_(event->type() == QEvent::Shortcut ? qobject_cast<QAbstractButton*>(receiver) : nullptr) {
  if (key_) deliveringKeys().push_back(loopLevel());
}

// A button a shortcut pressed is clicked a moment later (one the shortcut only gave the keys to is not down).
DeliveringKey::~DeliveringKey() {
  if (key_) deliveringKeys().pop_back();
  if (shortcut_ && shortcut_->isDown()) keyPressedButton(shortcut_);
}

ModalLoop::ModalLoop(QWidget* window) : window_(window) { modalLoops().emplace_back(window, loopLevel() + 1); }

ModalLoop::~ModalLoop() {
  modalLoops().pop_back();
  if (!window_ || !window_->isVisible()) HeldKeys::instance().settle();
}

void keyPressedButton(QAbstractButton* button) {
  pressedByKey().button = button;
  // Released as it is clicked.
  QObject::connect(button, &QAbstractButton::released, qApp, &clicked, Qt::SingleShotConnection);
}

void keysNowGoTo(QWidget* to) {
  if (x11Watch() && to) x11Watch()->focus(to->window()->windowHandle());
}

TypeAheadGuard::TypeAheadGuard(QWidget* question)
    : question_(question), last_(lastKeyTime()), typing_(lastKeyTime() != 0) {
  guards().push_back(this);
  ShownClock::current().whenShown(question, [self = QPointer<TypeAheadGuard>(this)](quint64 time) {
    if (!self) return;
    self->shown_ = true;
    self->shownAt_ = time;
  });
}

TypeAheadGuard::~TypeAheadGuard() {
  std::erase(guards(), this);
  HeldKeys::instance().settle();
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

bool TypeAheadGuard::answered() const {
  if (!question_ || !question_->isVisible()) return true;
  const auto buttons = question_->findChildren<QAbstractButton*>();
  return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
}

}  // namespace rt
