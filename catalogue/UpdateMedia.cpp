/*
 * Runs the media format form on a plain RecordForm: the definition supplies table, captions,
 * unique key and control, and the window supplies the layout.
 */
#include "catalogue/UpdateMedia.h"

#include <QLineEdit>

#include "foundation/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"

namespace tvp {

FormDefinition UpdateMediaDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdateMedia");
  d.table = &Media;
  d.insertCaption = QStringLiteral("Adding Media Format");
  d.changeCaption = QStringLiteral("Changing Media Format");
  // The name itself is the unique key, as this definition declares no identifier key or numbering.
  d.uniqueKeys = {{QStringLiteral("MED:KeyMedia"), {}}};
  d.recallKey = rt::key::CtrlApostrophe;
  d.controls = {{QStringLiteral("MED:Media"), QStringLiteral("MED:Media"), QStringLiteral("@s20"), {}}};
  return d;
}

int UpdateMedia() {
  RecordFormWindow w(QStringLiteral("UpdateMedia"),
                     [](int request) { return std::make_unique<RecordForm>(UpdateMediaDefinition(), request); });
  w.setWindowTitle(QStringLiteral("Update Media Format"));
  w.setHelpTopic(QStringLiteral("UpdateMedia"));
  w.setDesignSize(159, 50);
  // The entry's name must stay equal to the control name in UpdateMediaDefinition().
  w.prompt(QStringLiteral("&Media:"), w.entry(QStringLiteral("MED:Media"), 40, 8, 111, 12), 8, 10);
  w.okButton(57, 30, 45, 14);
  w.cancelButton(106, 30, 45, 14);
  return w.runForm();
}

}  // namespace tvp
