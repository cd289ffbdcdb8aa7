#pragma once
// The media format form: RequestCode 1 adds a medium at OK, 2 renames it (the songs of the old name take
// the new one), 3 deletes it unless songs use it.
#include "foundation/RecordForm.h"

namespace tvp {

FormDefinition UpdateMediaDefinition();
int UpdateMedia();

}  // namespace tvp
