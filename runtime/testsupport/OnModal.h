#pragma once
// Acts on the next modal window once it is shown: a test arms it, then calls the procedure that opens the
// window modally; the action runs inside that window's event loop and should close it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace rt::test {

inline void onModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start(10);
}

}  // namespace rt::test
