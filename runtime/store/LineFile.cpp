#include "runtime/store/LineFile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <iterator>

#include "runtime/store/Error.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {
bool failFile(const QFile& f, const QString& path) {
  if (f.error() == QFileDevice::PermissionsError) return fail(err::AccessDenied, path);
  return failDriver(QString::number(int(f.error())), f.errorString(), path);
}

bool failAside(const FileAside& aside) {
  if (aside.noRegularFile()) return fail(err::InvalidFile, aside.target());
  if (aside.error() == EACCES) return fail(err::AccessDenied, aside.target());
  return failDriver(QString::number(aside.error()), aside.errorText(), aside.target());
}

}  // namespace

LineFile::LineFile(QString name, int width) : name_(std::move(name)), width_(width) {}
LineFile::~LineFile() { close(); }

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

bool LineFile::createAside() {
  clearError();
  close();
  auto aside = std::make_unique<FileAside>(physicalName());
  if (!aside->open()) return failAside(*aside);
  aside_ = std::move(aside);
  file_ = &aside_->file();
  encoding_ = Encoding::Utf8;
  start_ = 0;
  text_ = true;
  return true;
}

bool LineFile::keep() {
  clearError();
  if (!aside_) return fail(err::NotOpen, physicalName());
  file_ = nullptr;
  const std::unique_ptr<FileAside> aside = std::move(aside_);
  return aside->keep() || failAside(*aside);
}

