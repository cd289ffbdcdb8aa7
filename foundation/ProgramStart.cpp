#include "foundation/ProgramStart.h"

#include "foundation/Main.h"
#include "foundation/SetQueryWizardTexts.h"
#include "foundation/Tables.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/QueryWizardTexts.h"

namespace tvp {

void ProgramStart() {
  rt::Help::setFile(QStringLiteral("TVP.HLP"));
  RegisterTables();
  rt::QueryWizardTexts::setFileName(QStringLiteral("TPVQUERY"));
  SetQueryWizardTexts();
  Main();
}

}  // namespace tvp
