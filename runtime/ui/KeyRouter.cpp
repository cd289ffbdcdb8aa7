#include "runtime/ui/KeyRouter.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QThread>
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

// Where each key went and why: QT_LOGGING_RULES="tvp.keys.debug=true".
Q_LOGGING_CATEGORY(keysLog, "tvp.keys", QtWarningMsg)

// The window system's times are milliseconds that wrap around (every 49 days on X): how long after the one
// the other came, either way.
qint64 since(quint64 later, quint64 earlier) { return qint32(quint32(later) - quint32(earlier)); }

bool isKey(const QEvent* event) {
  return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride;
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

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

// Whether a window shown takes the keys from the window that has them: a window or dialog of its own that
// asks to be activated, not a menu, drop-down list, tool tip, tool window or splash.
bool takesKeys(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet) return false;
  return !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
         !(w->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
}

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

// Where the keys go now, in the program's own order of windows: the window that has them (the active one, or
// the one a closed window gave them back to), unless a modal window the program opened over it since holds
// that window, or leaves it nothing to type in.
QWidget* keysTarget() {
  QWidget* window = keysWindow();
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == window || !modal->isVisible()) return window;
  const QWidget* focus = window ? window->focusWidget() : nullptr;
  const bool held = !window || modal->windowModality() == Qt::ApplicationModal || !window->isEnabled() || !focus ||
                    !focus->isEnabled() || !focus->isVisible();
  return held ? modal : window;
}

// Calls `call` once the event loop has turned that many times: what is queued now has run, and what that
// queued in turn.
void afterTurns(int turns, std::function<void()> call) {
  if (turns == 0) return call();
  QMetaObject::invokeMethod(qApp, [turns, call = std::move(call)]() mutable { afterTurns(turns - 1, std::move(call)); },
                            Qt::QueuedConnection);
}

class X11Watch;
X11Watch*& x11Watch() {
  static X11Watch* watch = nullptr;
  return watch;
}

ShownClock*& clockInUse() {
  static ShownClock* clock = nullptr;
  return clock;
}

// ------------------------------------------------------------------------------------------------------------
// The router. Its state says why the keys typed now are held; the first of these that holds, top down, is the
// state (`state()`), worked out from what the events below have told it and nothing else:
//
//   state      a key typed now                   because                          ends with
//   Managed    held (on X the watch keeps it     the window manager took a key    its answer to a question asked
//              from the toolkit until then)      (its close key) and may not      as the grab ended (then
//                                                have done what it does with it   Settling); a key typed a second
//                                                yet (closed the window)          after the first held
//   Asking     goes to the question if it        a question waits for its answer  QuestionClosed (then Settling)
//              answers it (typed after it
//              showed, after a pause), else held
//   HandingOn  goes where it is sent             it is the key being handed on    the key has been handled
//                                                now (a loop it opens routes its
//                                                own keys)
//   Opening    held                              a window shown that takes the    WindowActivated (any window of
//                                                keys has not got them from the   the program), WindowHidden
//                                                window system yet                (then Settling)
//   OnItsWay   held                              a procedure started has not run  WindowShown (one that takes the
//                                                yet (it may open a window)       keys), ProcedureRan (then
//                                                                                 Settling)
//   Clicking   held                              a button a key's mnemonic or     ButtonReleased, and two turns
//                                                shortcut pressed is still to be  later ClickHandled (then
//                                                clicked, or the mouse or Space   Settling); ButtonLetGo
//                                                holds one down
//   Resuming   held                              a called window has closed and   LoopLeft (then Settling)
//                                                its loop still turns: its caller
//                                                has not got control back
//   Settling   goes as in Passing                what an answer, a click, a       Settled (two turns of the
//                                                window's arrival or a closed     event loop)
//                                                window set off is being handled
//   Passing    goes where the window system      nothing is to be waited for      any event above
//              sent it, unless keys are held (it
//              goes behind them) or its window
//              has gone (held)
//
// The events, each handled in `on()`, the one place the router changes: KeysTaken (the window manager took a key
// while a window of the program had the keys), ManagerAnswered, ManagerSilent; WindowShown, WindowHidden,
// WindowActivated, WindowExposed; ProcedureStarted, ProcedureRan; ButtonPressed (by a shortcut), ButtonHeld (by
// the mouse or Space), ButtonReleased, ButtonLetGo (the held one's), ClickHandled; LoopEntered, LoopLeft (a called window's
// loop); QuestionShown, QuestionClosed; Settled; KeysGiven (the program gives the keys to a window); LoopTurn
// (the event loop turns: the keys held go on, one a turn, while the state is Passing, to the control that has
// the keys then, through the toolkit's own way in for keys, its shortcuts and menus first, as a press and its
// release).
//
// Each key is decided once, as it comes (`decide()`): its shortcut check and its press go the same way,
// whatever has changed in between (a check that closed a drop-down list, a click that came). A held key goes
// to the end of the one queue.
// ------------------------------------------------------------------------------------------------------------
class KeyRouter : public QObject {
 public:
  enum class State { Passing, Managed, Asking, HandingOn, Opening, OnItsWay, Clicking, Resuming, Settling };
  enum class Event {
    KeysTaken, ManagerAnswered, ManagerSilent, WindowShown, WindowHidden, WindowActivated, WindowExposed, ProcedureStarted, ProcedureRan, ButtonPressed,
    ButtonHeld, ButtonReleased, ButtonLetGo, ClickHandled, LoopEntered, LoopLeft, QuestionShown, QuestionClosed, Settled, KeysGiven, LoopTurn
  };

