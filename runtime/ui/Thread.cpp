/*
 * Models threads as objects that take turns behind one current pointer, with no system thread of
 * their own. One table finds a thread by number; another finds it by window and holds the shared
 * pointer that keeps it alive. start() and post() queue their calls in the Qt event loop, and a
 * Scope sets the pointer while each runs. Nothing here is locked, so it all belongs on the GUI
 * thread.
 */
#include "runtime/ui/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace rt {
namespace {
// These tables outlive every widget, so they are never destroyed.
std::map<int, Thread*>& registry() {
  static auto* r = new std::map<int, Thread*>;
  return *r;
}
// Every attached window keeps its thread alive; the entry goes when the window is destroyed.
struct Owner {
  Thread* thread;
  std::shared_ptr<Thread> keep;  // empty for a thread not made by create()
};
std::unordered_map<const QObject*, Owner>& owners() {
  static auto* o = new std::unordered_map<const QObject*, Owner>;
  return *o;
}
Thread& firstThread() {
  static auto* t = new std::shared_ptr<Thread>(std::make_shared<Thread>(1));
  return **t;
}
Thread*& currentRef() {
  static Thread* c = nullptr;
  return c;
}
}  // namespace

Thread::Thread(int number) : number_(number) { registry()[number] = this; }

Thread::~Thread() {
  registry().erase(number_);
  // Only a thread made without create() can end while windows still name it.
  for (auto it = owners().begin(); it != owners().end();) it = it->second.thread == this ? owners().erase(it) : ++it;
  if (currentRef() == this) currentRef() = nullptr;
}

Thread& Thread::current() {
  Thread* c = currentRef();
  return c ? *c : firstThread();
}

Thread* Thread::find(int number) {
  if (number == 1) return &firstThread();
  auto it = registry().find(number);
  return it == registry().end() ? nullptr : it->second;
}

std::shared_ptr<Thread> Thread::create() {
  firstThread();
  // Takes the lowest free number: with 1, 2 and 4 alive, the new thread is 3.
  int n = 2;
  while (registry().count(n)) ++n;
  return std::make_shared<Thread>(n);
}

int Thread::start(std::function<void()> body) {
  std::shared_ptr<Thread> t = create();
  const int n = t->number();
  // The captured t holds the thread until the body has run; windows attached by then hold it
  // further.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [t, body = std::move(body)]() {
        Scope in(*t);
        body();
      },
      Qt::QueuedConnection);
  return n;
}

void Thread::attachWindow(QWidget* window) {
  if (!window) return;
  // Taken out first, so a window attached again moves to the end, where window() looks first.
  detachWindow(window);
  windows_.emplace_back(window);
  auto& map = owners();
  if (map.find(window) == map.end()) {
    QObject::connect(window, &QObject::destroyed, [window]() { owners().erase(window); });
  }
  map[window] = Owner{this, weak_from_this().lock()};
}

// Changes only what window() can return: the entry in owners() stays, so owner() still finds this
// thread.
void Thread::detachWindow(QWidget* window) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; }),
                 windows_.end());
}

QWidget* Thread::window() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (!it->isNull()) return it->data();
  return nullptr;
}

Thread* Thread::owner(const QObject* object) {
  const auto& map = owners();
  for (const QObject* o = object; o; o = o->parent()) {
    auto it = map.find(o);
    if (it != map.end()) return it->second.thread;
  }
  return nullptr;
}

bool Thread::post(std::function<void()> call) {
  QWidget* target = window();
  if (!target) return false;
  QMetaObject::invokeMethod(target, bind(std::move(call)), Qt::QueuedConnection);
  return true;
}

std::function<void()> Thread::bind(std::function<void()> call) {
  std::weak_ptr<Thread> weak = weak_from_this();
  // A thread that no shared pointer holds has an expired weak pointer from the start; without this
  // flag its calls would be dropped as if it had ended.
  const bool managed = !weak.expired();
  return [weak, managed, self = this, call = std::move(call)]() {
    if (managed && weak.expired()) return;
    Scope in(*self);
    call();
  };
}

bool Thread::post(int thread, std::function<void()> call) {
  Thread* t = find(thread);
  return t && t->post(std::move(call));
}

Thread::Scope::Scope(Thread& t) : previous_(currentRef()), keep_(t.weak_from_this().lock()) { currentRef() = &t; }
// The pointer goes back before keep_ is released, so a thread that ends here is no longer current.
Thread::Scope::~Scope() { currentRef() = previous_; }

}  // namespace rt