bool LineFile::open(bool readOnly, qint64 maxBytes) {
  clearError();
  if (file_) return fail(err::AlreadyOpen, physicalName());
  auto f = std::make_unique<QFile>();
  const QString path = physicalName();
  const QFileInfo info(path);
  if (!info.exists()) return fail(err::NotFound, path);
  // Unbuffered: reading takes blocks of its own, and a line that cannot be written is not kept to be
  // written later.
  if (!RegularFile::open(*f, path, maxBytes, (readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
    return fail(info.isFile() && info.size() <= maxBytes ? err::AccessDenied : err::InvalidFile, path);
  owned_ = std::move(f);
  file_ = owned_.get();
  readHead();
  setStart();
  return true;
}

namespace {
// What no text begins with: a zip (the documents and sheets of office programs are zips), the older binary
// office files, PDF, and UTF-32 by its byte-order mark.
bool knownNonText(QByteArrayView head) {
  static const QByteArrayView signatures[] = {"PK\x03\x04", "PK\x05\x06", "PK\x07\x08",
                                              "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "%PDF-",
                                              QByteArrayView("\xFF\xFE\0\0", 4), QByteArrayView("\0\0\xFE\xFF", 4)};
  return std::any_of(std::begin(signatures), std::end(signatures), [&](QByteArrayView s) { return head.startsWith(s); });
}
}  // namespace

// The first block tells how the text is written: by a byte-order mark, or, in UTF-16 without one, by the
// zero bytes of its ASCII characters (commas, quotes, digits, line ends), which stand at odd places in
// little-endian order and at even ones in big-endian, whatever the first character is. Text holds few
// control characters; a block with many is no text.
void LineFile::readHead() {
  const QByteArray head = file_->read(HeadBytes);
  encoding_ = Encoding::Utf8;
  start_ = 0;
  text_ = !knownNonText(head);
  if (head.startsWith("\xEF\xBB\xBF")) {
    start_ = 3;
  } else if (head.startsWith("\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    start_ = 2;
  } else if (head.startsWith("\xFE\xFF")) {
    encoding_ = Encoding::Utf16BE;
    start_ = 2;
  } else {
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i + 1 < head.size(); i += 2)
      for (int k = 0; k < 2; ++k) zeros[k] += head[i + k] == 0;
    const qsizetype pairs = head.size() / 2;
    // Zeros at one place in at least one unit of eight, and twice as many as at the other place (where
    // characters whose low byte is zero put theirs).
    for (int k = 0; k < 2; ++k)
      if (zeros[k] > 0 && zeros[k] * 8 >= pairs && zeros[k] > 2 * zeros[1 - k])
        encoding_ = k == 1 ? Encoding::Utf16LE : Encoding::Utf16BE;
  }
  // More than one unit in sixteen a control character other than a tab, a line end or a form feed.
  const QByteArrayView body = QByteArrayView(head).sliced(start_);
  const int u = unit();
  qsizetype units = 0, controls = 0;
  for (qsizetype i = 0; i + u <= body.size(); i += u, ++units) {
    const char16_t c = unitAt(body.data() + i);
    controls += c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f';
  }
  if (controls * 16 > units) text_ = false;
  setStart();
}

void LineFile::close() {
  file_ = nullptr;
  owned_.reset();
  aside_.reset();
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
  const qint64 end = file_->size();
  file_->seek(end);
  const QString text = cut(line, width_) + QStringLiteral("\r\n");
  QByteArray bytes;
  if (encoding_ == Encoding::Utf8)
    bytes = text.toUtf8();
  else
    bytes = QStringEncoder(encoding_ == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE).encode(text);
  // A write cut short (the disk filled up) is tried on for the rest, which then fails with the reason.
  qint64 written = 0;
  for (qint64 n = 0; written < bytes.size(); written += n)
    if ((n = file_->write(bytes.constData() + written, bytes.size() - written)) <= 0) break;
  if (written == bytes.size()) {
    file_->seek(at);
    return true;
  }
  failFile(*file_, physicalName());
  file_->resize(end);
  file_->seek(at);
  return false;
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
  // A character takes at most four bytes, in UTF-8 and in UTF-16.
  line = cut(text(readLine(qint64(width_ + 1) * 4, ending)), width_ + 1);
  return true;
}

QString LineFile::text(QByteArrayView bytes) const {
  switch (encoding_) {
    case Encoding::Utf8: break;
    case Encoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    case Encoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
  }
  return fileText(bytes);
}

// Reads on; the bytes not yet taken (a part of a UTF-16 character) stay before the bytes read.
bool LineFile::refill() {
  const QByteArray more = file_->read(qint64(64) * 1024);
  if (more.isEmpty()) return false;
  block_ = at_ >= block_.size() ? more : block_.sliced(at_) + more;
  at_ = 0;
  return true;
}

char16_t LineFile::unitAt(const char* at) const {
  const auto b = [at](int i) { return char16_t(uchar(at[i])); };
  switch (encoding_) {
    case Encoding::Utf8: break;
    case Encoding::Utf16LE: return char16_t(b(0) | b(1) << 8);
    case Encoding::Utf16BE: return char16_t(b(0) << 8 | b(1));
  }
  return b(0);
}

// The first character in [from, to) that ends a line, or `to`.
const char* LineFile::lineEnd(const char* from, const char* to) const {
  const auto ends = [this](char16_t c) { return c == u'\n' || (crEnds_ && c == u'\r'); };
  if (encoding_ == Encoding::Utf8) return std::find_if(from, to, [&ends](char c) { return ends(char16_t(c)); });
  for (; from < to; from += 2)
    if (ends(unitAt(from))) return from;
  return to;
}

void LineFile::see(const char* from, qsizetype n) {
  if (encoding_ == Encoding::Utf8) {
    seen_(QByteArrayView(from, n));
    return;
  }
  QByteArray ascii(n / 2, '\x80');
  for (qsizetype i = 0; i < ascii.size(); ++i)
    if (const char16_t c = unitAt(from + 2 * i); c < 0x80) ascii[i] = char(c);
  seen_(ascii);
}

// Holds no more than the line's first `keep` bytes: the rest of a longer line is read past. Gives the bytes
// kept (without the line's end) and the end as written.
QByteArray LineFile::readLine(qint64 keep, QString& ending) {
  const int u = unit();
  QByteArray kept;
  qint64 length = 0;
  char16_t last = 0;
  ending.clear();
  for (;;) {
    if (block_.size() - at_ < u && !refill()) {
      // A file cut inside its last character: that part is the line's too.
      kept.append(block_.constData() + at_, block_.size() - at_);
      at_ = block_.size();
      return kept;
    }
    const char* from = block_.constData() + at_;
    const char* to = from + (block_.size() - at_) / u * u;
    const char* end = lineEnd(from, to);
    const qsizetype n = end - from;
    if (seen_) see(from, n);
    kept.append(from, qMin<qsizetype>(n, qMax<qint64>(0, keep - kept.size())));
    length += n;
    if (n > 0) last = unitAt(end - u);
    at_ += n;
    if (end == to) continue;
    const char16_t c = unitAt(end);
    at_ += u;
    if (c == u'\n') {
      ending = last == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
      if (last == u'\r' && length == kept.size()) kept.chop(u);
      return kept;
    }
    if (block_.size() - at_ < u) refill();
    if (block_.size() - at_ >= u && unitAt(block_.constData() + at_) == u'\n') {
      at_ += u;
      ending = QStringLiteral("\r\n");
    } else {
      ending = QStringLiteral("\r");
    }
    return kept;
  }
}

qint64 LineFile::offset() const { return file_ ? file_->pos() - (block_.size() - at_) : 0; }
qint64 LineFile::size() const { return file_ ? file_->size() : 0; }

void LineFile::setStart() { setOffset(start_); }

void LineFile::setOffset(qint64 at) {
  if (!file_) return;
  file_->seek(at);
  block_.clear();
  at_ = 0;
}

}  // namespace rt
