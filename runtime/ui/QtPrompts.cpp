#include "runtime/ui/QtPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cstdlib>

#include "runtime/ui/KeyRouter.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Paths.h"

namespace rt {
namespace {

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Hand: return QMessageBox::Critical;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QWidget* parentWindow() { return keysWindow(); }

QString startDir(const QString& dir) { return dir.isEmpty() ? Paths::dataDir() : Paths::dataFile(dir); }

// Where a file dialog opens: a name given with its own directory opens there, a bare name in the
// request's directory.
QString startPath(const FileRequest& r) {
  if (!r.defaultName.isEmpty() && QFileInfo(r.defaultName).isAbsolute()) return r.defaultName;
  return startDir(r.directory) + QLatin1Char('/') + r.defaultName;
}

std::unique_ptr<Prompts>& current() {
  static std::unique_ptr<Prompts> p = std::make_unique<QtPrompts>();
  return p;
}

// Message texts break lines with a carriage return, as the original message service did.
QString lineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// A window manager cuts a caption that is wider than its window, and a short text under a long caption
// makes a narrow box; the box is made wide enough for its caption and the title bar's buttons.
void roomForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont title = box.font();
  title.setBold(true);
  const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 120;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// A message box with buttons of its own: its Cancel button (one captioned "Cancel", with or without its key
// marked) is the one Escape and the close box press. Without one, Qt leaves the box open on either, unless it
// is closable: then it closes without a button.
class ChoiceBox : public QMessageBox {
 public:
  ChoiceBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent, bool closable)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent), closable_(closable) {}

  static bool isCancel(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&')).compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (closesWithoutButton() && event->matches(QKeySequence::Cancel)) {
      reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (closesWithoutButton())
      QDialog::closeEvent(event);
    else
      QMessageBox::closeEvent(event);
  }

 private:
  bool closesWithoutButton() const { return closable_ && !escapeButton(); }

  bool closable_;
};

}  // namespace

QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

int QtPrompts::message(const Message& m) {
  QMessageBox box(qtIcon(m.icon), m.caption, lineBreaks(m.text), QMessageBox::NoButton, parentWindow());
  struct { int value; QMessageBox::StandardButton qt; } const map[] = {
      {ButtonOk, QMessageBox::Ok}, {ButtonYes, QMessageBox::Yes}, {ButtonNo, QMessageBox::No},
      {ButtonRetry, QMessageBox::Retry}, {ButtonIgnore, QMessageBox::Ignore}, {ButtonCancel, QMessageBox::Cancel}};
  for (const auto& b : map) {
    if (!(m.buttons & b.value)) continue;
    box.addButton(b.qt);
    if (m.defaultButton == b.value) box.setDefaultButton(b.qt);
  }
  if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
  if (!m.details.isEmpty()) box.setDetailedText(m.details);
  roomForCaption(box);
  const TypeAheadGuard typedAhead(&box);
  const int pressed = box.exec();
  for (const auto& b : map)
    if (pressed == b.qt) return b.value;
  if (m.buttons & ButtonCancel) return ButtonCancel;
  // Closed as the program ends: the refusing answer, never a default that would go ahead.
  if (closedDown(&box) && (m.buttons & ButtonNo)) return ButtonNo;
  return m.defaultButton;
}

int QtPrompts::choose(const QString& caption, const QString& text, Icon icon, const QStringList& buttons,
                      int defaultButton, bool closable) {
  ChoiceBox box(qtIcon(icon), caption, lineBreaks(text), parentWindow(), closable);
  QList<QPushButton*> pushed;
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = box.addButton(buttons[i], QMessageBox::ActionRole);
    pushed << b;
    if (i + 1 == defaultButton) box.setDefaultButton(b);
    if (ChoiceBox::isCancel(buttons[i]) && !box.escapeButton()) box.setEscapeButton(b);
  }
  roomForCaption(box);
  const TypeAheadGuard typedAhead(&box);
  box.exec();
  return int(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()))) + 1;
}

QString QtPrompts::openFile(const FileRequest& r) {
  return QFileDialog::getOpenFileName(parentWindow(), r.caption, startPath(r), qtFileFilter(r.filter));
}

QString QtPrompts::saveFile(const FileRequest& r) {
  return QFileDialog::getSaveFileName(parentWindow(), r.caption, startPath(r), qtFileFilter(r.filter));
}

