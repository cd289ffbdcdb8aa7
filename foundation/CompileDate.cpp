/*
 * Builds a fixed-size window from a local table of rows: the constructor turns each value into
 * text through its picture, stacks prompt and read-only entry in pairs, and adds the closing
 * button after the last row.
 */
#include "foundation/CompileDate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/Main.h"
#include "runtime/values/Picture.h"

namespace tvp {
namespace {

const QString Section = QStringLiteral("CompileDate");

}  // namespace

CompileDateWindow::CompileDateWindow() : Window(Section) {
  setWindowTitle(QStringLiteral("Compile Information"));
  setFixedDesignSize(141, 113);
  const rt::CompileInfo& info = procedure().storedCompileInfo();
  // The dates keep their own picture whatever date format the user chose.
  const struct {
    const char* prompt;
    const char* name;
    // Texts, dates, times and the flag share one value type, so a single loop serves them all and
    // the picture alone decides how each is written.
    rt::Value value;
    const char* picture;
  } rows[] = {
      {"Version", "Version", VersionText, "@s40"},
      {"Application", "Application", info.application, "@s8"},
      {"Creation Date:", "CreationDate", info.creationDate, "@d17-"},
      {"Creation Time:", "CreationTime", info.creationTime, "@t3"},
      {"Change Date:", "ChangeDate", info.changeDate, "@d17-"},
      {"Change Time:", "ChangeTime", info.changeTime, "@t3"},
      {"32-bit", "Flag", qint64(info.flag), "@n3"},
  };
  int y = 6;
  for (const auto& row : rows) {
    place(new QLabel(QString::fromLatin1(row.prompt), this), 6, y + 2, 0, 10);
    auto* entry = new QLineEdit(rt::formatPicture(row.value, QString::fromLatin1(row.picture)), this);
    entry->setObjectName(QString::fromLatin1(row.name));
    entry->setReadOnly(true);
    // With x 58 and width 77 the entry ends at 135, leaving 6 of the 141 units free, as much as
    // stands left of the prompt.
    place(entry, 58, y, 77, 12);
    y += 14;
  }
  auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
  close->setObjectName(QStringLiteral("Close"));
  place(close, 48, y + 2, 45, 14);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  keepPosition(Section);
}

void CompileDate(rt::Invocation how) { rt::openWindow<CompileDateWindow>(how); }

}  // namespace tvp
