/*
 * Puts up a small dialog with a page spin box and returns the page picked, or the page it was
 * given if the dialog ends in any way other than OK.
 */
#include "foundation/JumpToReportPage.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/ReportPreviewSpin.h"

namespace tvp {

int JumpToReportPage(int currentPage, int totalPages) {
  QDialog window(QApplication::activeWindow());
  window.setObjectName(QStringLiteral("JumpToReportPage"));
  window.setWindowTitle(QStringLiteral("Jump to a Report Page"));
  auto* prompt = new QLabel(QStringLiteral("&Page:"), &window);
  // With 0 pages the upper end is still 1, so the range never runs backwards.
  auto* spin = new ReportPreviewSpin(QStringLiteral("Page"), 1, std::max(1, totalPages), &window);
  spin->setToolTip(QStringLiteral("Select a page of the report"));
  spin->setValue(currentPage);
  prompt->setBuddy(spin);
  auto* ok = new QPushButton(QStringLiteral("OK"), &window);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setToolTip(QStringLiteral("Jump to the selected page"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setToolTip(QStringLiteral("Cancel this selection"));
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);

  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(prompt);
  layout->addWidget(spin, 1);
  layout->addWidget(ok);
  layout->addWidget(cancel);
  // The designed size counts only as a minimum; larger fonts or texts widen the dialog to what its
  // layout asks for.
  window.resize(dialogUnits(&window, 181, 26).expandedTo(window.sizeHint()));

  if (window.exec() != QDialog::Accepted) return currentPage;
  // Takes over digits typed into the box but not yet committed, so the value read next is the page
  // the user sees.
  spin->interpretText();
  return spin->value();
}

}  // namespace tvp