  static KeyRouter& instance() {
    static auto* router = new KeyRouter;
    return *router;
  }

  State state() const {
    if (managed_ > 0) return State::Managed;
    if (!questions_.empty()) return State::Asking;
    if (handingOn()) return State::HandingOn;
    if (std::any_of(opening_.begin(), opening_.end(), [](const Opening& o) { return o.window; })) return State::Opening;
    if (!onItsWay_.empty()) return State::OnItsWay;
    if ((click_ && click_->isDown()) || clicked_ > 0) return State::Clicking;
    if (resuming()) return State::Resuming;
    if (settling_ > 0) return State::Settling;
    return State::Passing;
  }

  // `subject` is the window, button or question the event is about; `level` the loop a window's loop runs at;
  // `token` the procedure on its way.
  void on(Event event, QObject* subject = nullptr, int level = 0, const void* token = nullptr);
  bool decide(QObject* receiver, QKeyEvent* key);

  TypeAheadGuard* question() const { return questions_.empty() ? nullptr : questions_.back(); }
  // The window manager took a key and has not answered yet; `since` is the time of the first key typed after.
  bool managed() const { return managed_ > 0; }
  quint64& managedSince() { return managedSince_; }
  bool anyHeld() const { return !keys_.empty(); }
  bool dropHeld() { return !std::exchange(keys_, {}).empty(); }
  // A key handed on now, in the loop it was handed on in (a window it opens waits in a loop of its own, where
  // the user's keys come again).
  bool handingOn() const { return handingOnLevel_ >= 0 && loopLevel() <= handingOnLevel_; }
  // The toolkit hands a key it is delivering on from one control to another: that key still.
  std::vector<int>& delivering() { return delivering_; }
  quint64& lastKeyTime() { return lastKeyTime_; }
  const std::vector<TypeAheadGuard*>& questions() const { return questions_; }

