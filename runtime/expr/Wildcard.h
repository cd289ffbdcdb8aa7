#pragma once
// The wildcard pattern match the entry auto-completion uses: "*" stands for any run of characters
// (none included), "?" for exactly one; every other character stands for itself. The pattern must
// cover the whole text; trailing blanks of the text and of the pattern carry no meaning, as everywhere
// in fixed-width text. Case-blind matching compares through rt::fold.
#include <QString>

namespace rt {

bool matchWildcard(const QString& text, const QString& pattern, Qt::CaseSensitivity cs);

}  // namespace rt
