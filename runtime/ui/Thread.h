#pragma once
// Logical threads.
//
// Each started procedure runs on a logical thread of its own: a number, and the data that exists once per
// thread (record buffers, request and response codes, the disc's track queue, open window titles, ...).
// All logical threads share the one Qt GUI thread; the current logical thread is the one whose window is
// handling an event (rt::Application makes it so for every event, timer and posted call), and a procedure
// called from a window runs on that window's logical thread.
//
// A thread lives while something holds it: the windows attached to it, a Scope that made it current, or
// the start that is about to run its procedure. Its number is free again once it has ended.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QObject;

namespace rt {

class Thread : public std::enable_shared_from_this<Thread> {
 public:
  explicit Thread(int number);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  int number() const { return number_; }

  // The per-thread object of type T, created (default-constructed) on first use and destroyed with the
  // thread.
  template <class T>
  T& local() {
    auto it = locals_.find(std::type_index(typeid(T)));
    if (it == locals_.end())
      it = locals_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>())).first;
    return *static_cast<T*>(it->second.get());
  }

  // The logical thread now running (the program's first thread, number 1, when nothing else is).
  static Thread& current();
  // The thread with that number, if it is alive.
  static Thread* find(int number);
  // A new logical thread with the next free number; it lives until the returned pointer is released.
  static std::shared_ptr<Thread> create();

  // Starts a procedure on a new logical thread: the body runs, with the new thread current, as soon as
  // the starter gives way to the event loop; the starter goes on at once. The thread ends when the body
  // has returned and the windows it opened have closed. Returns the new thread's number.
  static int start(std::function<void()> body);

  // Windows of this thread: events to a window (and to every object inside it) run with the thread
  // current, and the thread lives at least as long as its windows. The last window attached and still
  // open is the thread's window, the one posted events go to.
  void attachWindow(QWidget* window);
  void detachWindow(QWidget* window);
  QWidget* window() const;
  // The thread that owns an object: that of the nearest attached window among the object and its parents.
  static Thread* owner(const QObject* object);

  // Queues a call to the thread's window; it runs with the thread current once the poster gives way.
  // Returns false when the thread has no window (nothing is queued). A call whose window has gone by the
  // time it would run is dropped.
  bool post(std::function<void()> call);
  static bool post(int thread, std::function<void()> call);

  // The call wrapped so that it runs with this thread current, and not at all once the thread has ended.
  std::function<void()> bind(std::function<void()> call);

  // Makes a thread current for the lifetime of the scope (and keeps it alive meanwhile).
  class Scope {
   public:
    explicit Scope(Thread& t);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Thread* previous_;
    std::shared_ptr<Thread> keep_;
  };

 private:
  int number_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace rt
