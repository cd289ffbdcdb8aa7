#pragma once
// The artists that entry auto-completion offers, kept by hand: a list with an incremental locator.
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition BrowseArtistsDefinition();
int BrowseArtists(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
