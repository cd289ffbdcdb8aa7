/*
 * Shows a modal dialog with two spin boxes that write straight into the caller's page counts.
 * There is no separate apply step: OK only closes the window, and closing it another way also
 * keeps the changes.
 */
#include "foundation/ChangeReportDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ReportPreviewSpin.h"
#include "foundation/ReportPreviewState.h"

namespace tvp {

void ChangeReportDisplay(int& across, int& down) {
  QDialog window(QApplication::activeWindow());
  window.setObjectName(QStringLiteral("ChangeReportDisplay"));
  window.setWindowTitle(QStringLiteral("Change the Report Display"));
  auto* group = new QGroupBox(QStringLiteral("Pages Displayed"), &window);
  auto* form = new QFormLayout(group);
  auto bind = [&](const QString& name, int& count, int high) {
    auto* spin = new ReportPreviewSpin(name, 1, high, group);
    spin->setValue(count);
    // Connected after setValue, so filling the box does not write to the caller's count; only
    // later changes do.
    QObject::connect(spin, &QSpinBox::valueChanged, &window, [&count](int v) { count = v; });
    form->addRow(name, spin);
  };
  bind(QStringLiteral("Across"), across, ReportPreviewState::kMaxAcross);
  bind(QStringLiteral("Down"), down, ReportPreviewState::kMaxDown);
  auto* ok = new QPushButton(QStringLiteral("OK"), &window);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);

  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(group);
  layout->addWidget(ok, 0, Qt::AlignRight);
  window.resize(dialogUnits(&window, 141, 64).expandedTo(window.sizeHint()));
  window.exec();
  // Text typed but not yet taken as a value is read now, while the boxes and their connections
  // still exist, so it reaches the counts too.
  for (auto* spin : group->findChildren<QSpinBox*>()) spin->interpretText();
}

}  // namespace tvp
