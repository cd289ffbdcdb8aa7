#pragma once
// UpdateTVPTips, the procedure of the tip table: the tip of the day (foundation/UpdateTVPTips.h) for a
// change request outside tip authoring (DbgMode off); the tip editor for every other request.
//
// The editor is the record form of the tip table in the tip-of-the-day window, OK shown, Back and Next
// hidden, the tip editable. RequestCode 1 adds a tip under the next number (pre-added, emptied, at open),
// 2 changes the tip in the TIP() buffer, 3 deletes it without a window; the other tips keep their numbers.
// Close stores the settings as the viewer's does and ends the form as cancelled.
//
//   rt::RequestCode() = rt::RequestInsert;
//   tvp::UpdateTVPTips();          // ResponseCode 1 when a tip was written or deleted, 2 otherwise
#include "runtime/ui/Procedure.h"

namespace tvp {

void UpdateTVPTips(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
