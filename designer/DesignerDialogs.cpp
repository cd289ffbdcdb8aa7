#include "designer/DesignerDialogs.h"

namespace bandlay {

namespace {
ControlPropertiesDialog& controlDialog() {
  static ControlPropertiesDialog d;
  return d;
}
ReportPropertiesDialog& reportDialog() {
  static ReportPropertiesDialog d;
  return d;
}
}  // namespace

void setControlPropertiesDialog(ControlPropertiesDialog dialog) { controlDialog() = std::move(dialog); }
bool runControlPropertiesDialog(ControlPropertiesRequest& r) { return controlDialog() && controlDialog()(r); }
void setReportPropertiesDialog(ReportPropertiesDialog dialog) { reportDialog() = std::move(dialog); }
bool runReportPropertiesDialog(ReportPropertiesRequest& r) { return reportDialog() && reportDialog()(r); }

}  // namespace bandlay
