#pragma once
// The export and import windows over a design exchange file.
//
// Widgets: "FileName", "SelectFile" (export), "ReportTypes", "Designs", "DesignName" (export) or
// "NewDesignName" (import), "TagUntag", "UntagAll", "NewFile", "Append" (export), "Import" (import),
// "Progress", "RecordCount", "Close", "Help".
#include "runtime/ui/Procedure.h"

namespace bandlay {

// Called from the designer window; the response is 1 after Close, 2 otherwise.
int ExportDesignsWindow();
// Asks for the exchange file first: none picked ends at once with response 2.
int ImportDesignsWindow();

// Registers the windows the designer window starts or calls by name.
void RegisterDesignerProcedures();

}  // namespace bandlay
