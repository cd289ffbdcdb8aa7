#pragma once
// The key router: one object (in KeyRouter.cpp) that owns the keys the user types while the program opens and
// closes windows, and around a question. What the user types is never lost, and never answers a question the
// user has not seen. Every key goes, in the order typed, to the control that has the keys once what the keys
// before it set off has been handled (a procedure a key started has run, a window it opened is shown and has
// the keys, one it closed has given control back to its caller); until then it is held, in one queue. Why keys
// are held is the router's state, one of a few, each with the event that ends it (the table is in
// KeyRouter.cpp and in DESIGN.md); the functions below are the events the rest of the program tells it of.
//
// A question (a message that asks something) may come up while the user is still typing (a check run as the
// user tabs out of an entry), and the user may type on at once after answering it:
// - a key typed before the question could be seen (by the window system's time, the time the keys carry)
//   does not answer it, however long before it the previous key was typed; nor does a key that goes on the
//   run of typing the question interrupted (less than a pause after the key before it), nor any key of that
//   run; the first key after a pause answers. The run counts every key the user typed, also those the window
//   system gave to a window the question blocks;
// - the keys that do not answer it are held, and once it is answered and what the answer set off has been
//   handled, they go, in the order typed, to the control that then has the keys (see keysWindow);
// - keys typed once the answer was given go after them to the same place: also those the window system still
//   delivers to the closing question, or to a window the toolkit would keep them from (blocked, or gone).
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <vector>

class QAbstractButton;
class QEvent;
class QWidget;

namespace rt {

// Notes a key the user typed, by the time the window system gave it (a key held down repeats without ending
// a run; a key sent by the program itself carries no time and tells nothing of the user's typing). The
// window system's watch calls it for each key as the server sends it, and the application for each key it
// delivers.
void noteKeyTime(quint64 time, bool autoRepeat = false);

// When a window could first be seen, in the clock of the keys' times.
class ShownClock {
 public:
  virtual ~ShownClock() = default;
  // Calls `shown` with that time once the window has shown (at once, or once the window system has
  // answered); until then the window counts as coming up.
  virtual void whenShown(QWidget* window, std::function<void(quint64)> shown) = 0;

  static ShownClock& current();
  // Null puts the window system's back.
  static void use(ShownClock* clock);
};

// Watches the window system for the keys the toolkit would drop (typed into a window a modal window blocks,
// or into a window that has gone) and hands them to the window that has the keys, and for the moment a
// window shows; the application starts it once.
void watchWindowSystemKeys();

// The application hands every event to this before it is delivered: the windows shown, hidden, exposed and
// activated, and the keys. True when it was a key the user typed that is held (to go on later, or dropped
// when it is part of a key held), or a shortcut of a window a modal window blocks, which does not act.
bool routeKey(QObject* receiver, QEvent* event);

// Whether keys the user typed are held now, waiting to go on.
bool typedKeysHeld();

// The keys held now followed a key that was to close a window that stays open (its OK was refused): they were
// meant for where closing it leads, never for the window, and are dropped. True when any were.
bool dropHeldKeys();

// A window on its way: a procedure started now opens it once the event loop gets to it. The keys typed
// meanwhile are held for it, until a window that takes the keys shows or, when the procedure opens none (or
// one inside the frame), until it has run.
class WindowOnItsWay {
 public:
  WindowOnItsWay();
  ~WindowOnItsWay();
  WindowOnItsWay(const WindowOnItsWay&) = delete;
  WindowOnItsWay& operator=(const WindowOnItsWay&) = delete;
};

// A modal window's own event loop runs (QDialog::exec) for as long as this lives. Once the window has closed,
// its loop still turns until its caller gets control back: the caller's command still waits for it (a list
// for its form's answer), and no key acts on the window that has the keys back before that command has
// ended. The keys typed meanwhile wait, and then go in their order.
class ModalLoop {
 public:
  explicit ModalLoop(QWidget* window);
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

 private:
  QPointer<QWidget> window_;
};

// A key pressed the button (its mnemonic, a shortcut): the toolkit shows it down and clicks it a moment later.
// The keys typed from then on belong to what the click sets off (the window it opens, the list a form it
// closes returns to, the question it brings up), never to the control that had the keys: they wait until
// the click has been handled and go in their order to the control that has the keys then. A button the
// mouse or Space holds down is told the router by the application as it delivers the press.
void keyPressedButton(QAbstractButton* button);

// Made by the application around the delivery of each event: a key the toolkit hands from one control to
// another while it delivers it to a control is that key still, not one typed again; a button an event
// pressed (a shortcut, the mouse, Space) is noted as keyPressedButton.
class DeliveringKey {
 public:
  DeliveringKey(QObject* receiver, const QEvent* event);
  ~DeliveringKey();
  DeliveringKey(const DeliveringKey&) = delete;
  DeliveringKey& operator=(const DeliveringKey&) = delete;

 private:
  bool key_;
  QPointer<QAbstractButton> button_;  // a button the event may press, when it was not down before
  bool held_;                        // the mouse or Space holds it down (a shortcut clicks it a moment later)
};

// The program gives the keys to the window of `to` (a modal window closes and gives them back there, a tool
// window hands them to the window it works on): the keys typed from now on go there, and not to whichever
// window the window system would give them meanwhile, or to none (on X the server's input focus goes there
// at once).
void keysNowGoTo(QWidget* to);

// Guards a question's window for as long as it lives.
class TypeAheadGuard : public QObject {
 public:
  // The least pause between two keys that ends a run of typing.
  static constexpr quint64 kPause = 500;

  explicit TypeAheadGuard(QWidget* question);
  ~TypeAheadGuard() override;

  QWidget* question() const { return question_; }
  // A key typed at that time, wherever it went.
  void typed(quint64 time, bool autoRepeat);
  // Whether a key typed at that time may answer the question.
  bool answers(quint64 time) const;
  // Whether the question was answered: one of its buttons is down (a letter pressed it, and it is being
  // clicked) or it has closed; the keys typed from then on belong to what follows.
  bool answered() const;
  // The keys pressed into the question: their release goes there too.
  std::vector<int>& pressedHere() { return pressedHere_; }

 private:
  bool afterShown(quint64 time) const;

  QPointer<QWidget> question_;
  quint64 last_;             // the time of the last key of the run
  bool typing_;              // the run goes on
  quint64 answerFrom_ = 0;   // the first key after the run
  bool shown_ = false;
  quint64 shownAt_ = 0;      // when it showed; 0 when the window system does not tell
  std::vector<int> pressedHere_;
};

}  // namespace rt
