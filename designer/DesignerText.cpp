/*
 * Answers each request with the caller's default text, read as UTF-8.
 */
#include "designer/DesignerText.h"

namespace bandlay {
QString designerText(const char*, const char* defaultText) { return QString::fromUtf8(defaultText); }
}
