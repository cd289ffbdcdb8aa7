#pragma once
// Favourite fonts (table Fonts) as the label windows and reports use them: a font number turned into a
// font on a control, or into a one-line description.
//
// A favourite font is stored as four texts. The colour is the decimal number of 0x00BBGGRR (red in the low
// byte); the style is the weight (400 regular, 700 bold) plus 4096 italic, 8192 underline and 16384
// strike-out, the codes the report fonts use (rt::report::ReportFont::styleCode). The freeform font form lets
// any text in: a size, colour or style that does not read as a number leaves that part of the font as it was.
//
// Both routines read the font into a record of their own, so that a refresh of one window never changes
// the Fonts buffer a font form or picker is editing.
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "foundation/Tables.h"
#include "runtime/report/ReportFont.h"

class QWidget;

namespace tvp {

// The stored font with that number; none for 0 or a number no font has. Fonts must be in use.
std::optional<FontsRecord> ReadFavoriteFont(qint64 fontId);

// "Arial 12  Colour:  255  Style:  700", cut to 60 characters; "Default Font" for 0 or a missing font.
QString FavoriteFontDescription(qint64 fontId);

// The favourite font laid over a font: face, size, colour and style in that order, each only when it reads.
rt::report::ReportFont ApplyFontTexts(const FontsRecord& font, rt::report::ReportFont onto);

// Gives a control the favourite font (its text colour included). For 0 or a missing font the control
// shows its designed font again, the one it had before a favourite font was first applied to it.
void ApplyFavoriteFont(qint64 fontId, QWidget* control);
// The same for a report control's font: left as it is for 0 or a missing font.
void ApplyFavoriteFont(qint64 fontId, rt::report::ReportFont& font);

// The font and colour a font dialog starts from (a face stored with its foundry's tag read as its family),
// and the four texts of what it returned. With `shown`, the font the dialog showed for the texts, a text is
// written only when the choice changed what it reads as, so that OK on a font left as it was keeps the texts
// as they were, blank ones too.
rt::report::ReportFont FontOfTexts(const FontsRecord& font);
void SetFontTexts(FontsRecord& font, const QFont& chosen, const QColor& colour,
                  const rt::report::ReportFont* shown = nullptr);

}  // namespace tvp
