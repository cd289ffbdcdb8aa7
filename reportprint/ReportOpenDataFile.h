#pragma once
// How the report printing program opens a table: the open with recovery of a locked file, creation of a
// missing one, the key rebuild the user agrees to, and the end of the program through the standard
// warnings when none of that helps. The caller reads rt::errorCode() afterwards: 0, or 52 when the table
// was open already, means it is open. The routine keeps no use count.
//
//   rp::ReportOpenDataFile(tvp::Tunavist, 1, 0, 0, 1);   // creation allowed, shared access
#include "runtime/store/Table.h"

namespace rp {

void ReportOpenDataFile(rt::Table& t, int createFlag, int createAlways, int accessMode, int sharedAccess);

}  // namespace rp
