/*
 * Replaces a file by writing the new contents to a temporary file beside it and renaming that over
 * the target. The order is open, write through file_, then keep; a failure in open or keep, or
 * destruction before keep, removes the temporary file and leaves the target's contents as they
 * were. CheckedFile remembers a write error, so that keep can't put a half-written file in place.
 */
#include "runtime/values/FileAside.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace rt {

qint64 CheckedFile::writeData(const char* data, qint64 length) {
  if (failed()) return -1;
  // Where the bytes not yet on the disk begin: a buffer that has no room for these goes out first.
  const qint64 start = pos() - bytesToWrite();
  for (qint64 done = 0; done < length;) {
    errno = 0;
    const qint64 n = QFile::writeData(data + done, length - done);
    if (n <= 0) {
      // A write can fail without setting errno, hence the reset before the call and EIO as the
      // fallback.
      error_ = errno ? errno : EIO;
      failedAt_ = start;
      return -1;
    }
    done += n;
  }
  return length;
}

bool CheckedFile::writeOut() {
  if (failed() || !isOpen()) return !failed();
  const qint64 start = pos() - bytesToWrite();
  errno = 0;
  if (QFile::flush()) return true;
  error_ = errno ? errno : EIO;
  failedAt_ = start;
  return false;
}

bool CheckedFile::resize(qint64 size) {
  if (!QFile::resize(size)) return false;
  // The failure is forgotten only when the cut removes everything from the failed position on:
  // with failedAt_ 4096, a resize to 4096 clears it and 5000 does not.
  if (failed() && size <= failedAt_) {
    failedAt_ = -1;
    error_ = 0;
  }
  return true;
}

FileAside::FileAside(const QString& name) {
  const QFileInfo named(name);
  // Links are followed, so that the rename replaces the file they point to and not the link
  // itself.
  target_ = !named.isSymLink() ? named.absoluteFilePath() : named.exists() ? named.canonicalFilePath() : named.symLinkTarget();
}

FileAside::~FileAside() { giveUp(); }

bool FileAside::open(Writes writes) {
  giveUp();
  const QFileInfo target(target_);
  if (target.exists() && !target.isFile()) {
    noRegularFile_ = true;
    return false;
  }
  if (target.exists() && !target.isWritable()) return fail(EACCES);
  // The name lies in the target's own directory because rename can't move a file across file
  // systems.
  const QString made = target_ + QStringLiteral(".new-") + QString::number(QRandomGenerator::system()->generate64(), 36);
  fd_ = ::open(QFile::encodeName(made).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail(errno);
  aside_ = made;
  const QIODevice::OpenMode mode = writes == Writes::Unbuffered ? QIODevice::ReadWrite | QIODevice::Unbuffered : QIODevice::ReadWrite;
  return file_.open(fd_, mode, QFileDevice::DontCloseHandle) || fail(EIO);
}

// What was written is on the disk before the name moves to it: a crash then leaves the old file or the new
// one under the name, never a part of one.
bool FileAside::keep() {
  if (!file_.isOpen()) return fail(EBADF);
  if (!file_.writeOut()) return fail(file_.error());
  struct stat old {};
  if (::stat(QFile::encodeName(target_).constData(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
  if (::fsync(fd_) != 0) return fail(errno);
  file_.close();
  // fd_ is reset before the result is known, so that giveUp, called by fail, doesn't close the
  // descriptor twice.
  if (::close(std::exchange(fd_, -1)) != 0) return fail(errno);
  if (::rename(QFile::encodeName(aside_).constData(), QFile::encodeName(target_).constData()) != 0) return fail(errno);
  aside_.clear();
  return true;
}

void FileAside::giveUp() {
  file_.close();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!aside_.isEmpty()) ::unlink(QFile::encodeName(aside_).constData());
  aside_.clear();
}

bool FileAside::fail(int error) {
  error_ = error;
  giveUp();
  return false;
}

QString FileAside::errorText() const {
  if (noRegularFile_) return QStringLiteral("Not a regular file");
  return QString::fromLocal8Bit(std::strerror(error_));
}

}  // namespace rt
