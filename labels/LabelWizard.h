#pragma once
// The label wizard: adds a label whose texts come from an album or a file number, page by page.
//
// Called with RequestCode insert (the label list's Wizard button) nothing is filled until the user picks
// an album or a file number. Called or started with any other request (an album list's "Create Label...",
// the frame's menu) the texts are filled at once from the album in the album buffer, when there is one.
// ResponseCode ends completed when Finish stored the label.
#include "runtime/ui/Procedure.h"

namespace tvp {

void LabelWizard(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
