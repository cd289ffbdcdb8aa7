/*
 * Mounts a tmpfs of a chosen size so that a test can run out of disk space, fill it, free it and
 * enlarge it; a second class redirects TMPDIR for its lifetime. Where mounting is not permitted,
 * mounted stays false and refused holds the reason.
 */
#include "runtime/testsupport/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace rt::test {
namespace {

bool mountOn(const QString& path, const char* size, unsigned long flags) {
  return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", flags | MS_NOSUID | MS_NODEV,
                 (QByteArray("size=") + size).constData()) == 0;
}

}  // namespace

SmallFileSystem::SmallFileSystem(const QString& where, const char* size) : path(where) {
  QDir().mkpath(path);
  mounted = mountOn(path, size, 0);
  if (!mounted) refused = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem() {
  // Detaching works even while files there are still open.
  if (mounted) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

// A remount changes the size limit and keeps the files.
bool SmallFileSystem::grow(const char* size) { return mountOn(path, size, MS_REMOUNT); }

void SmallFileSystem::fill(qint64 room) const {
  QFile f(path + QStringLiteral("/fill"));
  if (!f.open(QIODevice::Append | QIODevice::Unbuffered)) return;
  const QByteArray block(64 * 1024, 'x');
  while (f.write(block) == block.size()) {
  }
  // Ever smaller writes, from 4096 bytes down to 1, use up what a whole block no longer fits into.
  for (int size = 4096; size > 0; size /= 2)
    while (f.write(block.constData(), size) == size) {
    }
  f.close();
  // A fill file of 1048576 bytes with room 8192 is cut to 1040384.
  if (room > 0) f.resize(std::max<qint64>(0, f.size() - room));
}

void SmallFileSystem::empty() const { QFile::remove(path + QStringLiteral("/fill")); }

TemporaryDirectoryIs::TemporaryDirectoryIs(const QString& dir)
    : before_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {
  qputenv("TMPDIR", dir.toLocal8Bit());
}

// had_ tells a variable that was set but empty from one that was not set.
TemporaryDirectoryIs::~TemporaryDirectoryIs() { had_ ? qputenv("TMPDIR", before_) : qunsetenv("TMPDIR"); }

}  // namespace rt::test
