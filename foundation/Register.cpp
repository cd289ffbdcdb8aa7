#include "foundation/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerFoundationProcedures() {}

}  // namespace tvp
