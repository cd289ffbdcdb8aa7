#pragma once
// Every procedure of the main program, registered by name for the frame and for each other. The window
// opening test registers exactly what the program does through this.
#include "catalogue/Register.h"
#include "disc/Register.h"
#include "foundation/Register.h"
#include "labels/Register.h"
#include "reports/Register.h"
#include "tools/Register.h"

namespace tvpi {

inline void registerProcedures() {
  tvp::registerFoundationProcedures();
  tvp::registerCatalogueProcedures();
  tvp::registerDiscProcedures();
  tvp::registerReportsProcedures();
  tvp::registerLabelsProcedures();
  tvp::registerToolsProcedures();
}

}  // namespace tvpi
