#pragma once
// A designer text by its key in section "ReportDesigner", or its default.
#include <QString>

namespace bandlay {
QString designerText(const char* key, const char* defaultText);
}
