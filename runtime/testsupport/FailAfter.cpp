/*
 * A watcher thread sleeps until the destructor sets the flag, and ends the whole program if the
 * time runs out first.
 */
#include "runtime/testsupport/FailAfter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace rt::test {

FailAfter::FailAfter(int seconds, const QString& what) {
  // The thread is the last member, so the mutex, condition and flag it uses exist before it
  // starts.
  watch_ = std::thread([this, seconds, name = what.toStdString()] {
    std::unique_lock lock(mutex_);
    if (finished_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %d seconds\n", name.c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(1);
  });
}

FailAfter::~FailAfter() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  watch_.join();
}

}  // namespace rt::test
