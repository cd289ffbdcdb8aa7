#include "runtime/ini/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace rt {
namespace {

// One parsed file: its lines as they stand, and where each section and key sits.
struct Parsed {
  QStringList lines;
  qint64 mtimeMs = -1;
  qint64 size = -1;
  bool endsWithNewline = true;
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

QString decode(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

Parsed readFile(const QString& path) {
  Parsed p;
  QFileInfo info(path);
  if (!info.exists()) return p;
  p.mtimeMs = info.lastModified().toMSecsSinceEpoch();
  p.size = info.size();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return p;
  QString text = decode(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  p.endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  p.lines = text.split(QLatin1Char('\n'));
  if (p.endsWithNewline && !p.lines.isEmpty() && p.lines.last().isEmpty()) p.lines.removeLast();
  return p;
}

QMutex cacheMutex;
QHash<QString, Parsed>& cache() {
  static QHash<QString, Parsed> c;
  return c;
}

// The parsed file, re-read whenever it changed on disk since we last looked.
Parsed current(const QString& path) {
  QMutexLocker lock(&cacheMutex);
  QFileInfo info(path);
  auto it = cache().find(path);
  if (it != cache().end()) {
    const qint64 m = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    const qint64 s = info.exists() ? info.size() : -1;
    if (m == it->mtimeMs && s == it->size) return *it;
  }
  Parsed p = readFile(path);
  cache().insert(path, p);
  return p;
}

// Finds the value of a key; returns false when the section or key is missing.
bool lookup(const Parsed& p, const QString& section, const QString& key, QString* value) {
  bool inSection = false;
  for (const QString& line : p.lines) {
    QString name, k, v;
    if (isSectionLine(line, &name)) {
      inSection = sameName(name, section);
      continue;
    }
    if (inSection && isKeyLine(line, &k, &v) && sameName(k, key)) {
      if (value) *value = v;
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

// False when there was nothing to change (a key to remove that is not there).
bool apply(Parsed& p, const QString& section, const Change& c) {
  qsizetype sectionLine = -1, lastInSection = -1, keyLine = -1;
  bool inSection = false;
  for (qsizetype i = 0; i < p.lines.size(); ++i) {
    QString name, k;
    if (isSectionLine(p.lines[i], &name)) {
      inSection = sameName(name, section);
      if (inSection && sectionLine < 0) {
        sectionLine = i;
        lastInSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!p.lines[i].trimmed().isEmpty()) lastInSection = i;
    if (keyLine < 0 && isKeyLine(p.lines[i], &k, nullptr) && sameName(k, c.key)) keyLine = i;
  }

  if (!c.value) {
    if (keyLine < 0) return false;
    p.lines.removeAt(keyLine);
  } else if (keyLine >= 0) {
    QString k;
    isKeyLine(p.lines[keyLine], &k, nullptr);
    p.lines[keyLine] = k + QLatin1Char('=') + *c.value;
  } else if (sectionLine >= 0) {
    p.lines.insert(lastInSection + 1, c.key + QLatin1Char('=') + *c.value);
  } else {
    if (!p.lines.isEmpty() && !p.lines.last().trimmed().isEmpty()) p.lines.append(QString());
    p.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    p.lines.append(c.key + QLatin1Char('=') + *c.value);
  }
  return true;
}

// Applies changes to the file under a lock, written once.
bool modify(const QString& path, const QString& section, const std::vector<Change>& changes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QLockFile lock(path + QStringLiteral(".lck"));
  lock.setStaleLockTime(5000);
  if (!lock.tryLock(5000)) return false;

  Parsed p = readFile(path);
  bool changed = false;
  for (const Change& c : changes) changed = apply(p, section, c) || changed;
  if (!changed) return true;

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QString text = p.lines.join(QLatin1Char('\n'));
  if (!p.lines.isEmpty()) text += QLatin1Char('\n');
  out.write(text.toUtf8());
  if (!out.commit()) return false;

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
  for (const QString& line : current(path(file)).lines) {
    QString name;
    if (isSectionLine(line, &name)) out << name;
  }
  return out;
}

QStringList Ini::keys(const QString& section, const QString& file) {
  QStringList out;
  bool inSection = false;
  for (const QString& line : current(path(file)).lines) {
    QString name, k;
    if (isSectionLine(line, &name)) {
      inSection = sameName(name, section);
      continue;
    }
    if (inSection && isKeyLine(line, &k, nullptr)) out << k;
  }
  return out;
}

}  // namespace rt