 private:
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
    ushort count;
  };
  // How a key's shortcut check was decided, by its code, modifiers and the window system's time: its press
  // goes the same way.
  struct Decision {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint64 time;
    bool held;
  };
  struct Opening {
    QPointer<QWidget> window;
    bool asked;
  };

  KeyRouter() = default;

  bool resuming() const {
    if (loops_.empty() || loops_.back().second != loopLevel()) return false;
    const QPointer<QWidget>& window = loops_.back().first;
    return !window || !window->isVisible();
  }
  void settle(int turns);
  bool hold(QKeyEvent* key);
  bool holdKey(const QKeyEvent& e);
  void handOnNext();
  void askForKeys();
  void wake();

  int managed_ = 0;              // questions to the window manager not answered yet
  quint64 managedSince_ = 0;
  std::vector<TypeAheadGuard*> questions_;
  std::vector<Opening> opening_;
  std::vector<const void*> onItsWay_;
  QPointer<QAbstractButton> click_;
  int clicked_ = 0;  // clicks whose handling is still under way
  std::vector<std::pair<QPointer<QWidget>, int>> loops_;  // the called windows' loops, innermost last
  int settling_ = 0;
  int handingOnLevel_ = -1;
  std::deque<Key> keys_;                                  // the one queue, in the order typed
  std::vector<int> pressed_;                              // keys whose press is held, until their release is
  std::deque<Decision> decisions_;
  std::vector<int> delivering_;
  quint64 lastKeyTime_ = 0;
  bool watchingLoop_ = false;
};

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
// The watch also sees every key as the server sends it. It decides nothing of where a key goes: it carries to
// the toolkit the keys the toolkit would drop (sent to a window a modal window blocks, or to a window that has
// gone, such as a question just answered), so that the router decides them as it does every key. Such a key is
// taken from the server's queue and sent round again to the window that has the keys, which is given the
// server's input focus first; the toolkit then delivers it there as typed, and the router takes it. Once one
// key goes round, those typed after it go round too, behind it, until every key sent round is back (a send
// the server refuses, its window gone meanwhile, is sent again to the window that has the keys then). The
// toolkit reads the keys from the server ahead of delivering them: a key it has read and not delivered yet as
// a modal window comes up (typed on after the Tab whose check asks a question) would go to a window that
// window now blocks; it goes round as well.
//
// The window manager takes the keys it acts on (its close key, Alt+F4) from the server before any window gets
// them: the server tells the window that has the keys that they were taken (a grab) and when they are back.
// What the window manager does with such a key (a request to close the window) may reach the program after
// the keys typed behind it, which would go to the window it closes. So once the keys are back, the watch asks
// the window manager a question (the frame a window of the watch's own would get) and keeps the keys typed
// from then on until the answer has come: the window manager answers in its turn, after what it did with the
// key it took, which the program has handled by then. A window manager that cannot be asked holds no key; one
// that does not answer holds them no longer than a key typed a second after the first it held.
class X11Watch : public QAbstractNativeEventFilter, public ShownClock {
 public:
  explicit X11Watch(xcb_connection_t* connection) : c_(connection) {
    atom_ = intern("_TVP_SHOWN");
    requestFrame_ = intern("_NET_REQUEST_FRAME_EXTENTS");
    frame_ = intern("_NET_FRAME_EXTENTS");
    supported_ = intern("_NET_SUPPORTED");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    // Never shown: the window the window manager is asked about.
    asked_ = xcb_generate_id(c_);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, 0, asked_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    const bool synthetic = e->response_type & 0x80;
    switch (e->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(e);
        qCDebug(keysLog) << "server key" << (e->response_type & 0x7f) << key->detail << key->time << (synthetic ? "sent round" : "typed")
                         << "to" << key->event;
        if (synthetic) {
          if (sent_ > 0) --sent_;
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
        KeyRouter& router = KeyRouter::instance();
        if (router.managed()) {
          if (!router.managedSince()) router.managedSince() = key->time;
          else if (since(key->time, router.managedSince()) >= kManagerSilent) router.on(KeyRouter::Event::ManagerSilent);
        }
        if (waiting_.empty() && sent_ == 0 && !router.managed() && !dropped(key->event)) {
          handedOn(*key);
          break;
        }
        waiting_.push_back(*key);
        sendOn();
        return true;
      }
      case XCB_FOCUS_IN: {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        qCDebug(keysLog) << "server focus in" << f->event << "mode" << f->mode << "detail" << f->detail;
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER) break;
        focus_ = f->event;
        if (std::exchange(taken_, false) && f->mode == XCB_NOTIFY_MODE_UNGRAB) askManager();
        break;
      }
      case XCB_FOCUS_OUT: {
        const auto* f = reinterpret_cast<const xcb_focus_out_event_t*>(e);
        qCDebug(keysLog) << "server focus out" << f->event << "mode" << f->mode << "detail" << f->detail;
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->event != focus_) break;
        focus_ = XCB_NONE;
        // The keys were taken by another program (the program's own menus and drop-down lists take them too).
        taken_ = f->mode == XCB_NOTIFY_MODE_GRAB && !QApplication::activePopupWidget();
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window == asked_ && p->atom == frame_ && askedNow_ > 0) {
          --askedNow_;
          // What the window manager did before it answered (a close request) is handled by the toolkit in the
          // turns after this one.
          afterTurns(2, [] { KeyRouter::instance().on(KeyRouter::Event::ManagerAnswered); });
          break;
        }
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

