#include "reports/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerReportsProcedures() {}

}  // namespace tvp
