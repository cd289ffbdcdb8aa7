#include "runtime/testsupport/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

namespace rt::test {
namespace {

rlimit& before() {
  static rlimit r{};
  return r;
}

void (*&signalBefore())(int) {
  static void (*s)(int) = nullptr;
  return s;
}

QString filler(const QString& directory) { return directory + QStringLiteral("/.filler"); }

}  // namespace

FullDisk::FullDisk(Kind kind, const QString& directory) : kind_(kind), directory_(directory) {
  QDir().mkpath(directory_);
  if (kind_ != SmallFileSystem) return;
  const QByteArray options = "size=" + QByteArray::number(kSize);
  if (::mount("tmpfs", QFile::encodeName(directory_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
    mounted_ = true;
  else
    refused_ = QStringLiteral("no file system can be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
}

FullDisk::~FullDisk() {
  makeRoom();
  if (mounted_) ::umount2(QFile::encodeName(directory_).constData(), MNT_DETACH);
}

void FullDisk::fill(qint64 room) {
  if (kind_ == FileSizeLimit) {
    if (limited_) return;
    limited_ = true;
    signalBefore() = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &before());
    rlimit limit = before();
    limit.rlim_cur = 0;
    if (room > 0) {
      qint64 largest = 0;
      for (const QFileInfo& f : QDir(directory_).entryInfoList(QDir::Files)) largest = std::max(largest, f.size());
      limit.rlim_cur = rlim_t(largest + room);
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return;
  }
  QFile f(filler(directory_));
  if (!f.open(QIODevice::Append | QIODevice::Unbuffered)) return;
  const QByteArray block(64 * 1024, '\0');
  while (f.write(block) == block.size()) {
  }
  for (int size = 4096; size > 0; size /= 2)
    while (f.write(block.constData(), size) == size) {
    }
  f.close();
  if (room > 0) f.resize(std::max<qint64>(0, f.size() - room));
}

void FullDisk::makeRoom() {
  if (limited_) {
    limited_ = false;
    ::setrlimit(RLIMIT_FSIZE, &before());
    std::signal(SIGXFSZ, signalBefore());
  }
  if (mounted_) QFile::remove(filler(directory_));
}

QString FullDisk::systemText() const {
  return QString::fromLocal8Bit(std::strerror(kind_ == SmallFileSystem ? ENOSPC : EFBIG));
}

}  // namespace rt::test
