/*
 * Builds the controls that several job windows share: the OK and Cancel pair, and a path entry
 * with its directory button. Each control becomes a child of the window passed in, which therefore
 * owns and deletes it, and the connections end with that window too.
 */
#include "tools/JobWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

void PlaceOkCancel(rt::Window& window, int x, int y, std::function<void()> ok) {
  auto* okButton = new QPushButton(QStringLiteral("&OK"), &window);
  okButton->setObjectName(QStringLiteral("OK"));
  okButton->setDefault(true);
  window.place(okButton, x, y, 45, 14);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
  cancel->setObjectName(QStringLiteral("Cancel"));
  // Otherwise Cancel would take Enter over from OK while it has the focus.
  cancel->setAutoDefault(false);
  window.place(cancel, x + 50, y, 45, 14);
  QObject::connect(okButton, &QPushButton::clicked, &window, std::move(ok));
  QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
}

// Returns the entry so the caller can read the path later; the window still owns it.
QLineEdit* PlaceDirectoryEntry(rt::Window& window, int y, const QString& text) {
  auto* label = new QLabel(QStringLiteral("Path to files:"), &window);
  window.place(label, 8, y + 2, 0, 10);
  auto* path = new QLineEdit(text, &window);
  path->setObjectName(QStringLiteral("Path"));
  path->setMaxLength(255);
  label->setBuddy(path);
  window.place(path, 84, y, 110, 12);
  auto* choose = new QPushButton(QStringLiteral("..."), &window);
  choose->setObjectName(QStringLiteral("ChoosePath"));
  choose->setAutoDefault(false);
  window.place(choose, 196, y, 14, 12);
  // The whole path is kept, up to the entry's 255 characters.
  QObject::connect(choose, &QPushButton::clicked, &window, [path] {
    const QString chosen = rt::prompts().chooseDirectory(QStringLiteral("Choose a File"), path->text());
    // An empty answer leaves the entry as it was.
    if (!chosen.isEmpty()) path->setText(rt::cut(chosen, 255));
  });
  return path;
}

}  // namespace tvp
