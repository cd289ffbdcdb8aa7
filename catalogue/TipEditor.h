#pragma once
// The tip editor: the record form of the tip table, in the tip-of-the-day window with OK shown and Back
// and Next hidden. RequestCode 1 adds a tip under the next number (pre-added, emptied, at open), 2 changes
// the tip in the TIP() buffer, 3 deletes it; the other tips keep their numbers.
//
// OpenTips is the procedure registered as "UpdateTVPTips": a change request outside tip authoring
// (DbgMode off) shows the tip of the day; every other request goes to the editor.
//
//   rt::RequestCode() = rt::RequestInsert;
//   rt::Procedures::call("UpdateTVPTips");   // the editor; ResponseCode 1 when a tip was written
#include "catalogue/RecordForm.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

FormDefinition TipEditorDefinition();
int EditTip();
void OpenTips(rt::Invocation how);

}  // namespace tvp
