#include "runtime/testsupport/MemoryInChild.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/devices/ProgramHeap.h"

namespace rt::test {

std::vector<double> inChildProcess(const std::function<std::vector<double>()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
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
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

}  // namespace rt::test
