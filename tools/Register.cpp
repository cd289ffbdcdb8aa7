#include "tools/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerToolsProcedures() {}

}  // namespace tvp
