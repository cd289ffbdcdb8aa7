#include "catalogue/Register.h"

#include "catalogue/CreateArtistDatabase.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerCatalogueProcedures() {
  rt::Procedures::add(QStringLiteral("CreateArtistDatabase"), [](rt::Invocation) { CreateArtistDatabase(); });
}

}  // namespace tvp
