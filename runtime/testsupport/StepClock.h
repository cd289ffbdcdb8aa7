#pragma once
// A clock for the store's waits that moves only when a wait sleeps on it, by the time the wait asked to
// sleep: a test sees how long the store waited for another station, and how often it tried again, without
// spending that time, however loaded the machine is.
//
//   rt::test::StepClock clock;                        // the store's waits use it until it goes
//   EXPECT_FALSE(rt::WriteTransaction({&songs}, 300).begun());
//   EXPECT_EQ(clock.now(), 300);
#include "runtime/store/Connection.h"

namespace rt::test {

class StepClock : public rt::WaitClock {
 public:
  StepClock() { rt::WaitClock::use(this); }
  ~StepClock() override { rt::WaitClock::use(nullptr); }
  StepClock(const StepClock&) = delete;
  StepClock& operator=(const StepClock&) = delete;

  qint64 now() override { return now_; }
  void sleep(int ms) override {
    now_ += ms;
    ++sleeps_;
  }
  int sleeps() const { return sleeps_; }

 private:
  qint64 now_ = 0;
  int sleeps_ = 0;
};

}  // namespace rt::test
