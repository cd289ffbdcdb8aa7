/*
 * Asks for a field, a text to find and its replacement, and hands them back through reference
 * parameters. GetReplaceCommand makes a ReplaceWindow on the stack, runs it and, only after OK,
 * reads the three entries through its accessors. Both texts are given an end marker before they
 * are cut to the caller's widths.
 */
#include "foundation/GetReplaceCommand.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kProcedure = QStringLiteral("GetReplaceCommand");
constexpr int kEntryCharacters = 19;

class ReplaceWindow : public rt::Window {
 public:
  ReplaceWindow() : rt::Window(kProcedure) {
    setWindowTitle(QStringLiteral("Replace..."));
    setFixedDesignSize(152, 76);

    within_ = new QComboBox(this);
    within_->setObjectName(QStringLiteral("Within"));
    within_->addItems({QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("File Number")});
    // No field is chosen at first, and OK does not insist on one: chosenField then gives an empty
    // string and the call still returns 1.
    within_->setCurrentIndex(-1);
    find_ = entry(QStringLiteral("Replace"));
    with_ = entry(QStringLiteral("With"));

    prompt(QStringLiteral("&Within:"), within_, 6);
    place(within_, 44, 4, 100, 12);
    prompt(QStringLiteral("&Replace:"), find_, 23);
    place(find_, 44, 21, 100, 12);
    prompt(QStringLiteral("Wi&th:"), with_, 40);
    place(with_, 44, 38, 100, 12);

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    place(ok, 44, 56, 48, 14);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    place(cancel, 96, 56, 48, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    keepPosition();
  }

  QString chosenField() const { return within_->currentIndex() < 0 ? QString() : within_->currentText(); }
  QString findText() const { return find_->text(); }
  QString replacementText() const { return with_->text(); }

 protected:
  void showEvent(QShowEvent* event) override {
    rt::Window::showEvent(event);
    // A show event can come again, after the window was hidden for instance; only the first sets
    // the focus, so later ones leave it where the user had it.
    if (shown_) return;
    shown_ = true;
    within_->setFocus();
  }

 private:
  QLineEdit* entry(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    rt::limitWidth(e, kEntryCharacters);
    return e;
  }
  void prompt(const QString& text, QWidget* buddy, int y) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    place(label, 6, y, 0, 10);
  }

  QComboBox* within_;
  QLineEdit* find_;
  QLineEdit* with_;
  bool shown_ = false;
};

}  // namespace

int GetReplaceCommand(int fieldWidth, QString& field, int findWidth, QString& find, QString& replacement,
                      int replacementWidth) {
  ReplaceWindow window;
  window.run(rt::Invocation::Called);
  if (window.result() != QDialog::Accepted) return 0;
  field = rt::cut(window.chosenField(), fieldWidth);
  // The marker goes on before the cut: typing ab and a blank gives "ab |", four characters, and an
  // empty entry gives just "|". A width therefore has to count the marker as well.
  find = rt::cut(window.findText() + ReplaceEndMarker, findWidth);
  replacement = rt::cut(window.replacementText() + ReplaceEndMarker, replacementWidth);
  return 1;
}

}  // namespace tvp
