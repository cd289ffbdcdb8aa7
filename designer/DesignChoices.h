#pragma once
// What the open/save design dialog and the new-design picker decide, apart from their windows: the report
// types and their designs, a design found by type and name, a new design numbered after every other one,
// and the report type's default design.
#include <QString>
#include <optional>
#include <vector>

#include "designer/DesignerDialogs.h"
#include "designer/DesignerTables.h"

namespace bandlay {

struct NamedNumber {
  qint32 number = 0;
  QString name;
};

// R_Types, R_Design and R_StdDes must be in use.
std::vector<NamedNumber> ReportTypesByName();
std::vector<NamedNumber> ReportTypesByNumber();
std::vector<NamedNumber> DesignsOfType(qint32 type);  // by design number
// The design of a type by name, without regard to case or trailing blanks.
std::optional<NamedNumber> FindDesign(qint32 type, const QString& name);
// Adds a design of the type under the name, numbered one above the highest number of any type; the number
// is taken and the row added in one write, so two stations never take the same number. None (with the
// store's error) when it could not be added.
std::optional<NamedNumber> AddDesign(qint32 type, const QString& name);
// Gives a new design the number it takes: one above the highest of any type, 1 for the first (a free one
// below at the top of the range). Read inside the write transaction that adds the design; false (the error
// set) when there is none or the file could not be read.
bool NumberNewDesign(R_DesignRecord& design);
// The type's default design number (0: none).
qint32 DefaultDesign(qint32 type);
// The text beside the default check box: the default design's name, "(None)" without one.
QString DefaultDesignText(qint32 type);
// The check box clicked on a design: it becomes the type's default, or stops being it. False (with the
// store's error) when the change could not be written.
bool ToggleDefaultDesign(qint32 type, qint32 design);

// The two windows, used when no test hook is set.
bool RunSelectReportForNewDesign(DesignChoice& choice);
bool RunSaveOpenDesignDialog(bool save, DesignChoice& choice);

}  // namespace bandlay
