#include "runtime/store/MemoryRoom.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <limits>
#include <sys/resource.h>

namespace rt {
namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number after "<name>" on its line of a file of such lines (/proc/meminfo, memory.stat); -1 without it.
qint64 entry(const QByteArray& text, const QByteArray& name) {
  for (const QByteArray& line : text.split('\n'))
    if (line.startsWith(name)) {
      bool ok = false;
      const qint64 v = line.mid(name.size()).trimmed().split(' ').value(0).toLongLong(&ok);
      return ok ? v : -1;
    }
  return -1;
}

qint64 kib(qint64 v) { return v < 0 ? -1 : v * 1024; }

// The room under a limit on what is counted as `used`.
void under(qint64& room, qint64 limit, qint64 used) {
  if (limit >= 0 && used >= 0) room = std::min(room, limit - used);
}

qint64 limitOf(int resource) {
  rlimit l{};
  if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return -1;
  return qint64(l.rlim_cur);
}

// The memory limits of the process's control groups, from its own up: what a group may still take, its page
// cache that the system would give back first not counted as taken.
void underControlGroups(qint64& room) {
  for (const QByteArray& line : contents(QStringLiteral("/proc/self/cgroup")).split('\n')) {
    const QList<QByteArray> parts = line.split(':');
    if (parts.size() < 3) continue;
    const bool unified = parts[0] == "0" && parts[1].isEmpty();
    if (!unified && !parts[1].split(',').contains("memory")) continue;
    QString group = QString::fromLocal8Bit(parts.mid(2).join(':'));
    const QString base = unified ? QStringLiteral("/sys/fs/cgroup") : QStringLiteral("/sys/fs/cgroup/memory");
    for (;;) {
      const QString dir = base + group;
      const QByteArray max = contents(dir + (unified ? "/memory.max" : "/memory.limit_in_bytes")).trimmed();
      bool limited = false;
      const qint64 limit = max.toLongLong(&limited);
      if (limited) {
        const qint64 used = contents(dir + (unified ? "/memory.current" : "/memory.usage_in_bytes")).trimmed().toLongLong();
        const qint64 cache = entry(contents(dir + "/memory.stat"), unified ? "inactive_file " : "total_inactive_file ");
        under(room, limit, used - std::max<qint64>(0, cache));
      }
      if (group.isEmpty() || group == QLatin1String("/")) break;
      group.truncate(std::max<qsizetype>(0, group.lastIndexOf(QLatin1Char('/'))));
    }
  }
}

}  // namespace

qint64 memoryRoom() {
  qint64 room = kib(entry(contents(QStringLiteral("/proc/meminfo")), "MemAvailable:"));
  if (room < 0) room = std::numeric_limits<qint64>::max();
  const QByteArray status = contents(QStringLiteral("/proc/self/status"));
  under(room, limitOf(RLIMIT_AS), kib(entry(status, "VmSize:")));
  under(room, limitOf(RLIMIT_DATA), kib(entry(status, "VmData:")));
  underControlGroups(room);
  return std::max<qint64>(0, room);
}

}  // namespace rt
