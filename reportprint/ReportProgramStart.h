#pragma once
// The whole life of the report printing program: the table dictionary, the registration of its nine
// tables with the upgrade library (once per process), the designer's file names, the query wizard's
// saved-query file and texts, then the frame until it closes, then the dictionary's end.
namespace rp {

void ReportProgramStart();

// The registration alone (once per process); start-up runs it.
void RegisterReportTables();

}  // namespace rp