QString QtPrompts::chooseDirectory(const QString& caption, const QString& directory) {
  return QFileDialog::getExistingDirectory(parentWindow(), caption, startDir(directory));
}

namespace {

// Qt's font dialog shown inside the prompt. On its own it closes itself on Enter and Escape (and on Enter
// in its lists), which would leave the prompt empty of lists with OK still there; here every way it would
// close answers the prompt instead, so Enter accepts and Escape cancels wherever the keys are.
class EmbeddedFontDialog : public QFontDialog {
 public:
  EmbeddedFontDialog(const QFont& font, QDialog& prompt) : QFontDialog(font, &prompt), prompt_(prompt) {
    setOptions(QFontDialog::NoButtons);
    setWindowFlags(Qt::Widget);
  }
  void done(int result) override { prompt_.done(result); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool plain = !e->modifiers() || (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter);
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      prompt_.accept();
      return;
    }
    QFontDialog::keyPressEvent(e);
  }

 private:
  QDialog& prompt_;
};

}  // namespace

// The font dialog of the platform chose the colour with the face, size and style; Qt's has no colour, so
// a colour button sits beside it.
bool QtPrompts::chooseFont(QFont& font, QColor& colour, const QString& caption) {
  QDialog dialog(parentWindow());
  dialog.setWindowTitle(caption);
  // The dialog shows the family this system draws the font in (its own, or the one it substitutes for a
  // family it lacks), and finds the style to preselect by its name; a font given by weight and slant alone
  // would open on whichever style comes first in a family whose regular style has another name ("Book").
  QFont shown = font;
  const QFontInfo drawn(font);
  shown.setFamily(drawn.family());
  if (shown.styleName().isEmpty()) shown.setStyleName(drawn.styleName());
  auto* fonts = new EmbeddedFontDialog(shown, dialog);
  auto* colourButton = new QPushButton(QStringLiteral("&Colour..."), &dialog);
  QColor chosenColour = colour;
  auto showColour = [&] {
    colourButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(chosenColour.name()));
  };
  showColour();
  QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
    const QColor c = QColorDialog::getColor(chosenColour, &dialog, QStringLiteral("Select Color"));
    if (c.isValid()) chosenColour = c;
    showColour();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // No button takes Enter by taking the focus: Enter is OK wherever the keys are.
  for (QPushButton* b : {colourButton, buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel)})
    b->setAutoDefault(false);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(colourButton);
  row->addStretch();
  row->addWidget(buttons);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(fonts);
  column->addLayout(row);
  fonts->show();
  // A family this system lacks is shown as its substitute; unless the user picks another family, the
  // family asked for is the one kept, so a design's "Arial" stays "Arial" on every installation. No family
  // asked for has nothing to keep: the family shown is the one given back.
  const QString askedFamily = font.family();
  const QString shownFamily = fonts->currentFont().family();
  if (dialog.exec() != QDialog::Accepted) return false;
  font = fonts->currentFont();
  if (!askedFamily.trimmed().isEmpty() && font.family() == shownFamily) font.setFamily(askedFamily);
  font.setFamily(fontFamily(font.family()));
  colour = chosenColour;
  return true;
}

bool QtPrompts::chooseColour(QColor& colour) {
  const QColor c = QColorDialog::getColor(colour, parentWindow(), QStringLiteral("Select Color"));
  if (!c.isValid()) return false;
  colour = c;
  return true;
}

bool QtPrompts::printerSetup(QPrinter& printer) {
  QPrintDialog dialog(&printer, parentWindow());
  return dialog.exec() == QDialog::Accepted;
}

void QtPrompts::halt(const QString& text, int exitCode) {
  if (!text.isEmpty()) QMessageBox::critical(parentWindow(), QStringLiteral("Halt"), text);
  std::exit(exitCode);
}

QString fontFamily(const QString& face) {
  static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
  return QString(face).remove(foundry);
}

Prompts& prompts() { return *current(); }

std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> p) {
  std::swap(current(), p);
  return p;
}

void halt(const QString& text, int exitCode) {
  prompts().halt(text, exitCode);
  std::abort();  // a service that returns from halt must not let the caller carry on
}

int messageBox(const QString& caption, const QString& text, Icon icon, int buttons, int defaultButton) {
  return prompts().message(Message{caption, text, icon, buttons, defaultButton});
}

}  // namespace rt
