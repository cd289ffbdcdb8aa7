#pragma once
// Where files named by the programs live.
//
// Data files and names written with a leading ".\" live in the data directory, which is the working
// directory when the program starts; the program never changes its working directory afterwards.
// INI files named without a directory live in the user's configuration directory (~/.config/tvp).
// Tests point both at temporary directories.
#include <QString>

namespace rt {

class Paths {
 public:
  static QString dataDir();
  static QString configDir();
  static void setDataDir(const QString& dir);
  static void setConfigDir(const QString& dir);

  // A data, line or exchange file name as the programs write it ("tvpdata.tps", ".\POSITION.INI",
  // "sub\file.csv", an absolute path) resolved against the data directory.
  static QString dataFile(const QString& name);

  // An INI file name: a bare name goes to the configuration directory, anything with a directory part
  // (".\CDLOOKUP.INI", "..\DELETE.INI", an absolute path) is resolved against the data directory.
  static QString iniFile(const QString& name);

  // Backslashes turned into slashes, so names written the Windows way resolve on this system.
  static QString normalise(const QString& name);
};

}  // namespace rt
