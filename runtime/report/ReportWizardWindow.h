#pragma once
// The report wizard's dialog: the columns the report offers on the left, the chosen ones on the right in
// the order they print with their widths, the order of the records and the closing count below.
// Widgets: "Available" (list), "Chosen" (list of columns with their widths), "Add", "Remove", "Up", "Down",
// "Width", "Order", "CountRecords", "OK", "Cancel".
#include <QDialog>

#include "runtime/report/ReportWizard.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace rt::report {

class ReportWizardWindow : public QDialog {
  Q_OBJECT
 public:
  ReportWizardWindow(const QString& wizardName, const std::vector<ReportWizardItem>& items,
                     const ReportOrderQueue& orders, const ReportWizardChoice& start, QWidget* parent);
  const ReportWizardChoice& choice() const { return choice_; }

  // Tells the user that the choice could not be kept for the next run.
  static void tellNotKept(const QString& reason);

 private:
  void refresh(int current);
  void addSelected();
  void removeSelected();
  void moveSelected(int by);
  void selectionChanged();
  void accept() override;
  const ReportWizardItem* item(const QString& name) const;

  const std::vector<ReportWizardItem>& items_;
  ReportWizardChoice choice_;
  QListWidget* available_;
  QTreeWidget* chosen_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QSpinBox* width_;
  QComboBox* order_;
  QCheckBox* count_;
};

}  // namespace rt::report
