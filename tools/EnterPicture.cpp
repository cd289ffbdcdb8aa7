/*
 * Asks for a display picture in a small window and hands back the text, which is blank when
 * cancelled and otherwise begins with "@", since the OK button closes the window only once
 * acceptEntry() has passed the entry.
 */
#include "tools/EnterPicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

EnterPictureWindow::EnterPictureWindow(const QString& picture) : Window(QStringLiteral("EnterPicture")) {
  setWindowTitle(QStringLiteral("Enter Picture..."));
  setFixedDesignSize(160, 46);
  place(new QLabel(QStringLiteral("Picture:"), this), 6, 8, 0, 10);
  entry_ = new QLineEdit(rt::cut(picture, 30), this);
  entry_->setObjectName(QStringLiteral("Picture"));
  rt::limitWidth(entry_, 30);
  place(entry_, 40, 6, 114, 12);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  place(ok, 60, 26, 45, 14);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  // Without auto-default on this button, Enter still goes to OK while Cancel has the focus.
  cancel->setAutoDefault(false);
  place(cancel, 109, 26, 45, 14);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (!acceptEntry()) return;
    setResponse(rt::ResponseCompleted);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString EnterPictureWindow::picture() const { return entry_->text(); }

bool EnterPictureWindow::acceptEntry() {
  if (entry_->text().startsWith(QLatin1Char('@'))) return true;
  rt::messageBox(QStringLiteral("Invalid Picture!"), QStringLiteral("Pictures must begin with \"@\""),
                 rt::Icon::Information);
  entry_->setFocus();
  return false;
}

QString EnterPicture(const QString& picture) {
  EnterPictureWindow w(picture);
  // An accepted entry holds at least the "@", so a blank result can only mean that the window
  // ended without OK.
  return w.run(rt::Invocation::Called) == rt::ResponseCompleted ? w.picture() : QString();
}

}  // namespace tvp
