#pragma once
// Registers the report printing program's procedures by name, for its frame and for each other.
namespace rp {

void registerReportPrintProcedures();

}  // namespace rp
