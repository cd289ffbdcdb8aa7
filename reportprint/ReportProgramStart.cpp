/*
 * Runs the program from start to end: it sets up what the windows rely on, hands control to Main()
 * and takes the dictionary down afterwards. The dictionary has to exist first, because Files() and
 * Relations() look their managers up in it.
 */
#include "reportprint/ReportProgramStart.h"

#include "designer/Bandlay.h"
#include "foundation/DamagedRecords.h"
#include "foundation/SetQueryWizardTexts.h"
#include "foundation/Tables.h"
#include "reportprint/DesignerNames.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/Main.h"
#include "reportprint/TableDictionary.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/QueryWizard.h"

namespace rp {

void RegisterReportTables() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so a later call returns at once and the drivers and tables are not
  // registered a second time.
  registered = true;
  tvp::TellDamagedRecords();
  rt::ds_AddDriver(QStringLiteral("Tps"));
  rt::ds_IgnoreDriver(QStringLiteral("AllFiles"), 1);
  using namespace tvp;
  for (rt::Table* t : {&Album, &Categories, &Media, &Tunavist, &PlaylistDetails, &PlaylistMaster, &R_Design,
                       &R_StdDes, &R_Types})
    rt::ds_UsingFile(*t, t->prefix(), t->label(), t->version());
}

void ReportProgramStart() {
  rt::Help::setFile(QStringLiteral("rd4tvp.hlp"));
  DictionaryStart();
  RegisterReportTables();
  NameDesignerTables();
  // The shipped report types go in before the frame holds the report-type table open.
  bandlay::ProvideReportTypes();
  rt::TCQW_FileName() = QStringLiteral("tvpquery.tps");
  tvp::SetQueryWizardTexts();
  Main();
  DictionaryEnd();
}

}  // namespace rp
