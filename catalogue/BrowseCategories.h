#pragma once
// The category list, which is also the category picker: called with RequestCode 4 it shows Select and
// returns ResponseCode 1 with the chosen category in the Categories buffer (2 when closed).
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition BrowseCategoriesDefinition();
int BrowseCategories(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
