#pragma once
// The category form: RequestCode 1 adds a category under the next number (pre-added at open), 2 changes
// its name (songs and albums keep their number), 3 deletes it unless albums or songs use it.
#include "foundation/RecordForm.h"

namespace tvp {

FormDefinition UpdateCategoriesDefinition();
int UpdateCategories();

}  // namespace tvp
