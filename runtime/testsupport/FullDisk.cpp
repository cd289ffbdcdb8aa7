/*
 * Puts two ways of running out of space behind one interface: the mounted file system is there
 * from construction and is filled and emptied, while the size limit exists only between fill and
 * makeRoom. A failed mount leaves a reason in refused_, and eachKind then skips that kind.
 */
#include "runtime/testsupport/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>

#include "runtime/testsupport/FileSizeLimit.h"
#include "runtime/testsupport/SmallFileSystem.h"

namespace rt::test {

void FullDisk::eachKind(const QString& base, const std::function<void(FullDisk&)>& test) {
  for (const Kind kind : {FileSizeLimit, SmallFileSystem}) {
    // The number of the kind keeps the directories apart: base "disk" gives "disk-1" for the size
    // limit and "disk-0" for the file system.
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
  const QByteArray size = QByteArray::number(kSize);
  mounted_ = std::make_unique<rt::test::SmallFileSystem>(directory_, size.constData());
  if (!mounted_->mounted) refused_ = QStringLiteral("no file system can be mounted here: ") + mounted_->refused;
}

FullDisk::~FullDisk() { makeRoom(); }

void FullDisk::fill(qint64 room) {
  if (kind_ == SmallFileSystem) return mounted_->fill(room);
  // A limit already in force stays as it is; makeRoom has to come before a fill with another room.
  if (limit_) return;
  qint64 largest = 0;
  if (room > 0)
    for (const QFileInfo& f : QDir(directory_).entryInfoList(QDir::Files)) largest = std::max(largest, f.size());
  // With a largest file of 3000 bytes and room for 500 the limit is 3500; with no room it is 0.
  limit_ = std::make_unique<rt::test::FileSizeLimit>(room > 0 ? largest + room : 0);
}

void FullDisk::makeRoom() {
  limit_.reset();
  if (mounted_) mounted_->empty();
}

QString FullDisk::systemText() const {
  return QString::fromLocal8Bit(std::strerror(kind_ == SmallFileSystem ? ENOSPC : EFBIG));
}

}  // namespace rt::test
