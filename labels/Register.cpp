#include "labels/Register.h"

#include "labels/BrowseLabels.h"
#include "labels/UpdateFonts.h"
#include "labels/UpdateLabels.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerLabelsProcedures() {
  rt::Procedures::add(QStringLiteral("BrowseLabels"), [](rt::Invocation how) { rt::openWindow<BrowseLabelsWindow>(how); });
  rt::Procedures::add(QStringLiteral("UpdateLabels"), [](rt::Invocation) { UpdateLabels(); });
  rt::Procedures::add(QStringLiteral("UpdateFonts"), [](rt::Invocation) { UpdateFonts(); });
  rt::Procedures::add(QStringLiteral("UpdateFontFreeform"), [](rt::Invocation) { UpdateFontFreeform(); });
}

}  // namespace tvp
