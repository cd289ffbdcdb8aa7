#include "runtime/values/StationLock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

// How old a lock made at another host must be before a free one counts as its holder's leaving.
constexpr qint64 kStaleSecondsElsewhere = 30;

// The process, its program and the host, one a line, as Qt's lock files name their holder.
QByteArray holderText() {
  const QString program = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
  return QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n';
}

struct Holder {
  qint64 pid = 0;
  QString host;
  QByteArray note;  // what follows the three lines
};

// Empty until the holder has written its name.
std::optional<Holder> holderOf(int fd) {
  QByteArray text;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(block, n);
  }
  const QList<QByteArray> lines = text.split('\n');
  if (lines.size() < 3) return std::nullopt;
  bool number = false;
  const qint64 pid = lines[0].toLongLong(&number);
  if (!number || pid <= 0) return std::nullopt;
  const qsizetype named = lines[0].size() + lines[1].size() + lines[2].size() + 3;
  return Holder{pid, QString::fromUtf8(lines[2]), text.mid(named)};
}

// Writes the whole of what a lock holds over what it held; a note through to the disk, since it outlives the
// holder.
bool writeLock(int fd, const QByteArray& text, bool note) {
  if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()) {
    if (errno == 0) errno = ENOSPC;
    return false;
  }
  return ::ftruncate(fd, text.size()) == 0 && (!note || ::fdatasync(fd) == 0);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

StationLock::StationLock(QString path) : path_(std::move(path)) {}

StationLock::~StationLock() { release(); }

StationLock::Outcome StationLock::take() {
  if (held()) return Outcome::Taken;
  // A lock removed as abandoned may be taken by another station first; then that one holds it.
  why_ = 0;
  found_.clear();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (make(found_)) return Outcome::Taken;
    if (errno != EEXIST) {
      why_ = errno;
      return Outcome::CannotMake;
    }
    switch (clearAbandoned()) {
      case Found::Live: return Outcome::Held;
      case Found::HeldInPlace: return Outcome::Taken;
      case Found::Foreign: return Outcome::CannotMake;
      case Found::Vanished: found_.clear(); break;
      case Found::Gone: break;
    }
  }
  return Outcome::Held;
}

bool StationLock::make(const QByteArray& note) {
  const QByteArray name = QFile::encodeName(path_);
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A station looking whether the lock is abandoned holds the system's lock for a moment; it finds the
  // file without a holder's name and leaves it.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Every account reads who holds it, whatever this one's file mode mask.
  ::fchmod(fd, 0644);
  errno = 0;
  if (!writeLock(fd, holderText() + note, !note.isEmpty())) {
    const int why = errno == 0 ? ENOSPC : errno;
    ::unlink(name.constData());
    ::close(fd);
    errno = why;
    return false;
  }
  fd_ = fd;
  note_ = note;
  return true;
}

StationLock::Found StationLock::clearAbandoned() {
  const QByteArray name = QFile::encodeName(path_);
  struct stat placed {};
  // Something in the lock's place that is no lock file is told as the name being taken.
  const auto foreign = [this](int why) {
    why_ = why;
    return Found::Foreign;
  };
  if (::lstat(name.constData(), &placed) != 0) return errno == ENOENT ? Found::Vanished : foreign(errno);
  if (!S_ISREG(placed.st_mode)) return foreign(EEXIST);
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Found::Vanished : foreign(errno == ELOOP ? EEXIST : errno);
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    ::close(fd);
    return foreign(EEXIST);
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool live = locked != 0 && errno == EWOULDBLOCK;
  const std::optional<Holder> holder = holderOf(fd);
  found_ = holder ? holder->note : QByteArray();
  if (live) {
    ::close(fd);
    return Found::Live;
  }
  const bool systemLocks = locked == 0;
  const bool here = holder && (holder->host.isEmpty() || holder->host == QSysInfo::machineHostName());
  const qint64 age = qint64(std::time(nullptr)) - qint64(file.st_mtime);
  bool gone;
  if (!systemLocks)
    // A file system without the system's locks: only a process of this host can be seen to be gone.
    gone = here && ::kill(pid_t(holder->pid), 0) != 0 && errno == ESRCH;
  else
    // Every holder at this host keeps the system's lock from before it writes its name; a lock without a
    // name is one being made, or one whose maker ended before it could write.
    gone = here || std::abs(age) > kStaleSecondsElsewhere;
  // Removed while held, and only when it is still the file looked at: a station that took it over first
  // has put a lock of its own there.
  Found found = Found::Live;
  struct stat now {};
  if (gone) {
    if (::lstat(name.constData(), &now) != 0 || !sameFile(now, file)) {
      found = Found::Vanished;
    } else if (::unlink(name.constData()) == 0) {
      found = Found::Gone;
    } else if ((errno == EPERM || errno == EACCES) && systemLocks && here) {
      // A folder where only a file's owner may remove it: the abandoned lock is held where it stands, by
      // the system's lock this station already has on it, which every station here looks at first. Its note
      // stays in it.
      fd_ = fd;
      note_ = found_;
      return Found::HeldInPlace;
    } else {
      found = foreign(errno);
    }
  }
  ::close(fd);
  return found;
}

QString StationLock::whyNotMade() const { return QString::fromLocal8Bit(std::strerror(why_ ? why_ : EEXIST)); }

void StationLock::release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no station takes a newer lock for this one.
  const QByteArray name = QFile::encodeName(path_);
  struct stat mine {}, there {};
  if (note_.isEmpty() && ::fstat(fd_, &mine) == 0 && ::lstat(name.constData(), &there) == 0 && sameFile(mine, there))
    ::unlink(name.constData());
  ::close(fd_);
  fd_ = -1;
  note_.clear();
}

bool StationLock::leaveNote(const QByteArray& note) {
  if (fd_ < 0) return false;
  errno = 0;
  if (!writeLock(fd_, holderText() + note, true)) {
    why_ = errno == 0 ? ENOSPC : errno;
    return false;
  }
  note_ = note;
  return true;
}

}  // namespace rt
