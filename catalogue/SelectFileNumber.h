#pragma once
// The song picker: called with RequestCode 4, it returns ResponseCode 1 with the chosen song in the song
// buffer and its category in the Categories buffer, or 2 with the song that was selected when it closed.
// Called otherwise it only browses.
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition SelectFileNumberDefinition();
int SelectFileNumber(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
