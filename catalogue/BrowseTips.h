#pragma once
// The list of tips for tip authoring: every tip in number order, a step locator on the number, and Add,
// Change and Delete through the tip form UpdateTVPTips.
//
//   tvp::BrowseTips();      // called on the splash window's thread; returns when the list has closed
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition BrowseTipsList();

void BrowseTips(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
