#pragma once
// Opening a sound or picture file that the catalogue names, with the program the desktop associates with
// its type. Only an existing regular file that is not executable and whose content (not its name) shows it
// to be of the kind the caller expects is handed over, and only as a file URL: the desktop picks its program
// by the file's type, and a program, a launcher or a script dressed up with a sound file's name would be run.
#include <QString>
#include <QUrl>
#include <memory>

namespace rt {

struct OpenOutcome {
  bool opened = false;
  QString reason;  // why the file was not opened, in words for the user
};

// The desktop's open action.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual bool openUrl(const QUrl& url) = 0;
};

// The service in use; the desktop's own (QDesktopServices) until something else is installed.
Desktop& desktop();
std::unique_ptr<Desktop> installDesktop(std::unique_ptr<Desktop> d);

// What a file must hold to be opened.
enum class FileKind { Sound, Picture, HelpDocument };

// "open" and "play" both open the file: the desktop has one action per file type.
OpenOutcome openWithDesktop(const QString& verb, const QString& fileName, FileKind kind);

// Opens one of the program's own links, an e-mail address ("mailto:") or a web page ("http:", "https:"),
// with the desktop's mail program or browser; a link of any other kind is refused.
OpenOutcome openLink(const QUrl& url);

// The absolute path of a file named in the data: trailing blanks dropped, backslashes taken as
// separators, a relative name counted from the data directory; empty for a blank name.
QString dataFilePath(const QString& fileName);

}  // namespace rt
