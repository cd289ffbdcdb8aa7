#include "reportprint/ReportOpenDataFile.h"

#include "foundation/OpenDataFile.h"

namespace rp {

// Conversion is left to the upgrade library's open: a file it cannot convert is reported.
void ReportOpenDataFile(rt::Table& t, int createFlag, int createAlways, int accessMode, int sharedAccess) {
  tvp::OpenRules rules;
  rules.access = sharedAccess != 0 ? rt::SharedAccess : accessMode;
  rules.conversion = tvp::Conversion::ByOpen;
  rules.createMissing = createAlways != KeepExisting || createFlag == CreateMissing;
  tvp::OpenDataFile(t, rules);
}

}  // namespace rp
