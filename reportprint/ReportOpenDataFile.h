#pragma once
// How the report printing program opens a table: the open with recovery of a locked file, creation of a
// missing one, the key rebuild the user agrees to, and the end of the program through the standard
// warnings when none of that helps. The caller reads rt::errorCode() afterwards: 0, or 52 when the table
// was open already, means it is open. The routine keeps no use count.
//
//   rp::ReportOpenDataFile(tvp::Tunavist, rp::CreateMissing, rp::KeepExisting, rp::AccessBySharing, rp::Shared);
#include "runtime/store/Table.h"

namespace rp {

// The flags' values: createFlag, createAlways, accessMode (used when sharedAccess is 0) and sharedAccess.
inline constexpr int CreateMissing = 1;    // a missing file is created
inline constexpr int KeepExisting = 0;     // an existing file is never made anew
inline constexpr int AccessBySharing = 0;  // no access mode of its own: sharedAccess decides
inline constexpr int Shared = 1;           // read and write, denying none

void ReportOpenDataFile(rt::Table& t, int createFlag, int createAlways, int accessMode, int sharedAccess);

}  // namespace rp
