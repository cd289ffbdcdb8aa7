#pragma once
// The two favourite-font forms the font picker calls. UpdateFonts takes the font from the font dialog,
// which it opens as soon as its window shows: choosing a font saves it at once, cancelling cancels the form.
// UpdateFontFreeform lets the four texts be typed as they are, the colour also picked from the colour dialog.
#include "foundation/RecordForm.h"

namespace tvp {

FormDefinition FontFormDefinition(const QString& procedure);
// The font dialog on the font in the record, seeded with its four texts; true when a font was chosen,
// which then replaces them: all four for a new font, and for a change those the choice altered.
bool ChooseFavoriteFont(FontsRecord& font, bool change);
// The colour dialog on the record's colour text; true when a colour was chosen, which then replaces it.
bool ChooseFavoriteColour(FontsRecord& font);

int UpdateFonts();
int UpdateFontFreeform();

}  // namespace tvp
