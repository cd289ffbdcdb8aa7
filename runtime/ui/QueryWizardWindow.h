#pragma once
// The query wizard's windows: the wizard with its saved-query page and its current-query page, the element
// editor, the manual entry and the description of a saved query. TC_QWIZARD (QueryWizard.h) runs them.
#include <QDialog>

#include "runtime/ui/QueryWizard.h"
#include "runtime/ui/WizardFrame.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rt {

// One element: field, operator and right side. Its widgets: "Field", "Operation", "ConstantValue",
// "Expression", "AnotherField" (radio buttons), "Value", "Choice", "ExpressionText", "OtherField",
// "AbsoluteValues", "CaseSensitive", "OK", "Cancel".
class QueryElementWindow : public QDialog {
  Q_OBJECT
 public:
  QueryElementWindow(const QueryFieldsQueue& fields, const QString& caption, QWidget* parent);
  void setElement(const QueryCondition& c);
  QueryCondition condition() const;

 private:
  const QueryField& field() const;
  void fieldChanged();
  void rightChanged();
  // The right side the user chose, by its key or a click: its entry takes what is typed next.
  void chooseRight(int kind);
  QWidget* editorOf(int kind) const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void accept() override;

  const QueryFieldsQueue& fields_;
  QComboBox* field_;
  QComboBox* operation_;
  QButtonGroup* right_;
  QLineEdit* value_;
  QComboBox* choice_;
  QLineEdit* expression_;
  QComboBox* otherField_;
  QCheckBox* absolute_;
  QCheckBox* caseSensitive_;
};

// The wizard. Saved-query page (step 1, passed over where no saved queries are kept): list "Queries",
// buttons "New", "EditQuery", "RemoveQuery", "SelectQuery", "Close". Current-query page (step 2): list
// "CurrentQuery", buttons "And", "Or", "ChangeElement", "DeleteElement", "Manual", "Back", "Finish", "Cancel".
class QueryWizardWindow : public QDialog {
  Q_OBJECT
 public:
  QueryWizardWindow(QueryFieldsQueue& fields, const QString& queryId, const QString& filter, bool startAtSavedQueries,
                    QWidget* parent);
  // The query the user finished with.
  QString filter() const { return result_; }

 private:
  void listSaved();
  void refreshCurrent();
  void addElement(bool orElement);
  void changeElement();
  void deleteElement();
  void manualEntry();
  void finish();
  void editSaved();
  void removeSaved();
  void selectSaved();
  std::optional<SavedQuery> selectedSaved();
  bool offerToSave();
  bool savedQueriesKept() const;

  QueryFieldsQueue& fields_;
  QString queryId_;
  QueryDraft draft_;
  QueryDraft original_;     // the draft as opened or loaded; a changed draft is offered for saving
  QString loadedName_;      // the saved query being edited
  QString result_;
  WizardSteps steps_;
  WizardFrame* frame_;
  QListWidget* saved_;
  QListWidget* current_;
  QPushButton* change_;
  QPushButton* delete_;
};

}  // namespace rt
