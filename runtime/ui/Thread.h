#pragma once
// Logical threads.
//
// Each started procedure runs on a logical thread of its own: a number, and the data that exists once per
// thread (record buffers, the disc's track queue, open window titles, ...). All logical threads share the
// one Qt GUI thread; the current logical thread is the one whose window is handling an event, and a
// procedure called from a window runs on that window's logical thread.
#include <QHash>
#include <QObject>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace rt {

class Thread {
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

  // The logical thread now running (the program's first thread when nothing else is).
  static Thread& current();
  // The thread with that number, if it is alive.
  static Thread* find(int number);
  // A new logical thread with the next free number; it lives until the returned pointer is released.
  static std::shared_ptr<Thread> create();

  // Makes a thread current for the lifetime of the scope (used by windows while they handle an event).
  class Scope {
   public:
    explicit Scope(Thread& t);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Thread* previous_;
  };

 private:
  int number_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
};

}  // namespace rt