  // A modal window comes up: the keys read and not delivered yet that go to a window it blocks go round, once
  // the window is on the screen (until then they would still go to the window it blocks).
  void takeUndelivered(const QWidget* modal) {
    std::vector<xcb_key_press_event_t> taken;
    std::erase_if(undelivered_, [modal, &taken](const Undelivered& u) {
      if (u.to && !blockedBy(modal->windowHandle(), modal->windowModality(), u.to)) return false;
      taken.push_back(u.key);
      return true;
    });
    waiting_.insert(waiting_.begin(), taken.begin(), taken.end());
  }

  // Gives the server's input focus to the window: the keys typed from now on go there.
  void focus(QWindow* window) {
    if (!window || !window->isVisible() || !window->isExposed() || !window->handle()) return;
    const auto id = xcb_window_t(window->winId());
    if (id == focus_) return;
    qCDebug(keysLog) << "input focus to" << window;
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

  // The keys waiting go round to the window that has the keys, once there is one on the screen and the window
  // manager has done what it does with a key it took. The router calls this at each of its events (a window
  // exposed, shown, activated, ...), as the window that has the keys may have come.
  void sendOn() {
    if (waiting_.empty() || KeyRouter::instance().managed()) return;
    QWindow* to = keysGoTo();
    if (!to || !to->isExposed() || !to->handle()) return;
    focus(to);
    const auto id = xcb_window_t(to->winId());
    std::vector<xcb_key_press_event_t> keys = std::exchange(waiting_, {});
    std::vector<xcb_void_cookie_t> sends;
    for (xcb_key_press_event_t key : keys) {
      key.event = id;
      key.child = XCB_NONE;
      char event[32];
      static_assert(sizeof key <= sizeof event);
      std::memset(event, 0, sizeof event);
      std::memcpy(event, &key, sizeof key);
      sends.push_back(xcb_send_event_checked(c_, 0, id, XCB_EVENT_MASK_NO_EVENT, event));
    }
    // A send the server refuses (the window went before it got there) comes back as no key: it waits for the
    // next window that has the keys, in its place.
    for (std::size_t i = 0; i < sends.size(); ++i) {
      if (xcb_generic_error_t* error = xcb_request_check(c_, sends[i])) {
        std::free(error);
        waiting_.push_back(keys[i]);
      } else {
        ++sent_;
      }
    }
  }

 private:
  xcb_atom_t intern(const char* name) {
    xcb_atom_t atom = 0;
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr)) {
      atom = r->atom;
      std::free(r);
    }
    return atom;
  }

  // Whether the window manager running now answers the question the watch asks it.
  bool managerAnswers() {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, supported_, XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (!r) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    const bool answers = std::find(atoms, atoms + xcb_get_property_value_length(r) / sizeof(xcb_atom_t), requestFrame_) !=
                         atoms + xcb_get_property_value_length(r) / sizeof(xcb_atom_t);
    std::free(r);
    return answers;
  }

  // The keys are back from the window manager: it is asked for the frame of the watch's window, and the keys
  // wait for its answer.
  void askManager() {
    if (!requestFrame_ || !frame_ || !managerAnswers()) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = asked_;
    message.type = requestFrame_;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c_);
    ++askedNow_;
    qCDebug(keysLog) << "the window manager took keys: asked";
    KeyRouter::instance().on(KeyRouter::Event::KeysTaken);
  }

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
    const TypeAheadGuard* question = KeyRouter::instance().question();
    QWidget* to = question ? question->question() : keysTarget();
    return to && to->isVisible() ? to->windowHandle() : nullptr;
  }

  xcb_connection_t* c_;
  xcb_atom_t atom_ = 0;
  xcb_atom_t requestFrame_ = 0;
  xcb_atom_t frame_ = 0;
  xcb_atom_t supported_ = 0;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t asked_ = XCB_NONE;  // the window the window manager is asked about
  bool taken_ = false;             // the window manager has taken the keys
  int askedNow_ = 0;               // questions to it not answered yet
  // Longer than the wait before a key held down repeats, as the window system sets it.
  static constexpr qint64 kRepeatDelay = 1000;
  // A window manager that has not answered by a key typed this long after the first it held will not.
  static constexpr qint64 kManagerSilent = 1000;
  std::bitset<256> down_;
  std::array<quint32, 256> pressedAt_{};
  std::multimap<xcb_window_t, std::function<void(quint64)>> shownWaiting_;
  xcb_window_t focus_ = XCB_NONE;               // the window with the server's input focus, as the toolkit sees it
  std::vector<xcb_key_press_event_t> waiting_;  // keys taken from the server's queue, on their way to the toolkit
  // A key left to the toolkit that it has not delivered yet, and the window it goes to.
  struct Undelivered {
    xcb_key_press_event_t key;
    QPointer<QWindow> to;
  };
  std::deque<Undelivered> undelivered_;
  int sent_ = 0;                                // keys sent round and not back yet
};

