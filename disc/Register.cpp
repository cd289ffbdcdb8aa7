#include "disc/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerDiscProcedures() {}

}  // namespace tvp
