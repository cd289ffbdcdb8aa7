/*
 * Sets up process-wide state and then hands control to Main(), which blocks, so anything the frame
 * relies on must be set before that call.
 */
#include "foundation/ProgramStart.h"

#include "foundation/Main.h"
#include "foundation/SetQueryWizardTexts.h"
#include "foundation/Tables.h"
#include "runtime/report/ReportWizard.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/QueryWizard.h"

namespace tvp {

void ProgramStart() {
  rt::Help::setFile(QStringLiteral("TVP.HLP"));
  RegisterTables();
  rt::TCQW_FileName() = QStringLiteral("TPVQUERY");
  SetQueryWizardTexts();
  rt::report::REPWIZINIT(QStringLiteral("RptWiz.tps"));
  Main();
}

}  // namespace tvp
