/*
 * Routes each designer dialog through a replaceable hook. A set function stores a hook, an empty
 * one included, and the matching run function calls it, or the built-in window when none is set.
 * Requests travel by reference, so the caller finds the answers in the object it passed.
 */
#include "designer/DesignerDialogs.h"

#include "designer/ControlPropertiesDialog.h"
#include "designer/DesignChoices.h"
#include "designer/ReportPropertiesDialog.h"

namespace bandlay {

namespace {
// The hooks are function-local statics, created at first use, so one can be registered during
// static initialisation whatever the order of the source files.
ControlPropertiesDialog& controlDialog() {
  static ControlPropertiesDialog d;
  return d;
}
ReportPropertiesDialog& reportDialog() {
  static ReportPropertiesDialog d;
  return d;
}
SelectReportDialog& selectReport() {
  static SelectReportDialog d;
  return d;
}
SaveOpenDesignDialogHook& saveOpen() {
  static SaveOpenDesignDialogHook d;
  return d;
}
PictureEditorHook& pictureEditor() {
  static PictureEditorHook d;
  return d;
}
}  // namespace

void setPictureEditor(PictureEditorHook editor) { pictureEditor() = std::move(editor); }
bool hasPictureEditor() { return bool(pictureEditor()); }
QString runPictureEditor(const QString& picture, int exampleLength, QString& example, bool silent) {
  // The picture editor has no built-in window to fall back on: without a hook the picture comes
  // back unchanged and the example is not touched.
  if (!pictureEditor()) return picture;
  return pictureEditor()(picture, exampleLength, example, silent);
}
void setSelectReportDialog(SelectReportDialog dialog) { selectReport() = std::move(dialog); }
bool runSelectReportDialog(DesignChoice& c) { return selectReport() ? selectReport()(c) : RunSelectReportForNewDesign(c); }
void setSaveOpenDesignDialog(SaveOpenDesignDialogHook dialog) { saveOpen() = std::move(dialog); }
bool runSaveOpenDesignDialog(bool save, DesignChoice& c) {
  return saveOpen() ? saveOpen()(save, c) : RunSaveOpenDesignDialog(save, c);
}
void setControlPropertiesDialog(ControlPropertiesDialog dialog) { controlDialog() = std::move(dialog); }
bool runControlPropertiesDialog(ControlPropertiesRequest& r) {
  return controlDialog() ? controlDialog()(r) : RunControlPropertiesWindow(r);
}
void setReportPropertiesDialog(ReportPropertiesDialog dialog) { reportDialog() = std::move(dialog); }
bool runReportPropertiesDialog(ReportPropertiesRequest& r) {
  return reportDialog() ? reportDialog()(r) : RunReportPropertiesWindow(r);
}

}  // namespace bandlay
