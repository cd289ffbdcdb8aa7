#include "runtime/ini/IniFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>

#include "runtime/values/FileAside.h"
#include "runtime/values/Paths.h"
#include "runtime/values/RegularFile.h"
#include "runtime/values/StationLock.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace rt {
namespace {

// Of a line only its first characters count: enough for every key and value the programs write (a list's
// layout keeps a format text of up to 1024 characters), while a runaway line is never held whole.
constexpr int kLineWidth = 4096;

// One line as it stands in the file (without its end), what is read of it, and its end as written
// (empty for a line the program adds, and for a last line without one).
struct Line {
  QByteArray raw;
  QString text;
  QByteArray end;
};

// One parsed file: the section and key lines as read, in file order.
struct Entry {
  bool section = false;
  QString name;  // the section's name or the key
  QString folded;  // the name as names are compared
  QString value;
};
struct Parsed {
  std::vector<Entry> entries;
  qint64 mtimeMs = -1;
  qint64 size = -1;
};

bool isSectionLine(const QString& line, QString* name) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return false;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return false;
  if (name) *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool isKeyLine(const QString& line, QString* key, QString* value) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  if (key) *key = line.left(eq).trimmed();
  if (value) *value = line.mid(eq + 1).trimmed();
  return true;
}

bool sameName(const QString& a, const QString& b) { return fold(a) == fold(b); }

// The first characters of a line: UTF-8, or code page 1252 when the line is no UTF-8.
QString lineText(QByteArrayView raw, bool first) {
  if (first && raw.startsWith("\xEF\xBB\xBF")) raw = raw.sliced(3);
  return cut(fileText(raw.first(qMin(raw.size(), qsizetype(kLineWidth) * 4))), kLineWidth);
}

// The lines of the file; none when it is missing or unreadable, nothing at all when it is no regular
// file of a settings file's size.
std::optional<std::vector<Line>> readLines(const QString& path) {
  std::vector<Line> lines;
  if (!QFileInfo::exists(path)) return lines;
  const std::optional<QByteArray> bytes = RegularFile::read(path, Ini::LargestFile);
  if (!bytes) return std::nullopt;
  qsizetype from = 0;
  while (from < bytes->size()) {
    qsizetype end = bytes->indexOf('\n', from);
    QByteArray ending = "\n";
    if (end < 0) {
      end = bytes->size();
      ending.clear();
    }
    QByteArray raw = bytes->mid(from, end - from);
    if (raw.endsWith('\r')) {
      raw.chop(1);
      ending = "\r\n";
    }
    lines.push_back({raw, lineText(raw, from == 0), ending});
    from = end + 1;
  }
  return lines;
}

Parsed readFile(const QString& path) {
  Parsed p;
  QFileInfo info(path);
  if (!info.exists()) return p;
  p.mtimeMs = info.lastModified().toMSecsSinceEpoch();
  p.size = info.size();
  const std::optional<std::vector<Line>> lines = readLines(path);
  if (!lines) return p;
  for (const Line& line : *lines) {
    Entry e;
    if (isSectionLine(line.text, &e.name)) {
      e.section = true;
    } else if (!isKeyLine(line.text, &e.name, &e.value)) {
      continue;
    }
    e.folded = fold(e.name);
    p.entries.push_back(std::move(e));
  }
  return p;
}

QMutex cacheMutex;
QHash<QString, std::shared_ptr<const Parsed>>& cache() {
  static QHash<QString, std::shared_ptr<const Parsed>> c;
  return c;
}

// The parsed file, re-read whenever it changed on disk since we last looked. A reader keeps the parse it
// was given while the file is read again for another.
std::shared_ptr<const Parsed> current(const QString& path) {
  QMutexLocker lock(&cacheMutex);
  QFileInfo info(path);
  auto it = cache().find(path);
  if (it != cache().end()) {
    const qint64 m = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    const qint64 s = info.exists() ? info.size() : -1;
    if (m == (*it)->mtimeMs && s == (*it)->size) return *it;
  }
  auto p = std::make_shared<const Parsed>(readFile(path));
  cache().insert(path, p);
  return p;
}

// Finds the value of a key; returns false when the section or key is missing.
bool lookup(const std::shared_ptr<const Parsed>& p, const QString& section, const QString& key, QString* value) {
  const QString s = fold(section), k = fold(key);
  bool inSection = false;
  for (const Entry& e : p->entries) {
    if (e.section) {
      inSection = e.folded == s;
      continue;
    }
    if (inSection && e.folded == k) {
      if (value) *value = e.value;
      return true;
    }
  }
  return false;
}

// A key's new value; none removes the key.
struct Change {
  QString key;
  std::optional<QString> value;
};

Line newLine(const QString& text) { return {text.toUtf8(), text}; }

