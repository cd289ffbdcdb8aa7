#include "labels/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerLabelsProcedures() {}

}  // namespace tvp
