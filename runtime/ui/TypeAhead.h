#pragma once
// Keys typed ahead of a question. A message that asks something may come up while the user is still typing
// (a check run as the user tabs out of an entry): the letters that follow would answer it unseen ("n" of
// "Evening" for No). A question takes only keys the user typed after it came up: a key that goes on the run
// of typing it interrupted (less than a pause after the key before it, by the times the window system gives
// the keys) is dropped, and so is every key of that run; the first key after a pause answers.
#include <QObject>
#include <QtGlobal>

class QEvent;
class QWidget;

namespace rt {

// Notes the time of every key the program is given (the application calls it for each event).
void noteKeyTime(const QEvent* event);

// Guards a question's window for as long as it lives.
class TypeAheadGuard : public QObject {
 public:
  // The least pause between two keys that ends a run of typing.
  static constexpr quint64 kPause = 500;

  explicit TypeAheadGuard(QWidget* question);
  ~TypeAheadGuard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* question_;
  quint64 last_;  // the time of the last key of the run
  bool typing_;         // the run goes on
};

}  // namespace rt
