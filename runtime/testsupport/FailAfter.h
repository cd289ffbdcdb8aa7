#pragma once
// A deadline for a test case that could hang (an endless loop, a runaway allocation): when the case has
// not finished in time the test program ends at once with a message naming it, so a fault fails the
// suite instead of stalling it.
//
//   { rt::test::FailAfter guard(60, "a design with a 1 GB picture"); designer.LoadDesign(7); }
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rt::test {

class FailAfter {
 public:
  FailAfter(int seconds, const QString& what);
  ~FailAfter();
  FailAfter(const FailAfter&) = delete;
  FailAfter& operator=(const FailAfter&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread watch_;
};

}  // namespace rt::test
