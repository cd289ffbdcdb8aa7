#pragma once
// A process of its own that takes something another station would hold (a lock) and keeps it until it
// is killed, as a station that is killed while it holds it.
//
//   const pid_t holder = rt::test::holdingProcess([&] { return (new rt::StationLock(path))->take() == Taken; });
//   rt::test::killProcess(holder);                       // the holder is gone, its lock left behind
#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace rt::test {

inline void killProcess(pid_t child) {
  if (child <= 0) return;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// Returns once the child holds what `take` took; -1 when it could not take it. What `take` takes must
// outlive it (made on the heap): the child keeps it until it is killed.
inline pid_t holdingProcess(const std::function<bool()>& take) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    const char said = take() ? 't' : 'n';
    if (::write(ready[1], &said, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char said = 0;
  const bool held = ::read(ready[0], &said, 1) == 1 && said == 't';
  ::close(ready[0]);
  if (held) return child;
  killProcess(child);
  return -1;
}

}  // namespace rt::test
