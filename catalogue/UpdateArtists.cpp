/*
 * Pairs a form definition for the Artists table with a small window: the definition sets the key
 * checked for duplicates and the control, and UpdateArtists() places an entry of the same name and
 * runs the form.
 */
#include "catalogue/UpdateArtists.h"

#include <QLineEdit>
#include <QTabWidget>

#include "foundation/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"

namespace tvp {

FormDefinition UpdateArtistsDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdateArtists");
  d.table = &Artists;
  d.insertCaption = QStringLiteral("Add Artist");
  d.changeCaption = QStringLiteral("Change Artist");
  // The unique key and the edited control both concern the artist name.
  d.uniqueKeys = {{QStringLiteral("ART:K_Artist"), QStringLiteral("Artists")}};
  d.recallKey = rt::key::CtrlApostrophe;
  d.controls = {{QStringLiteral("ART:Artist"), QStringLiteral("ART:Artist"), QStringLiteral("@s50"), {}}};
  return d;
}

// Fills the new artist from the shared album buffer, so a caller sets that buffer before asking
// for an add.
void UpdateArtistsForm::prepareInsert() { ART().Artist = ALB().Artist.text(); }

int UpdateArtists() {
  RecordFormWindow w(QStringLiteral("UpdateArtists"), [](int request) {
    return std::make_unique<UpdateArtistsForm>(UpdateArtistsDefinition(), request);
  });
  w.setWindowTitle(QStringLiteral("Update the Artists File"));
  w.setHelpTopic(QStringLiteral("UpdateArtists"));
  w.setDesignSize(273, 56);
  auto* sheet = new QTabWidget(&w);
  sheet->setObjectName(QStringLiteral("Sheet"));
  auto* general = new QWidget(sheet);
  sheet->addTab(general, QStringLiteral("General"));
  w.place(sheet, 4, 4, 265, 30);
  // The name ties this entry to the definition's control, so both must change together.
  w.prompt(QStringLiteral("&Artist:"), w.entry(QStringLiteral("ART:Artist"), 40, 4, 215, 12, general), 6, 6);
  w.okButton(126, 38, 45, 14);
  w.cancelButton(175, 38, 45, 14);
  w.helpButton(224, 38, 45, 14);
  return w.runForm();
}

}  // namespace tvp
