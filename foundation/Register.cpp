/*
 * Registers four window procedures with rt::Procedures, each under a text spelled like its
 * function; the text is a separate literal, so renaming a function leaves it unchanged.
 */
#include "foundation/Register.h"

#include "foundation/AboutWindow.h"
#include "foundation/Preferences.h"
#include "foundation/SetupWizard.h"
#include "foundation/SplashWindow.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerFoundationProcedures() {
  rt::Procedures::add(QStringLiteral("SetupWizard"), SetupWizard);
  rt::Procedures::add(QStringLiteral("Preferences"), Preferences);
  rt::Procedures::add(QStringLiteral("AboutWindow"), AboutWindow);
  rt::Procedures::add(QStringLiteral("SplashWindow"), SplashWindow);
}

}  // namespace tvp
