#pragma once
// Keys typed ahead of a question. A message that asks something may come up while the user is still typing
// (a check run as the user tabs out of an entry): the letters that follow would answer it unseen ("n" of
// "Evening" for No, the space of "Half Typed" for the default Yes). A question takes only keys the user
// typed after it came up:
// - a key typed before the question could be seen (by the window system's time, the time the keys carry)
//   is dropped, however long before it the previous key was typed;
// - a key that goes on the run of typing the question interrupted (less than a pause after the key before
//   it) is dropped, and so is every key of that run; the first key after a pause answers. The run counts
//   every key the user typed, also those the window system gave to a window the question blocks, which
//   never reach a control.
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>

class QEvent;
class QWidget;

namespace rt {

// Notes a key the user typed (the application calls it for each event; a key sent by the program itself
// carries no time and tells nothing of the user's typing).
void noteKeyTime(const QEvent* event);
// Notes a key by the time the window system gave it; a key held down repeats without ending a run.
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

// Watches the window system for the keys the toolkit drops (typed into a window a modal window blocks) and
// for the moment a window shows; the application starts it once.
void watchWindowSystemKeys();

// Guards a question's window for as long as it lives.
class TypeAheadGuard : public QObject {
 public:
  // The least pause between two keys that ends a run of typing.
  static constexpr quint64 kPause = 500;

  explicit TypeAheadGuard(QWidget* question);
  ~TypeAheadGuard() override;

  // A key typed at that time, wherever it went.
  void typed(quint64 time, bool autoRepeat);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool afterShown(quint64 time) const;
  bool answers(quint64 time) const;

  QWidget* question_;
  quint64 last_;             // the time of the last key of the run
  bool typing_;              // the run goes on
  quint64 answerFrom_ = 0;   // the first key after the run
  bool shown_ = false;
  quint64 shownAt_ = 0;      // when it showed; 0 when the window system does not tell
};

}  // namespace rt
