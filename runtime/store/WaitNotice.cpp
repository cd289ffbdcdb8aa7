#include "runtime/store/WaitNotice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

// Opens a notice only when it is a regular file: a pipe or a device under its name would stall the open or
// take the lock somewhere else.
int openNotice(const QString& path, int flags) {
  const int fd = ::open(path.toLocal8Bit().constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lock of an open file description, not of the process: closing any other descriptor of the file in
// this process leaves it, and it is told apart from the process's other locks.
struct flock firstByte(short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  return l;
}

}  // namespace

WaitNotice::WaitNotice(const QString& dataFile)
    : path_(nameFor(dataFile)), fd_(openNotice(path_, O_RDWR | O_CREAT)) {}

WaitNotice::~WaitNotice() {
  if (fd_ < 0) return;
  ::unlink(path_.toLocal8Bit().constData());
  ::close(fd_);
}

bool WaitNotice::someoneWaits() const {
  if (fd_ < 0) return false;
  struct flock l = firstByte(F_WRLCK);
  return fcntl(fd_, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

WaitNotice::Waiting::Waiting(const QStringList& dataFiles) {
  for (const QString& file : dataFiles) {
    const int fd = openNotice(nameFor(file), O_RDONLY);
    if (fd < 0) continue;
    struct flock l = firstByte(F_RDLCK);
    if (fcntl(fd, F_OFD_SETLK, &l) == 0)
      held_.push_back(fd);
    else
      ::close(fd);
  }
}

WaitNotice::Waiting::~Waiting() {
  for (int fd : held_) ::close(fd);
}

}  // namespace rt
