/*
 * Keeps the range and page style as process-wide texts and builds the two entry rows that edit the
 * range. A row starts with the text left from before and writes each change straight back, so
 * there is no separate step for saving. The look-up button goes the same way, by setting the
 * entry's text.
 */
#include "catalogue/FileNumberRange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/Tables.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/values/Text.h"

namespace tvp {

QString& StartingFileNumber() {
  static QString value;
  return value;
}

QString& EndingFileNumber() {
  static QString value;
  return value;
}

QString& BinderPageStyle() {
  static QString value;
  return value;
}

// The ending row sits 16 units below the starting one.
AlbumRangeEntries::AlbumRangeEntries(rt::Window& window, int y)
    : starting_(entry(window, QStringLiteral("StartingFileNumber"), QStringLiteral("&Starting File Number:"),
                      StartingFileNumber, y)),
      ending_(entry(window, QStringLiteral("EndingFileNumber"), QStringLiteral("&Ending File Number:"),
                    EndingFileNumber, y + 16)) {}

QLineEdit* AlbumRangeEntries::entry(rt::Window& window, const QString& name, const QString& prompt,
                                    QString& (*global)(), int y) {
  auto* label = new QLabel(prompt, &window);
  window.place(label, 8, y + 2, 0, 10);
  auto* e = new QLineEdit(global(), &window);
  e->setObjectName(name);
  rt::limitWidth(e, 30);
  // Drops the ampersand and the colon: "&Starting File Number:" gives the tip "Starting File
  // Number".
  e->setStatusTip(rt::clip(prompt.mid(1).chopped(1)));
  label->setBuddy(e);
  window.place(e, 84, y, 110, 12);
  // Captures the accessor function, not the text, and is bound to the window, so the connection
  // ends with it.
  QObject::connect(e, &QLineEdit::textChanged, &window, [global](const QString& text) { global() = text; });
  auto* lookup = new QPushButton(QStringLiteral("..."), &window);
  lookup->setObjectName(QStringLiteral("Lookup") + name);
  // Keeps Enter in a dialog from pressing the look-up button.
  lookup->setAutoDefault(false);
  window.place(lookup, 196, y, 14, 12);
  QObject::connect(lookup, &QPushButton::clicked, &window, [e] {
    // The request must be set before the call and the response read after it. On any other
    // response the entry stays as it was; otherwise setText fires textChanged, which also updates
    // the shared text.
    rt::RequestCode() = rt::RequestSelect;
    rt::Procedures::call(QStringLiteral("SelectAlbum"));
    if (rt::ResponseCode() == rt::ResponseCompleted) e->setText(rt::cut(ALB().FileNumber.text(), 20));
  });
  return e;
}

}  // namespace tvp
