#include "foundation/ProgramStart.h"

#include "foundation/Main.h"
#include "foundation/SetQueryWizardTexts.h"
#include "foundation/Tables.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/QueryWizard.h"

namespace tvp {

void ProgramStart() {
  rt::Help::setFile(QStringLiteral("TVP.HLP"));
  RegisterTables();
  rt::TCQW_FileName() = QStringLiteral("TPVQUERY");
  SetQueryWizardTexts();
  Main();
}

}  // namespace tvp
