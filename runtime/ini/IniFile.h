#pragma once
// INI files as the programs use them.
//
// Section and key names compare without regard to case; a value is the rest of its line after "=",
// blanks around it removed and nothing else interpreted (values hold "~#@()|;" freely, keys hold
// "?", ":" and "-"). A missing key gives the caller's default. Every write goes to the file at once,
// under a lock beside it ("<file>.lck", taken over once its holder is gone, whichever account made it),
// re-reading the file first so that another process's writes are kept, and leaves every other line
// (comments, order, unknown keys) as it was. A write that cannot take the lock writes nothing and says so. A missing file is created on the first write;
// an unreadable one reads as empty. Only a regular file of at most a few megabytes is read, line by line
// and each line to its first 4096 characters; anything else (a pipe, a device, a runaway file) reads as
// empty and is not written over.
//
// File names are placed by Paths::iniFile: a bare name in the configuration directory, a name with a
// directory part (".\POSITION.INI") in the data directory.
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace rt {

class Ini {
 public:
  // A settings file larger than this is no settings file.
  static constexpr qint64 LargestFile = 4 * 1024 * 1024;

  static QString get(const QString& section, const QString& key, const QString& def, const QString& file);
  // A number read from the value's text: blank or missing gives def, otherwise the numeric prefix (0 if none).
  static qint64 getNumber(const QString& section, const QString& key, qint64 def, const QString& file);
  static bool contains(const QString& section, const QString& key, const QString& file);
  // Every key of a section with its value, from one look at the file: for a caller that reads many keys
  // of one section at once. Keys are folded (rt::fold) as names compare; a key given twice keeps its first value,
  // as get() reads it.
  static QHash<QString, QString> section(const QString& section, const QString& file);

  // Returns false when the file could not be written (the caller may report it).
  static bool put(const QString& section, const QString& key, const QString& value, const QString& file);
  // Several keys of a section in one write of the file.
  static bool put(const QString& section, const std::vector<std::pair<QString, QString>>& values, const QString& file);
  static bool putNumber(const QString& section, const QString& key, qint64 value, const QString& file);
  static bool remove(const QString& section, const QString& key, const QString& file);

  static QStringList sections(const QString& file);
  static QStringList keys(const QString& section, const QString& file);

  // The path a file name resolves to.
  static QString path(const QString& file);
};

}  // namespace rt
