#include "disc/Register.h"

#include "disc/FetchCDDBEntry.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerDiscProcedures() {
  // The album form's CDDB action calls it on the form's thread.
  rt::Procedures::add(QStringLiteral("FetchCDDBEntry"), [](rt::Invocation) { FetchCDDBEntry(); });
}

}  // namespace tvp
