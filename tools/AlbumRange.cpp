#include "tools/AlbumRange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/FileNumberRange.h"
#include "foundation/CatalogueNames.h"
#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const rt::NameScope& rangeNames() {
  static rt::Bindings names = [] {
    rt::Bindings b(&CatalogueNames());
    b.bindVariable(QStringLiteral("StartingFileNumber"), StartingFileNumber());
    b.bindVariable(QStringLiteral("EndingFileNumber"), EndingFileNumber());
    return b;
  }();
  return names;
}

}  // namespace

ProgressProcess::Settings AlbumRangeSettings(const QString& procedure, rt::Table& albums, const QString& message,
                                             std::vector<rt::Table*> tables) {
  BindTable(albums);
  ProgressProcess::Settings s(procedure, albums, AlbumRecord::KeyFileNumber, message, ProgressProcess::Progress::Records,
                              std::move(tables), {});
  s.assumedTotal = 1000;
  const QString field = albums.prefix() + QStringLiteral(":FileNumber");
  s.filter = QStringLiteral("UPPER(%1) >= UPPER(StartingFileNumber) AND UPPER(%1) <= UPPER(EndingFileNumber)").arg(field);
  s.names = &rangeNames();
  // Albums without file number stand outside the file-number key, yet a blank start takes them in.
  s.emptyFirst = rt::isBlank(StartingFileNumber());
  return s;
}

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
  e->setMaxLength(30);
  e->setStatusTip(rt::clip(prompt.mid(1).chopped(1)));
  label->setBuddy(e);
  window.place(e, 84, y, 110, 12);
  QObject::connect(e, &QLineEdit::textChanged, &window, [global](const QString& text) { global() = text; });
  auto* lookup = new QPushButton(QStringLiteral("..."), &window);
  lookup->setObjectName(QStringLiteral("Lookup") + name);
  lookup->setAutoDefault(false);
  window.place(lookup, 196, y, 14, 12);
  QObject::connect(lookup, &QPushButton::clicked, &window, [e] {
    rt::RequestCode() = rt::RequestSelect;
    rt::Procedures::call(QStringLiteral("SelectAlbum"));
    if (rt::ResponseCode() == rt::ResponseCompleted) e->setText(rt::cut(ALB().FileNumber.text(), 20));
  });
  return e;
}

}  // namespace tvp
