#include "runtime/store/WaitNotice.h"

#include <QFile>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

constexpr mode_t EveryAccount = 0666;

// Opens a notice only when it is a regular file: a pipe or a device under its name would stall the open or
// take the lock somewhere else.
int openNotice(const QByteArray& path, int flags) {
  const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, EveryAccount);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // The mode it was made with went through this account's umask (077 leaves it to this account alone).
  if (st.st_uid == ::geteuid() && (st.st_mode & 0777) != EveryAccount) ::fchmod(fd, EveryAccount);
  return fd;
}

// A notice of its own in place of one this account may not open (another account's, made before notices
// were open to every account).
int replaceNotice(const QByteArray& path) {
  const QByteArray fresh = path + ".new" + QByteArray::number(::getpid());
  ::unlink(fresh.constData());
  const int fd = openNotice(fresh, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return -1;
  if (::rename(fresh.constData(), path.constData()) == 0) return fd;
  ::unlink(fresh.constData());
  ::close(fd);
  return -1;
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

WaitNotice::WaitNotice(const QString& dataFile) : path_(nameFor(dataFile)) {
  const QByteArray path = QFile::encodeName(path_);
  fd_ = openNotice(path, O_RDWR | O_CREAT);
  // Looking for a waiter's lock needs no right to write.
  if (fd_ < 0 && errno == EACCES) fd_ = openNotice(path, O_RDONLY);
  if (fd_ < 0 && errno == EACCES) fd_ = replaceNotice(path);
}

WaitNotice::~WaitNotice() {
  if (fd_ < 0) return;
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
}

bool WaitNotice::someoneWaits() const {
  if (fd_ < 0) return false;
  struct flock l = firstByte(F_WRLCK);
  return fcntl(fd_, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

WaitNotice::Waiting::Waiting(const QStringList& dataFiles) {
  for (const QString& file : dataFiles) {
    const int fd = openNotice(QFile::encodeName(nameFor(file)), O_RDONLY);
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

namespace {
// The lock each process holds on a file of the stations, shared by its tables on the data file. A process made
// by fork() inherits its parent's description, and with it the parent's lock: it takes one of its own.
struct Presence {
  int fd = -1;
  int uses = 0;
  pid_t process = 0;
};
// Both live to the process's very end: tables kept in statics made before them close after them at exit.
std::mutex& presenceLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::map<QByteArray, Presence>& presences() {
  static auto* held = new std::map<QByteArray, Presence>;
  return *held;
}
}  // namespace

StationPresence::StationPresence(const QString& dataFile) : path_(QFile::encodeName(nameFor(dataFile))) {
  const std::lock_guard<std::mutex> guard(presenceLock());
  Presence& p = presences()[path_];
  if (p.process != ::getpid()) {
    if (p.fd >= 0) ::close(p.fd);
    p = Presence{};
  }
  if (p.fd < 0) {
    int fd = openNotice(path_, O_RDWR | O_CREAT);
    if (fd < 0 && errno == EACCES) fd = openNotice(path_, O_RDONLY);
    struct flock l = firstByte(F_RDLCK);
    if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &l) != 0) {
      ::close(fd);
      fd = -1;
    }
    p.fd = fd;
    p.process = ::getpid();
  }
  ++p.uses;
  fd_ = p.fd;
}

StationPresence::~StationPresence() {
  const std::lock_guard<std::mutex> guard(presenceLock());
  auto it = presences().find(path_);
  if (it == presences().end() || it->second.process != ::getpid() || --it->second.uses > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  presences().erase(it);
}

namespace {
// Whether a station other than this file description holds its lock on the file of the stations; none where
// that cannot be told.
std::optional<bool> othersHold(int fd) {
  if (fd < 0) return std::nullopt;
  struct flock l = firstByte(F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &l) != 0) return std::nullopt;
  return l.l_type != F_UNLCK;
}
}  // namespace

bool StationPresence::others() const { return othersHold(fd_).value_or(false); }

namespace {
struct flock signByte(short type, qint64 sign) {
  struct flock l = firstByte(type);
  l.l_start = off_t(sign);
  return l;
}
}  // namespace

bool StationPresence::holdSign(qint64 sign) {
  if (fd_ < 0 || sign < 1) return false;
  struct flock l = signByte(F_RDLCK, sign);
  return fcntl(fd_, F_OFD_SETLK, &l) == 0;
}

void StationPresence::dropSign(qint64 sign) {
  if (fd_ < 0 || sign < 1) return;
  struct flock l = signByte(F_UNLCK, sign);
  fcntl(fd_, F_OFD_SETLK, &l);
}

std::optional<bool> StationPresence::signHeldByAnother(qint64 sign) const {
  if (fd_ < 0 || sign < 1) return std::nullopt;
  struct flock l = signByte(F_WRLCK, sign);
  if (fcntl(fd_, F_OFD_GETLK, &l) != 0) return std::nullopt;
  return l.l_type != F_UNLCK;
}

bool StationPresence::alone() const { return othersHold(fd_) == false; }

void StationPresence::forget(const QString& dataFile) {
  const QByteArray path = QFile::encodeName(nameFor(dataFile));
  const int fd = openNotice(path, O_RDONLY);
  if (fd < 0) return;
  // A file description of its own: this process's lock counts as any other station's.
  if (othersHold(fd) == false) ::unlink(path.constData());
  ::close(fd);
}

}  // namespace rt
