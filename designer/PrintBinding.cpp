#include "designer/Bandlay.h"
#include "designer/DesignerTables.h"

namespace bandlay {

void RDREPORTSTART(const QString&, const QString&) { SETRPTDESFILENAMES(); }

int RDREADTOREPORT(rt::report::Report&, int, int, rt::report::Band*, qint32&, QString& fieldName) {
  fieldName.clear();
  return 0;
}

void RDREPORTEND() {}

bool ProvideReportTypes() { return false; }

void THEREPORTDESIGNER() {}

}  // namespace bandlay