// Asks the window system to give the window the keys. On X the server gives the window its input focus at
// once, as a window manager would once it gets to it.
void giveKeysTo(QWindow* window) {
  if (x11Watch()) x11Watch()->focus(window);
  else window->requestActivate();
}

// The one place the router changes.
void KeyRouter::on(Event event, QObject* subject, int level, const void* token) {
  auto* widget = subject && subject->isWidgetType() ? static_cast<QWidget*>(subject) : nullptr;
  switch (event) {
    case Event::KeysTaken:
      if (managed_++ == 0) managedSince_ = 0;
      break;
    case Event::ManagerAnswered:
      if (managed_ > 0 && --managed_ == 0) settle(2);
      break;
    case Event::ManagerSilent:
      if (std::exchange(managed_, 0) > 0) settle(2);
      break;
    case Event::WindowShown:
      // A window that takes the keys is what a procedure on its way was to open.
      if (takesKeys(widget)) onItsWay_.clear();
      if (takesKeys(widget) && widget != QApplication::activeWindow() &&
          std::none_of(opening_.begin(), opening_.end(), [widget](const Opening& o) { return o.window == widget; }))
        opening_.push_back({widget, false});
      if (widget->isModal() && widget->windowHandle() && x11Watch()) x11Watch()->takeUndelivered(widget);
      break;
    case Event::WindowHidden: {
      const auto before = opening_.size();
      std::erase_if(opening_, [widget](const Opening& o) { return !o.window || o.window == widget; });
      if (opening_.size() != before && opening_.empty()) settle(2);
      break;
    }
    case Event::WindowActivated:
      // Whichever window of the program the window system activates, the windows opening are where it wants
      // the keys to go: the keys held go to the window that has them now.
      if (takesKeys(widget) && !opening_.empty()) {
        opening_.clear();
        settle(2);
      }
      break;
    case Event::WindowExposed:
      break;
    case Event::ProcedureStarted:
      onItsWay_.push_back(token);
      break;
    case Event::ProcedureRan:
      // None opened (or one inside the frame): the keys go where they were going.
      if (std::erase(onItsWay_, token) && onItsWay_.empty()) settle(2);
      break;
    case Event::ButtonPressed:
    case Event::ButtonHeld: {
      auto* button = static_cast<QAbstractButton*>(subject);
      if (click_ == button) break;
      click_ = button;
      // Released as it is clicked. What a key's click sets off is handled in the turns after it; the mouse's
      // click is handled as the mouse lets go, before any key typed after it comes.
      const Event released = event == Event::ButtonPressed ? Event::ButtonReleased : Event::ButtonLetGo;
      QObject::connect(button, &QAbstractButton::released, this,
                       [this, button, released] {
                         if (click_ == button) click_ = nullptr;
                         on(released, button);
                       },
                       Qt::SingleShotConnection);
      break;
    }
    case Event::ButtonReleased:
      ++clicked_;
      afterTurns(2, [this] { on(Event::ClickHandled); });
      break;
    case Event::ClickHandled:
      --clicked_;
      settle(2);
      break;
    case Event::ButtonLetGo:
      break;
    case Event::LoopEntered:
      loops_.emplace_back(widget, level);
      break;
    case Event::LoopLeft:
      if (!loops_.empty()) loops_.pop_back();
      if (!widget || !widget->isVisible()) settle(2);
      break;
    case Event::QuestionShown:
      questions_.push_back(static_cast<TypeAheadGuard*>(subject));
      break;
    case Event::QuestionClosed:
      std::erase(questions_, static_cast<TypeAheadGuard*>(subject));
      settle(2);
      break;
    case Event::Settled:
      --settling_;
      break;
    case Event::KeysGiven:
      if (x11Watch() && widget) x11Watch()->focus(widget->window()->windowHandle());
      break;
    case Event::LoopTurn:
      handOnNext();
      break;
  }
  if (event != Event::LoopTurn) qCDebug(keysLog) << "event" << int(event) << subject << "state" << int(state()) << "held" << keys_.size();
  // Keys wait for the windows opening: those on the screen are given them rather than left to the window manager.
  if (!keys_.empty() && state() == State::Opening) askForKeys();
  // A window just shown is not on the screen yet: keys sent round now would still reach the window it blocks.
  if (x11Watch() && event != Event::WindowShown) x11Watch()->sendOn();
  if (!keys_.empty() && event != Event::LoopTurn) wake();
}

