/*
 * Registers the report printing procedures before the report program starts, and exits with 0 once
 * it returns.
 */
#include "reportprint/Register.h"
#include "reportprint/ReportProgramStart.h"
#include "runtime/devices/ProgramHeap.h"
#include "runtime/ui/Application.h"

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  rt::Application app(argc, argv);
  rp::registerReportPrintProcedures();
  rp::ReportProgramStart();
  return 0;
}
