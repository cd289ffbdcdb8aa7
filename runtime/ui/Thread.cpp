#include "runtime/ui/Thread.h"

#include <map>

namespace rt {
namespace {
std::map<int, Thread*>& registry() {
  static std::map<int, Thread*> r;
  return r;
}
Thread& firstThread() {
  static Thread t(1);
  return t;
}
Thread*& currentRef() {
  static Thread* c = nullptr;
  return c;
}
}  // namespace

Thread::Thread(int number) : number_(number) { registry()[number] = this; }

Thread::~Thread() {
  registry().erase(number_);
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
  int n = 2;
  while (registry().count(n)) ++n;
  return std::make_shared<Thread>(n);
}

Thread::Scope::Scope(Thread& t) : previous_(currentRef()) { currentRef() = &t; }
Thread::Scope::~Scope() { currentRef() = previous_; }

}  // namespace rt
