#include "runtime/testsupport/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/mount.h>

#include "runtime/testsupport/FileSizeLimit.h"

namespace rt::test {
namespace {

QString filler(const QString& directory) { return directory + QStringLiteral("/.filler"); }

}  // namespace

void FullDisk::eachKind(const QString& base, const std::function<void(FullDisk&)>& test) {
  for (const Kind kind : {FileSizeLimit, SmallFileSystem}) {
    FullDisk disk(kind, base + QStringLiteral("-%1").arg(int(kind)));
    SCOPED_TRACE(disk.name());
    if (!disk.ready()) {
      std::cout << "[  SKIPPED ] " << disk.name() << ": " << disk.refused().toStdString() << "\n";
      continue;
    }
    test(disk);
  }
}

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
    if (limit_) return;
    qint64 largest = 0;
    if (room > 0)
      for (const QFileInfo& f : QDir(directory_).entryInfoList(QDir::Files)) largest = std::max(largest, f.size());
    limit_ = std::make_unique<rt::test::FileSizeLimit>(room > 0 ? largest + room : 0);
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
  limit_.reset();
  if (mounted_) QFile::remove(filler(directory_));
}

QString FullDisk::systemText() const {
  return QString::fromLocal8Bit(std::strerror(kind_ == SmallFileSystem ? ENOSPC : EFBIG));
}

}  // namespace rt::test
