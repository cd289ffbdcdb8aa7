#include "runtime/testsupport/MemoryInChild.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/devices/ProgramHeap.h"

// What the address sanitizer itself holds is no part of a figure. It puts a heap of its own in place of the
// C library's, which keeps freed blocks out of use for a while (its quarantine) and gives its free room back
// to the system only now and then: it is drained before each figure. It gives calls frames of their own (to
// catch a use after return) whose pages, once touched, stay with the process: the child makes none.
#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
extern "C" int __asan_option_detect_stack_use_after_return;
#endif

namespace rt::test {

std::vector<double> inChildProcess(const std::function<std::vector<double>()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
#if defined(__SANITIZE_ADDRESS__)
    __asan_option_detect_stack_use_after_return = 0;
#endif
    rt::KeepHeapForReuse();
    const std::vector<double> figures = work();
    const auto bytes = ssize_t(figures.size() * sizeof(double));
    ::_exit(::write(pipe[1], figures.data(), size_t(bytes)) == bytes ? 0 : 1);
  }
  ::close(pipe[1]);
  std::vector<double> figures;
  double figure;
  while (child > 0 && ::read(pipe[0], &figure, sizeof figure) == ssize_t(sizeof figure)) figures.push_back(figure);
  ::close(pipe[0]);
  int status = 0;
  if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return figures;
}

double residentMiB() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

}  // namespace rt::test
