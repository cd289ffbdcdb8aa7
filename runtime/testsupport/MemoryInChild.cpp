#include "runtime/testsupport/MemoryInChild.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/devices/ProgramHeap.h"

// What the address sanitizer itself holds is no part of a figure. It puts a heap of its own in place of the
// C library's, which keeps freed blocks out of use for a while (its quarantine) and gives its free room back
// to the system only now and then: it is drained before each figure. It gives calls frames of their own (to
// catch a use after return) whose pages, once touched, stay with the process: the child makes none. What
// stays with it all the same is its own: the shadow that marks every byte of memory the program has used
// (an eighth of it, kept marked once freed), its heap's redzones and free room, and its library: a figure
// leaves them out and takes, for the heap, the bytes the program has allocated and holds. Left in are the
// call stacks the sanitizer keeps of each new way into its heap, in mappings no different from the
// program's own, and a block too large for its heap, which has a mapping of its own and so counts twice:
// both only raise a figure.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
extern "C" void __sanitizer_purge_allocator();
extern "C" size_t __sanitizer_get_current_allocated_bytes();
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

#if defined(__SANITIZE_ADDRESS__) && defined(__x86_64__)
namespace {

// The resident memory of every mapping but the sanitizer's, and of its heap the bytes the program holds.
double residentWithoutSanitizer() {
  size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  const quint64 shadowFrom = offset, shadowTo = offset + ((quint64(1) << 47) >> scale);
  // The sanitizer's heap on this processor: a fixed range of the address space.
  const quint64 heapFrom = 0x600000000000ull, heapTo = heapFrom + 0x40000000000ull;
  QFile f(QStringLiteral("/proc/self/smaps"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  qint64 kib = 0;
  bool library = false, counted = true;  // the mapping before was the sanitizers' library file's
  quint64 previousEnd = 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const int dash = line.indexOf('-'), space = line.indexOf(' ');
    if (dash > 0 && space > dash && !line.endsWith(" kB") && !line.startsWith("VmFlags")) {
      const quint64 from = line.left(dash).toULongLong(nullptr, 16), to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
      const QByteArray path = line.simplified().split(' ').value(5);
      // A library's zeroed data follows its file's mappings as a mapping of no name.
      const bool data = library && path.isEmpty() && from == previousEnd;
      library = path.contains("/libasan.") || path.contains("/libubsan.");
      counted = !library && !data && !(from < shadowTo && to > shadowFrom) && !(from >= heapFrom && to <= heapTo);
      previousEnd = to;
    } else if (counted && line.startsWith("Rss:")) {
      kib += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
  }
  return (double(kib) * 1024 + double(__sanitizer_get_current_allocated_bytes())) / (1 << 20);
}

}  // namespace
#endif

double residentMiB() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#if defined(__x86_64__)
  return residentWithoutSanitizer();
#endif
#endif
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

double heldMiB() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
  return double(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
  return residentMiB();
#endif
}

}  // namespace rt::test
