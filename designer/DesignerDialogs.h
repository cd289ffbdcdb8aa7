#pragma once
// The designer's property dialogs: what each is given and gives back. They are reached through hooks, so
// the designer can be driven in tests with scripted answers.
#include <QString>
#include <functional>

#include "designer/DesignFont.h"

namespace bandlay {

struct ControlPropertiesRequest {
  bool newControl = true;
  qint32 reportType = 0;  // fields are offered for this report type
  int bandBit = 8;        // 1 page form, 2 page header, 4 page footer, 8 detail
  qint32 x = 0, y = 0, width = -1, height = -1;
  QString userFieldName, fieldName;
  int kind = 5;
  QString justification = QStringLiteral("D");
  quint8 resizable = 1;
  QString picture;
  quint8 transparent = 1;
  qint32 lineColour = 0, fillColour = 16711680;
  quint8 rounded = 0;
  QString fontName;
  qint16 fontStyle = 0, fontSize = 0;
  qint32 fontColour = 0;
  rt::report::ReportFont designFont = DesignFont({}, 0, 0, 0);  // what the unset font values print in
};

// Runs the dialog over the request; true when it ended with OK (the request then holds the new values).
using ControlPropertiesDialog = std::function<bool(ControlPropertiesRequest&)>;
void setControlPropertiesDialog(ControlPropertiesDialog dialog);
bool runControlPropertiesDialog(ControlPropertiesRequest& request);


// The report properties dialog's values: paper, unit, orientation, detail area and default font.
struct ReportPropertiesRequest {
  QString scale = QStringLiteral("1");        // 'M' millimetres, '1' thousandths of an inch
  QString orientation = QStringLiteral("P");  // 'L' landscape
  qint32 paperWidth = 8500, paperHeight = 11700;
  qint32 detailX = 800, detailY = 1000, detailWidth = 6900, detailHeight = 9700;
  QString fontName;
  qint16 fontStyle = 0, fontSize = 0;
  qint32 fontColour = 0;
};
using ReportPropertiesDialog = std::function<bool(ReportPropertiesRequest&)>;
void setReportPropertiesDialog(ReportPropertiesDialog dialog);
bool runReportPropertiesDialog(ReportPropertiesRequest& request);

}  // namespace bandlay

namespace bandlay {

// The windows the designer window opens for a design to work on. Each is a hook like the property
// dialogs; the windows register themselves.
struct DesignChoice {
  qint32 type = 0, design = 0;
  QString typeName, designName;
};
// "Select report for new layout": the chosen report type (number and name), false when cancelled.
using SelectReportDialog = std::function<bool(DesignChoice&)>;
// "Open Design" (save false) or "Save Design As" (save true, for the type in the choice): the chosen or
// newly named design; false when cancelled.
using SaveOpenDesignDialogHook = std::function<bool(bool save, DesignChoice&)>;
void setSelectReportDialog(SelectReportDialog dialog);
bool runSelectReportDialog(DesignChoice& choice);
void setSaveOpenDesignDialog(SaveOpenDesignDialogHook dialog);
bool runSaveOpenDesignDialog(bool save, DesignChoice& choice);

}  // namespace bandlay

namespace bandlay {

// The picture editor: with `silent` it only normalises the picture and computes its example; otherwise the
// user edits it (the picture handed in comes back after Cancel, the example then untouched).
using PictureEditorHook = std::function<QString(const QString& picture, int exampleLength, QString& example, bool silent)>;
void setPictureEditor(PictureEditorHook editor);
bool hasPictureEditor();
QString runPictureEditor(const QString& picture, int exampleLength, QString& example, bool silent);

}  // namespace bandlay
