#include "runtime/testsupport/Deadline.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rt::test {
namespace {

#ifndef __SANITIZE_ADDRESS__
// The address space the process already has (from /proc/self/statm), in bytes.
rlim_t addressSpace() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return rlim_t(f.readLine().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer a job over many records runs several times slower than in the usual build
// (every block taken and given back is marked, and on a loaded machine more so). A deadline stands against a
// hang, not for a time: there it is ten times as long (within the hour the sanitized run gives each test).
constexpr int SanitizedSlowdown = 10;
#else
constexpr int SanitizedSlowdown = 1;
#endif

}  // namespace

bool completesWithin(int seconds, const std::function<bool()>& body, long long memory) {
  seconds *= SanitizedSlowdown;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
#ifndef __SANITIZE_ADDRESS__
    // Under the address sanitizer the limit would measure its shadow and its quarantine of freed memory, not
    // the body: there the child runs with the deadline alone.
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = std::min(limit.rlim_max, addressSpace() + rlim_t(memory));
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    ::alarm(unsigned(seconds));
    // Whatever the body throws (bad_alloc at the memory limit) ends the child here, never in the test
    // program's own code, which would go on running as a second copy of the tests.
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    std::fprintf(stderr, "stopped: still running after %d seconds\n", seconds);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace rt::test