// Two (or more) turns of the event loop: what the event queued, and what that queued in turn, has run.
void KeyRouter::settle(int turns) {
  ++settling_;
  afterTurns(turns, [this] { on(Event::Settled); });
}

// The event loop turns once more: the held keys may go on.
void KeyRouter::wake() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) dispatcher->wakeUp();
}

// The windows opening that are on the screen are given the keys (once) rather than left waiting for the
// window manager, which a busy machine makes late. Only while keys wait for them: asked for while a menu is
// open, the window system would have the window active where the toolkit does not.
void KeyRouter::askForKeys() {
  for (Opening& o : opening_) {
    QWindow* handle = o.window ? o.window->windowHandle() : nullptr;
    if (o.asked || !handle || !handle->isExposed()) continue;
    o.asked = true;
    giveKeysTo(handle);
  }
}

// A key goes on as a press and its release together; the user's release of a key held is dropped, and a
// release whose press went on already goes where the toolkit gives it.
bool KeyRouter::holdKey(const QKeyEvent& e) {
  if (e.type() == QEvent::KeyRelease) return takeOne(pressed_, e.key());
  pressed_.push_back(e.key());
  // A modifier goes on with the keys typed while it is down, which carry it. On its own, going on and let go
  // at once, it would be Alt pressed alone, which the frame's menu bar takes as the key into its menus.
  if (modifierKey(e.key())) return true;
  keys_.push_back({e.key(), e.modifiers(), e.text(), e.isAutoRepeat(), ushort(std::max(1, e.count()))});
  if (!watchingLoop_)
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { on(Event::LoopTurn); });
      connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { on(Event::LoopTurn); });
      watchingLoop_ = true;
    }
  return true;
}

