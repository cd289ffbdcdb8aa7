#pragma once
// Code that could hang or eat memory on hostile input runs in a child process that is stopped at a
// deadline and cannot take more than a limited amount of memory, so a fault fails the test instead of
// holding up the suite or the machine.
#include <functional>

namespace rt::test {

// True when body returned true in the child within `seconds` while taking at most `memory` bytes more
// than the process had (a child that ran out of time or memory, crashed or returned false gives false).
// Under the address sanitizer the deadline is longer and the memory not limited (Deadline.cpp).
bool completesWithin(int seconds, const std::function<bool()>& body, long long memory = 512LL << 20);

}  // namespace rt::test
