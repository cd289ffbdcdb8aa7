#pragma once
// The report criteria: the style, preview, custom font and selection that the list reports read. They are
// set in the window "Report Criteria", kept for as long as the program runs, and shared by every logical
// thread. ReportStyle, SelectedOrAll and ReportPreviewFlag live with the settings, whose loading resets them.
#include <QString>
#include <QtGlobal>

#include "foundation/Settings.h"

namespace tvp {

extern quint8 UseCustomFont;
extern QString ReportSelection;  // 30

inline constexpr int ReportSelectionWidth = 30;

// The window "Report Criteria" on the caller's logical thread. The noun names what the report lists by its
// leading sort field ("artists"). Every change the user makes is stored in its global at once, so Cancel
// keeps them too. ResponseCode is 1 after OK and 2 otherwise.
void ReportCriteria(const QString& noun);

}  // namespace tvp