// False when there was nothing to change (a key to remove that is not there). Lines not changed keep
// their bytes as they were, whatever their length or encoding.
bool apply(std::vector<Line>& lines, const QString& section, const Change& c) {
  qsizetype sectionLine = -1, lastInSection = -1, keyLine = -1;
  bool inSection = false;
  for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
    const QString& text = lines[size_t(i)].text;
    QString name, k;
    if (isSectionLine(text, &name)) {
      inSection = sameName(name, section);
      if (inSection && sectionLine < 0) {
        sectionLine = i;
        lastInSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!text.trimmed().isEmpty()) lastInSection = i;
    if (keyLine < 0 && isKeyLine(text, &k, nullptr) && sameName(k, c.key)) keyLine = i;
  }

  if (!c.value) {
    if (keyLine < 0) return false;
    lines.erase(lines.begin() + keyLine);
  } else if (keyLine >= 0) {
    QString k;
    isKeyLine(lines[size_t(keyLine)].text, &k, nullptr);
    const QByteArray end = lines[size_t(keyLine)].end;
    lines[size_t(keyLine)] = newLine(k + QLatin1Char('=') + *c.value);
    lines[size_t(keyLine)].end = end;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + lastInSection + 1, newLine(c.key + QLatin1Char('=') + *c.value));
  } else {
    if (!lines.empty() && !lines.back().text.trimmed().isEmpty()) lines.push_back({});
    lines.push_back(newLine(QLatin1Char('[') + section + QLatin1Char(']')));
    lines.push_back(newLine(c.key + QLatin1Char('=') + *c.value));
  }
  return true;
}

// Another process's write holds the lock for a moment; one whose holder is gone is taken over at once.
bool takeForWriting(StationLock& lock) {
  const QDeadlineTimer deadline(5000);
  for (unsigned long pause = 5;; pause = std::min(pause * 2, 100UL)) {
    switch (lock.take()) {
      case StationLock::Outcome::Taken: return true;
      case StationLock::Outcome::CannotMake: return false;
      case StationLock::Outcome::Held: break;
    }
    if (deadline.hasExpired()) return false;
    QThread::msleep(pause);
  }
}

// Applies changes to the file under a lock, written once. A file that is not read is not written either.
bool modify(const QString& path, const QString& section, const std::vector<Change>& changes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  StationLock lock(path + QStringLiteral(".lck"));
  if (!takeForWriting(lock)) return false;

  std::optional<std::vector<Line>> lines = readLines(path);
  if (!lines) return false;
  bool changed = false;
  for (const Change& c : changes) changed = apply(*lines, section, c) || changed;
  if (!changed) return true;

  // Each line keeps the end it was read with; a line added takes the end of the file's first line.
  QByteArray usual = "\n";
  for (const Line& line : *lines)
    if (!line.end.isEmpty()) {
      usual = line.end;
      break;
    }
  // Written whole beside the file before it takes its place: a disk that takes only a part of it leaves the
  // file as it was.
  FileAside out(path);
  if (!out.open()) return false;
  for (const Line& line : *lines) {
    out.file().write(line.raw);
    out.file().write(line.end.isEmpty() ? usual : line.end);
  }
  if (!out.keep()) return false;

  QMutexLocker cl(&cacheMutex);
  cache().remove(path);
  return true;
}

}  // namespace

QString Ini::path(const QString& file) { return Paths::iniFile(file); }

QString Ini::get(const QString& section, const QString& key, const QString& def, const QString& file) {
  QString v;
  return lookup(current(path(file)), section, key, &v) ? v : def;
}

qint64 Ini::getNumber(const QString& section, const QString& key, qint64 def, const QString& file) {
  QString v;
  if (!lookup(current(path(file)), section, key, &v) || isBlank(v)) return def;
  return Value(v).toInt();
}

bool Ini::contains(const QString& section, const QString& key, const QString& file) {
  return lookup(current(path(file)), section, key, nullptr);
}

QHash<QString, QString> Ini::section(const QString& section, const QString& file) {
  QHash<QString, QString> out;
  const QString s = fold(section);
  bool inSection = false;
  for (const Entry& e : current(path(file))->entries) {
    if (e.section)
      inSection = e.folded == s;
    else if (inSection && !out.contains(e.folded))
      out.insert(e.folded, e.value);
  }
  return out;
}

bool Ini::put(const QString& section, const QString& key, const QString& value, const QString& file) {
  return put(section, {{key, value}}, file);
}

bool Ini::put(const QString& section, const std::vector<std::pair<QString, QString>>& values, const QString& file) {
  std::vector<Change> changes;
  for (const auto& [key, value] : values) {
    // A value is one line of text: line breaks and tabs become a blank, other control characters (a CR,
    // a NUL from a server's reply) go.
    QString v = value;
    v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    v.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    changes.push_back({key, v});
  }
  return modify(path(file), section, changes);
}

bool Ini::putNumber(const QString& section, const QString& key, qint64 value, const QString& file) {
  return put(section, key, QString::number(value), file);
}

bool Ini::remove(const QString& section, const QString& key, const QString& file) {
  return modify(path(file), section, {{key, std::nullopt}});
}

QStringList Ini::sections(const QString& file) {
  QStringList out;
  for (const Entry& e : current(path(file))->entries)
    if (e.section) out << e.name;
  return out;
}

QStringList Ini::keys(const QString& section, const QString& file) {
  QStringList out;
  const QString s = fold(section);
  bool inSection = false;
  for (const Entry& e : current(path(file))->entries) {
    if (e.section)
      inSection = e.folded == s;
    else if (inSection)
      out << e.name;
  }
  return out;
}

}  // namespace rt
