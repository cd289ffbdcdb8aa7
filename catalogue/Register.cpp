#include "catalogue/Register.h"

#include "runtime/ui/Procedure.h"

namespace tvp {

void registerCatalogueProcedures() {}

}  // namespace tvp
