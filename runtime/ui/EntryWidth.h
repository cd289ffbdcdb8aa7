#pragma once
// An entry that takes at most `width` characters as a user counts them: a character outside the 16-bit
// range counts once, as the field the entry is stored in counts it (rt::cut), where QLineEdit's own
// maximum length would count it twice and refuse it at a field's last place.
#include <QLineEdit>

namespace rt {

void limitWidth(QLineEdit* entry, int width);

}  // namespace rt
