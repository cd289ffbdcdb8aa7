#pragma once
// Replacing a text everywhere in a fixed-width text field.
#include <QString>

#include "runtime/store/Record.h"

namespace tvp {

// Replaces every occurrence of find in the field (width characters, blank-padded to its width) by
// replacement, scanning from the end of the field towards its start: each occurrence present when the
// scan reaches it is replaced once, and text pushed past the width is lost. Blanks count like any other
// character, the blanks that fill the field included. An empty replacement deletes; an empty find text
// changes nothing. The field is left padded to its width.
void ReplaceAll(QString& field, int width, const QString& find, const QString& replacement);

template <int N>
void ReplaceAll(rt::Str<N>& field, const QString& find, const QString& replacement) {
  QString text = field;
  ReplaceAll(text, N, find, replacement);
  field = text;
}

}  // namespace tvp
