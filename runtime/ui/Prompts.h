#pragma once
// Every message box, question, file, font, colour and printer dialog and every halt goes through the one
// Prompts service. Production shows Qt dialogs (QtPrompts); tests install a scripted service that answers
// in order and records what was shown.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace rt {

// Button values, which are also the results of a message: sums of these make button sets.
enum Button : int { ButtonOk = 1, ButtonYes = 2, ButtonNo = 4, ButtonRetry = 16, ButtonIgnore = 32, ButtonCancel = 64 };
enum class Icon { None, Exclamation, Question, Information, Hand };

struct Message {
  QString caption;
  QString text;
  Icon icon = Icon::None;
  int buttons = ButtonOk;        // a sum of Button values
  int defaultButton = ButtonOk;  // one Button value
  QString details;               // shown on request in a text of its own that scrolls; lines end in "\n"
};

struct FileRequest {
  QString caption;
  QString directory;             // where the dialog starts; empty for the data directory
  QString filter;                // "Text Files|*.txt|All Files|*.*"
  QString defaultName;
};

// Thrown by halt() in tests instead of ending the process.
struct Halted {
  QString text;
  int exitCode;
};

class Prompts {
 public:
  virtual ~Prompts() = default;

  // Shows a message; returns the Button pressed. Escape and the close box answer Cancel where it is one of
  // its buttons; otherwise No where that is one, OK on a message of OK alone, and nothing on the rest.
  virtual int message(const Message& m) = 0;
  // A message whose buttons carry the given texts; returns the 1-based number of the button pressed.
  // Escape and the close box press its Cancel button (the one captioned "Cancel"). Without one they do
  // nothing, unless it is closable: then they close it without a button, and it returns 0, as it does when
  // the program ends while it is shown.
  virtual int choose(const QString& caption, const QString& text, Icon icon, const QStringList& buttons,
                     int defaultButton, bool closable = false) = 0;
  // File dialogs; an empty result means cancelled.
  virtual QString openFile(const FileRequest& r) = 0;
  virtual QString saveFile(const FileRequest& r) = 0;
  virtual QString chooseDirectory(const QString& caption, const QString& directory) = 0;
  // Font and colour dialogs change their argument and return true when the user accepted; the font dialog
  // shows the caption given. The font's family is given back as a family name (fontFamily), whatever the
  // font system lists it as.
  virtual bool chooseFont(QFont& font, QColor& colour, const QString& caption = QStringLiteral("Choose Font")) = 0;
  virtual bool chooseColour(QColor& colour) = 0;
  // Printer set-up for a printer; true when accepted.
  virtual bool printerSetup(QPrinter& printer) = 0;
  // Ends the program after showing the text; never returns (tests throw Halted).
  [[noreturn]] virtual void halt(const QString& text, int exitCode) = 0;
};

// The service in use; QtPrompts until something else is installed.
Prompts& prompts();
// Installs a service (the previous one is returned so a test can put it back).
std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> p);

// Ends the program through the installed service (tests throw Halted instead).
[[noreturn]] void halt(const QString& text, int exitCode);

// A face name as the family it names: without the foundry tag the font system adds to a family that several
// foundries make ("Nimbus Sans [UKWN]" is "Nimbus Sans"). Faces are stored and compared by this name.
QString fontFamily(const QString& face);

// Convenience for the common forms.
int messageBox(const QString& caption, const QString& text, Icon icon = Icon::None, int buttons = ButtonOk,
               int defaultButton = ButtonOk);

}  // namespace rt
