#pragma once
// A small file system of its own, mounted where the test says for the test and unmounted at its end; where
// no file system can be mounted (no privilege for it) `mounted` is false and `refused` says why, and the
// test skips. And a temporary directory set for a test (a full one, one that is no directory).
//
//   rt::test::SmallFileSystem small(box.path("small"), "2m");
//   if (!small.mounted) GTEST_SKIP() << small.refused.toStdString();
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace rt::test {

struct SmallFileSystem {
  SmallFileSystem(const QString& where, const char* size) : path(where) {
    QDir().mkpath(path);
    if (::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                (QByteArray("size=") + size).constData()) == 0)
      mounted = true;
    else
      refused = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallFileSystem() {
    if (mounted) ::umount2(path.toLocal8Bit().constData(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool grow(const char* size) {
    return ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                   (QByteArray("size=") + size).constData()) == 0;
  }
  // Writes a file that takes what room is left.
  void fill() const {
    QFile f(path + QStringLiteral("/fill"));
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(64 * 1024, 'x');
    while (f.write(block) == block.size() && f.flush()) {
    }
  }

  QString path;
  bool mounted = false;
  QString refused;
};

// The temporary directory the process uses (TMPDIR), set for a test and put back at its end.
struct TemporaryDirectoryIs {
  explicit TemporaryDirectoryIs(const QString& dir) : before_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {
    qputenv("TMPDIR", dir.toLocal8Bit());
  }
  ~TemporaryDirectoryIs() { had_ ? qputenv("TMPDIR", before_) : qunsetenv("TMPDIR"); }
  TemporaryDirectoryIs(const TemporaryDirectoryIs&) = delete;
  TemporaryDirectoryIs& operator=(const TemporaryDirectoryIs&) = delete;

 private:
  QByteArray before_;
  bool had_;
};

}  // namespace rt::test
