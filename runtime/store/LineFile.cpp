#include "runtime/store/LineFile.h"

#include <QFileInfo>

#include "runtime/store/Error.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {
bool failFile(const QFile& f, const QString& path) {
  if (f.error() == QFileDevice::PermissionsError) return fail(err::AccessDenied, path);
  return failDriver(QString::number(int(f.error())), f.errorString(), path);
}

// Reads one line, holding no more than its first `keep` bytes: the rest of a longer line is read past.
// Gives the bytes kept (without the line's end) and the end as written.
QByteArray readLine(QIODevice& in, qint64 keep, QString& ending) {
  QByteArray kept = in.readLine(keep), last = kept;
  bool crBefore = false;
  while (!last.endsWith('\n') && !in.atEnd()) {
    crBefore = last.endsWith('\r');
    last = in.readLine(qint64(64) * 1024);
  }
  ending.clear();
  if (last.endsWith("\r\n") || (last == "\n" && crBefore))
    ending = QStringLiteral("\r\n");
  else if (last.endsWith('\n'))
    ending = QStringLiteral("\n");
  else if (last.endsWith('\r'))
    ending = QStringLiteral("\r");
  if (kept.endsWith('\n')) kept.chop(1);
  if (kept.endsWith('\r') && !ending.isEmpty()) kept.chop(1);
  return kept;
}
}  // namespace

LineFile::LineFile(QString name, int width) : name_(std::move(name)), width_(width) {}
LineFile::~LineFile() = default;

QString LineFile::physicalName() const { return Paths::dataFile(name_); }

bool LineFile::create() {
  clearError();
  close();
  // Only a regular file is emptied and written: a pipe would hold the program, a device swallow the lines.
  if (QFileInfo::exists(physicalName()) && RegularFile::path(physicalName()).isEmpty())
    return fail(err::InvalidFile, physicalName());
  QFile f(physicalName());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failFile(f, physicalName());
  return true;
}

bool LineFile::open(bool readOnly, qint64 maxBytes) {
  clearError();
  if (file_) return fail(err::AlreadyOpen, physicalName());
  auto f = std::make_unique<QFile>();
  const QString path = physicalName();
  const QFileInfo info(path);
  if (!info.exists()) return fail(err::NotFound, path);
  if (!RegularFile::open(*f, path, maxBytes, readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
    return fail(info.isFile() && info.size() <= maxBytes ? err::AccessDenied : err::InvalidFile, path);
  file_ = std::move(f);
  return true;
}

void LineFile::close() { file_.reset(); }

bool LineFile::remove() {
  clearError();
  close();
  QFile f(physicalName());
  if (!f.exists()) return fail(err::NotFound, physicalName());
  return f.remove() || failFile(f, physicalName());
}

bool LineFile::append(const QString& line) {
  clearError();
  if (!file_) return fail(err::NotOpen, physicalName());
  const qint64 at = file_->pos();
  file_->seek(file_->size());
  const QByteArray bytes = cut(line, width_).toUtf8() + "\r\n";
  const bool ok = file_->write(bytes) == bytes.size() && file_->flush();
  file_->seek(at);
  return ok || failFile(*file_, physicalName());
}

bool LineFile::next(QString& line) {
  QString ending;
  if (!nextWithEnd(line, ending)) return false;
  line = cut(line, width_);
  return true;
}

bool LineFile::nextWithEnd(QString& line, QString& ending) {
  clearError();
  if (!file_) return fail(err::NotOpen, physicalName());
  if (file_->atEnd()) return fail(err::NoRecord, physicalName());
  // A UTF-8 character takes at most four bytes.
  line = cut(fileText(readLine(*file_, qint64(width_ + 1) * 4, ending)), width_ + 1);
  return true;
}

qint64 LineFile::offset() const { return file_ ? file_->pos() : 0; }
qint64 LineFile::size() const { return file_ ? file_->size() : 0; }

void LineFile::setStart() {
  if (file_) file_->seek(0);
}

}  // namespace rt
