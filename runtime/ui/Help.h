#pragma once
// The help service behind F1 and the Help buttons, and the beep of a rejected entry.
//
// Help topics are recorded in the order asked for. The help file, looked for in the program's directory
// and then in the data directory, is handed to the desktop only when it exists as a regular file that is
// not a program; otherwise a message says why there is no help: the help files are not part of the system.
#include <QString>
#include <QStringList>

namespace rt {

class Help {
 public:
  static void setFile(const QString& name);
  static QString file();
  // Records the topic and opens the help file when there is one, else says why not; true when a file was opened.
  static bool show(const QString& topic);
  static QStringList topicsShown();
};

// Sounds the warning beep; beeps() counts them, so a caller can tell that one was given.
void beep();
int beeps();

}  // namespace rt
