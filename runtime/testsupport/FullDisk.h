#pragma once
// A directory on a disk that can be made full: a small file system of its own mounted there where this
// process may mount one, filled to its last byte by fill(); where it may not, fill() sets the system's
// limit on the size of this process's files (a write then fails with EFBIG as one fails with ENOSPC on a
// full disk). room() gives the room back; the file system is unmounted when the object ends.
//
//   rt::test::FullDisk disk(box.path("disk"));
//   rt::Paths::setDataDir(disk.path());
//   disk.fill();  ... a write fails ...  disk.room();
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/mount.h>

#include "runtime/testsupport/FileSizeLimit.h"

namespace rt::test {

class FullDisk {
 public:
  explicit FullDisk(QString path, const char* size = "size=1m") : path_(std::move(path)) {
    QDir().mkpath(path_);
    mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, size) == 0;
    if (!mounted_) refused_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~FullDisk() {
    room();
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const QString& path() const { return path_; }
  bool mounted() const { return mounted_; }
  // What stands for the full disk, for a test's trace.
  QString what() const {
    return mounted_ ? QStringLiteral("a full file system")
                    : QStringLiteral("a file size limit (no file system can be mounted here: %1)").arg(refused_);
  }
  // The system's text of a write refused for want of room.
  QString refusal() const { return QString::fromLocal8Bit(std::strerror(mounted_ ? ENOSPC : EFBIG)); }

  void fill() {
    if (!mounted_) {
      limit_.emplace(0);
      return;
    }
    QFile f(fillName());
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, '\0');
    while (f.write(block) == block.size() && f.flush()) {
    }
  }
  void room() {
    limit_.reset();
    QFile::remove(fillName());
  }

 private:
  QString fillName() const { return path_ + QStringLiteral("/.fill"); }

  QString path_;
  bool mounted_ = false;
  QString refused_;
  std::optional<FileSizeLimit> limit_;
};

}  // namespace rt::test
