#pragma once
// Opening a sound or picture file that the catalogue names, with the program the desktop associates with
// its type. Only an existing regular file that is neither executable nor a desktop entry (which starts the
// program it names) is handed over, and only as a file URL, so that a name in the data can never start a
// program.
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

// "open" and "play" both open the file: the desktop has one action per file type.
OpenOutcome openWithDesktop(const QString& verb, const QString& fileName);

// Opens one of the program's own links, an e-mail address ("mailto:") or a web page ("http:", "https:"),
// with the desktop's mail program or browser; a link of any other kind is refused.
OpenOutcome openLink(const QUrl& url);

// The absolute path of a file named in the data: trailing blanks dropped, backslashes taken as
// separators, a relative name counted from the data directory; empty for a blank name.
QString dataFilePath(const QString& fileName);

}  // namespace rt
