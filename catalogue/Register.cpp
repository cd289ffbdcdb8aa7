#include "catalogue/Register.h"

#include "catalogue/BrowseTips.h"
#include "catalogue/CreateArtistDatabase.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerCatalogueProcedures() {
  rt::Procedures::add(QStringLiteral("CreateArtistDatabase"), [](rt::Invocation) { CreateArtistDatabase(); });
  rt::Procedures::add(QStringLiteral("BrowseTips"), BrowseTips);
}

}  // namespace tvp
