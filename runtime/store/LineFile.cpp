#include "runtime/store/LineFile.h"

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
  QFile f(physicalName());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failFile(f, physicalName());
  return true;
}

bool LineFile::open(bool readOnly) {
  clearError();
  if (file_) return fail(err::AlreadyOpen, physicalName());
  auto f = std::make_unique<QFile>(physicalName());
  if (!f->exists()) return fail(err::NotFound, physicalName());
  if (!f->open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite)) return failFile(*f, physicalName());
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
  if (!nextWhole(line, ending)) return false;
  line = cut(line, width_);
  return true;
}

bool LineFile::nextWhole(QString& line, QString& ending) {
  clearError();
  if (!file_) return fail(err::NotOpen, physicalName());
  if (file_->atEnd()) return fail(err::NoRecord, physicalName());
  QByteArray raw = file_->readLine();
  ending.clear();
  if (raw.endsWith('\n')) {
    raw.chop(1);
    ending = QStringLiteral("\n");
    if (raw.endsWith('\r')) {
      raw.chop(1);
      ending = QStringLiteral("\r\n");
    }
  } else if (raw.endsWith('\r')) {
    raw.chop(1);
    ending = QStringLiteral("\r");
  }
  line = QString::fromUtf8(raw);
  return true;
}

qint64 LineFile::offset() const { return file_ ? file_->pos() : 0; }
qint64 LineFile::size() const { return file_ ? file_->size() : 0; }

void LineFile::setStart() {
  if (file_) file_->seek(0);
}

}  // namespace rt
