#include "runtime/store/LineFile.h"

#include <QFileInfo>
#include <algorithm>

#include "runtime/store/Error.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {
bool failFile(const QFile& f, const QString& path) {
  if (f.error() == QFileDevice::PermissionsError) return fail(err::AccessDenied, path);
  return failDriver(QString::number(int(f.error())), f.errorString(), path);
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

void LineFile::close() {
  file_.reset();
  block_.clear();
  at_ = 0;
}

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
  if (at_ >= block_.size() && !refill()) return fail(err::NoRecord, physicalName());
  // A UTF-8 character takes at most four bytes.
  line = cut(fileText(readLine(qint64(width_ + 1) * 4, ending)), width_ + 1);
  return true;
}

bool LineFile::refill() {
  block_ = file_->read(qint64(64) * 1024);
  at_ = 0;
  return !block_.isEmpty();
}

// Holds no more than the line's first `keep` bytes: the rest of a longer line is read past. Gives the bytes
// kept (without the line's end) and the end as written.
QByteArray LineFile::readLine(qint64 keep, QString& ending) {
  QByteArray kept;
  qint64 length = 0;
  char last = 0;
  ending.clear();
  for (;;) {
    if (at_ >= block_.size() && !refill()) return kept;
    const char* from = block_.constData() + at_;
    const char* to = block_.constData() + block_.size();
    const char* end = std::find_if(from, to, [this](char c) { return c == '\n' || (crEnds_ && c == '\r'); });
    const qsizetype n = end - from;
    if (seen_) seen_(QByteArrayView(from, n));
    kept.append(from, qMin<qsizetype>(n, qMax<qint64>(0, keep - kept.size())));
    length += n;
    if (n > 0) last = end[-1];
    at_ += n;
    if (end == to) continue;
    ++at_;
    if (*end == '\n') {
      ending = last == '\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
      if (last == '\r' && length == kept.size()) kept.chop(1);
      return kept;
    }
    if (at_ >= block_.size()) refill();
    if (at_ < block_.size() && block_.at(at_) == '\n') {
      ++at_;
      ending = QStringLiteral("\r\n");
    } else {
      ending = QStringLiteral("\r");
    }
    return kept;
  }
}

qint64 LineFile::offset() const { return file_ ? file_->pos() - (block_.size() - at_) : 0; }
qint64 LineFile::size() const { return file_ ? file_->size() : 0; }

void LineFile::setStart() { setOffset(0); }

void LineFile::setOffset(qint64 at) {
  if (!file_) return;
  file_->seek(at);
  block_.clear();
  at_ = 0;
}

}  // namespace rt
