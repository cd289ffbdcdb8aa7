#include "labels/Register.h"

#include "labels/UpdateFonts.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerLabelsProcedures() {
  rt::Procedures::add(QStringLiteral("UpdateFonts"), [](rt::Invocation) { UpdateFonts(); });
  rt::Procedures::add(QStringLiteral("UpdateFontFreeform"), [](rt::Invocation) { UpdateFontFreeform(); });
}

}  // namespace tvp
