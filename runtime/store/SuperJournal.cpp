#include "runtime/store/SuperJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "runtime/values/RegularFile.h"

namespace rt {
namespace {

// A commit writes the super-journal, then names it in each file's journal, then deletes it; a younger one
// may belong to a commit of another station still in those steps.
constexpr int kCommitSeconds = 60;

quint32 bigEndian(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

// The super-journal a journal names at its end: ... name, its length, its checksum, the magic number.
QString namedSuperJournal(const QString& journal) {
  QFile f;
  if (!RegularFile::open(f, journal)) return {};
  const qint64 size = f.size();
  constexpr int kTrailer = 16;
  if (size < kTrailer + 4) return {};
  f.seek(size - kTrailer);
  const QByteArray trailer = f.read(kTrailer);
  static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  if (trailer.size() != kTrailer || trailer.mid(8) != magic) return {};
  const quint32 length = bigEndian(trailer, 0);
  if (length == 0 || length > 4096 || qint64(length) > size - kTrailer) return {};
  f.seek(size - kTrailer - length);
  QByteArray name = f.read(length);
  while (name.endsWith('\0')) name.chop(1);
  return QString::fromUtf8(name);
}

bool sameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The super-journal lists the journals of the commit's files, each ended by a zero byte.
bool namedByAJournal(const QString& superJournal) {
  QFile f;
  if (!RegularFile::open(f, superJournal, 1024 * 1024)) return true;
  for (const QByteArray& child : f.readAll().split('\0')) {
    if (child.isEmpty()) continue;
    const QString journal = QString::fromUtf8(child);
    if (QFileInfo::exists(journal) && sameFile(namedSuperJournal(journal), superJournal)) return true;
  }
  return false;
}

}  // namespace

int removeStaleSuperJournals(const QString& dir) {
  int removed = 0;
  const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kCommitSeconds);
  // "<file>-mj", six hex digits, "9", two hex digits: the name a commit gives its super-journal.
  static const QRegularExpression named(QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
  for (const QFileInfo& info : QDir(dir).entryInfoList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden)) {
    if (!named.match(info.fileName()).hasMatch() || info.isSymLink() || info.lastModified().toUTC() > settled) continue;
    if (namedByAJournal(info.absoluteFilePath())) continue;
    if (QFile::remove(info.absoluteFilePath())) ++removed;
  }
  return removed;
}

}  // namespace rt
