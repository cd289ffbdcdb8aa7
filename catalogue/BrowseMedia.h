#pragma once
// The media formats list, which is also the media picker: called with RequestCode 4 it shows Select and
// returns ResponseCode 1 with the chosen medium in the Media buffer (2 when closed).
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition BrowseMediaDefinition();
int BrowseMedia(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
