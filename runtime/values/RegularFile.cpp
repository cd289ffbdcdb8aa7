#include "runtime/values/RegularFile.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/values/Paths.h"

namespace rt {

QString RegularFile::path(const QString& name, qint64 maxBytes) {
  if (name.isEmpty()) return {};
  const QString p = Paths::dataFile(name);
  const QFileInfo info(p);
  return info.isFile() && info.size() <= maxBytes ? p : QString();
}

bool RegularFile::open(QFile& file, const QString& name, qint64 maxBytes, QIODevice::OpenMode mode) {
  if (name.isEmpty()) return false;
  const QByteArray p = QFile::encodeName(Paths::dataFile(name));
  // Without O_NONBLOCK opening a pipe waits for a writer; a regular file reads the same either way.
  const bool writing = mode & QIODevice::WriteOnly;
  const bool emptying = writing && (mode & QIODevice::Truncate);
  const int fd = ::open(p.constData(), (writing ? O_RDWR : O_RDONLY) | (emptying ? O_CREAT : 0) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes || (emptying && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return false;
  }
  // Back to waiting reads and writes, as the file's users expect of a regular file.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file.open(fd, (writing ? QIODevice::ReadWrite : QIODevice::ReadOnly) | (mode & QIODevice::Unbuffered),
                   QFileDevice::AutoCloseHandle);
}

std::optional<QByteArray> RegularFile::read(const QString& name, qint64 maxBytes) {
  QFile f;
  if (!open(f, name, maxBytes)) return std::nullopt;
  // One byte more than measured shows a file that grew past the limit since.
  QByteArray bytes = f.read(f.size() + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

}  // namespace rt
