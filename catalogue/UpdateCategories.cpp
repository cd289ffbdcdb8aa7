/*
 * Describes the category form as data for the generic RecordForm, then builds a one-entry window
 * around it; no derived form class is needed.
 */
#include "catalogue/UpdateCategories.h"

#include <QLineEdit>

#include "foundation/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"

namespace tvp {

FormDefinition UpdateCategoriesDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdateCategories");
  d.table = &Categories;
  d.insertCaption = QStringLiteral("Add Category");
  d.changeCaption = QStringLiteral("Change Category");
  d.identifierKey = QStringLiteral("CAT:KeyCategoryID");
  // Ties the numbering to kLastCategoryID, while identifierKey names the key that holds the
  // number.
  d.numbering.last = kLastCategoryID;
  // Both the number and the name are declared unique, so neither may be shared by two categories.
  d.uniqueKeys = {{QStringLiteral("CAT:KeyCategoryID"), {}}, {QStringLiteral("CAT:KeyCategory"), {}}};
  d.recallKey = rt::key::CtrlBackquote;
  d.controls = {{QStringLiteral("CAT:Category"), QStringLiteral("CAT:Category"), QStringLiteral("@s30"), {}}};
  return d;
}

int UpdateCategories() {
  RecordFormWindow w(QStringLiteral("UpdateCategories"),
                     [](int request) { return std::make_unique<RecordForm>(UpdateCategoriesDefinition(), request); });
  w.setWindowTitle(QStringLiteral("Update Categories"));
  w.setHelpTopic(QStringLiteral("UpdateCategories"));
  w.setDesignSize(193, 56);
  // The entry carries the control name used in the definition; rename both or neither.
  w.prompt(QStringLiteral("&Category:"), w.entry(QStringLiteral("CAT:Category"), 50, 10, 135, 12), 8, 12);
  w.okButton(91, 34, 45, 14);
  w.cancelButton(140, 34, 45, 14);
  return w.runForm();
}

}  // namespace tvp
