#pragma once
// The application object of every program and test: a QApplication that runs each event with the logical
// thread of the receiving window current, so that Thread::current() is right inside every handler, timer
// and posted call, and restores the previous thread afterwards (nested event loops included).
#include <QApplication>

namespace rt {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace rt