bool KeyRouter::hold(QKeyEvent* key) {
  if (key->type() != QEvent::ShortcutOverride && !holdKey(*key)) return false;
  key->accept();
  return true;
}

// The next held key goes on, to the control that has the keys now.
void KeyRouter::handOnNext() {
  if (keys_.empty() || state() != State::Passing) return;
  QWidget* to = keysTarget();
  QWindow* window = to ? to->windowHandle() : nullptr;
  // None of the program's windows has the keys (the user is in another program): they wait for one.
  if (!window) return;
  // The window a closed one gave the keys back to, before the window system has activated any: its shortcuts
  // act on a key only once it is the active window.
  if (!QApplication::activeWindow() && to->isWindow() && to->isVisible()) QApplication::setActiveWindow(to);
  const Key key = keys_.front();
  keys_.pop_front();
  qCDebug(keysLog) << "handed on" << Qt::hex << key.key << Qt::dec << "to" << to;
  const int outerLevel = std::exchange(handingOnLevel_, loopLevel());
  const QPointer<QWindow> into(window);
  qt_handleKeyEvent(window, QEvent::KeyPress, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
  if (into) qt_handleKeyEvent(into, QEvent::KeyRelease, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
  handingOnLevel_ = outerLevel;
  // The loop would otherwise wait for the next event before the next key goes.
  if (!keys_.empty()) wake();
}

bool KeyRouter::decide(QObject* receiver, QKeyEvent* key) {
  if (x11Watch()) x11Watch()->delivered(*key);
  if (handingOn() || key->timestamp() == 0) return false;
  if (!delivering_.empty() && delivering_.back() == loopLevel()) return false;
  const quint64 time = key->timestamp();
  noteKeyTime(time, key->isAutoRepeat());
  // The press of a key whose shortcut check was decided goes the same way.
  if (key->type() == QEvent::KeyPress) {
    const auto it = std::find_if(decisions_.begin(), decisions_.end(), [key, time](const Decision& d) {
      return d.key == key->key() && d.modifiers == key->modifiers() && d.time == time;
    });
    if (it != decisions_.end()) {
      const bool held = it->held;
      decisions_.erase(it);
      if (held) return hold(key);
      takeOne(pressed_, key->key());
      return false;
    }
  }
  QWidget* window = static_cast<QWidget*>(receiver)->window();
  const bool release = key->type() == QEvent::KeyRelease;
  bool held;
  if (managed()) {
    held = true;
  } else if (TypeAheadGuard* asked = question()) {
    if (window != asked->question()) {
      held = true;
    } else if (release && takeOne(asked->pressedHere(), key->key())) {
      return false;  // the key that answers is let go there too
    } else {
      held = asked->answered() || !asked->answers(time);
      // Its release goes there too (a shortcut check's press follows it).
      if (!held && !release) asked->pressedHere().push_back(key->key());
    }
  } else {
    // While what was set off settles, a key goes on as in Passing: behind the keys held, if any are.
    const State now = state();
    held = (now != State::Passing && now != State::Settling) || !keys_.empty() || !window->isVisible();
  }
  qCDebug(keysLog) << key->type() << Qt::hex << key->key() << Qt::dec << time << "state" << int(state()) << (held ? "held" : "passed") << window;
  if (key->type() == QEvent::ShortcutOverride) {
    // A check a shortcut took (its press never came) is over once the key is checked again.
    std::erase_if(decisions_, [key](const Decision& d) { return d.key == key->key(); });
    if (decisions_.size() > 16) decisions_.pop_front();
    decisions_.push_back({key->key(), key->modifiers(), time, held});
  }
  if (held) return hold(key);
  if (key->type() == QEvent::KeyPress) takeOne(pressed_, key->key());
  return false;
}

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

// Whether an event may press the button it is delivered to.
bool mayPress(const QObject* receiver, const QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Shortcut && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::KeyPress)
    return false;
  const auto* button = qobject_cast<const QAbstractButton*>(receiver);
  return button && !button->isDown();
}

}  // namespace

