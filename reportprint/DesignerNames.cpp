/*
 * Sets both base names before the library builds the physical names from them, then hands the
 * three results to the tables.
 */
#include "reportprint/DesignerNames.h"

#include "designer/Bandlay.h"
#include "reportprint/DesignerTables.h"

namespace rp {

void NameDesignerTables() {
  bandlay::setRptDes1Name(QString::fromLatin1(ReportTypeFile));
  bandlay::setLayoutfileName(QString::fromLatin1(LayoutFile));
  bandlay::SETRPTDESFILENAMES();
  SetDesignerTableNames(bandlay::rDesignName(), bandlay::rStdDesName(), bandlay::rTypesName());
}

}  // namespace rp