void noteKeyTime(quint64 time, bool autoRepeat) {
  if (!time) return;
  KeyRouter::instance().lastKeyTime() = time;
  for (TypeAheadGuard* g : KeyRouter::instance().questions()) g->typed(time, autoRepeat);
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

bool typedKeysHeld() { return KeyRouter::instance().anyHeld(); }

bool dropHeldKeys() { return KeyRouter::instance().dropHeld(); }

bool routeKey(QObject* receiver, QEvent* event) {
  KeyRouter& router = KeyRouter::instance();
  const QEvent::Type type = event->type();
  if (type == QEvent::Expose) {
    if (qobject_cast<QWindow*>(receiver)) router.on(KeyRouter::Event::WindowExposed, receiver);
    return false;
  }
  if (type == QEvent::Shortcut) return blockedShortcut(receiver);
  if (!receiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(receiver);
  if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate) {
    // Minimising a window and bringing it back hides and shows it by the window system's doing.
    if (!widget->isWindow() || (type != QEvent::WindowActivate && event->spontaneous())) return false;
    router.on(type == QEvent::Show   ? KeyRouter::Event::WindowShown
              : type == QEvent::Hide ? KeyRouter::Event::WindowHidden
                                     : KeyRouter::Event::WindowActivated,
              widget);
    return false;
  }
  if (!isKey(event)) return false;
  return router.decide(receiver, static_cast<QKeyEvent*>(event));
}

WindowOnItsWay::WindowOnItsWay() { KeyRouter::instance().on(KeyRouter::Event::ProcedureStarted, nullptr, 0, this); }

WindowOnItsWay::~WindowOnItsWay() { KeyRouter::instance().on(KeyRouter::Event::ProcedureRan, nullptr, 0, this); }

DeliveringKey::DeliveringKey(QObject* receiver, const QEvent* event)
    : key_(receiver->isWidgetType() && isKey(event)),
      button_(mayPress(receiver, event) ? static_cast<QAbstractButton*>(receiver) : nullptr),
      held_(event->type() != QEvent::Shortcut) {
  if (key_) KeyRouter::instance().delivering().push_back(loopLevel());
}

// A button the event pressed is clicked as it is released (a shortcut's a moment later).
DeliveringKey::~DeliveringKey() {
  if (key_) KeyRouter::instance().delivering().pop_back();
  if (!button_ || !button_->isDown()) return;
  if (held_) KeyRouter::instance().on(KeyRouter::Event::ButtonHeld, button_);
  else keyPressedButton(button_);
}

ModalLoop::ModalLoop(QWidget* window) : window_(window) {
  KeyRouter::instance().on(KeyRouter::Event::LoopEntered, window, loopLevel() + 1);
}

ModalLoop::~ModalLoop() { KeyRouter::instance().on(KeyRouter::Event::LoopLeft, window_); }

void keyPressedButton(QAbstractButton* button) { KeyRouter::instance().on(KeyRouter::Event::ButtonPressed, button); }

void keysNowGoTo(QWidget* to) { KeyRouter::instance().on(KeyRouter::Event::KeysGiven, to); }

TypeAheadGuard::TypeAheadGuard(QWidget* question)
    : question_(question),
      last_(KeyRouter::instance().lastKeyTime()),
      typing_(KeyRouter::instance().lastKeyTime() != 0) {
  KeyRouter::instance().on(KeyRouter::Event::QuestionShown, this);
  ShownClock::current().whenShown(question, [self = QPointer<TypeAheadGuard>(this)](quint64 time) {
    if (!self) return;
    self->shown_ = true;
    self->shownAt_ = time;
  });
}

TypeAheadGuard::~TypeAheadGuard() { KeyRouter::instance().on(KeyRouter::Event::QuestionClosed, this); }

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
