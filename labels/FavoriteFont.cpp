/*
 * Turns a stored favourite font into something that can be shown, and a font dialog's choice back
 * into stored texts. Reading starts from a font number, fetches the record and lays its texts over
 * a base font, either a report control's font or the one a widget was designed with. Because the
 * texts are laid over a base, a number that does not parse falls back to the base's value.
 */
#include "labels/FavoriteFont.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kDescriptionWidth = 60;
const char* const kDesignedFont = "tvpDesignedFont";
const char* const kDesignedPalette = "tvpDesignedPalette";

// A blank text fails to parse just as a word does, so both give nullopt and callers need one test.
// Spaces around a number do no harm.
std::optional<double> number(const QString& text) {
  bool ok = false;
  const double value = rt::trimmed(text).toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

std::optional<FontsRecord> ReadFavoriteFont(qint64 fontId) {
  if (fontId == 0) return std::nullopt;
  FontsRecord font;
  font.FontID = fontId;
  if (!Fonts.get(font, FontsRecord::KeyFontID)) return std::nullopt;
  return font;
}

QString FavoriteFontDescription(qint64 fontId) {
  const std::optional<FontsRecord> font = ReadFavoriteFont(fontId);
  if (!font) return QStringLiteral("Default Font");
  // The fixed wording takes 22 of the 60 characters, which leaves 38 for the four texts. With size
  // 12, colour 255 and style 700 a face name of up to 30 characters fits; a longer one pushes the
  // style off the end first.
  const QString text = rt::clip(font->TypeFace.text()) + QLatin1Char(' ') + rt::clip(font->Size.text()) +
                       QStringLiteral("  Colour:  ") + rt::clip(font->Colour.text()) + QStringLiteral("  Style:  ") +
                       rt::clip(font->Style.text());
  return rt::cut(text, kDescriptionWidth);
}

rt::report::ReportFont ApplyFontTexts(const FontsRecord& font, rt::report::ReportFont onto) {
  onto.face = rt::fontFamily(rt::clip(font.TypeFace.text()));
  if (const auto size = number(font.Size); size && *size > 0) onto.size = *size;
  if (const auto colour = number(font.Colour)) onto.colour = rt::report::colourFromCode(qint64(*colour));
  // The style is one sum: 4796 is 700 + 4096, bold italic.
  if (const auto style = number(font.Style)) onto.setStyleCode(int(*style));
  return onto;
}

rt::report::ReportFont FontOfTexts(const FontsRecord& font) { return ApplyFontTexts(font, {}); }

void SetFontTexts(FontsRecord& font, const QFont& chosen, const QColor& colour, const rt::report::ReportFont* shown) {
  rt::report::ReportFont f = rt::report::fromQFont(chosen, colour);
  // Stored weights are just regular or bold, so a demi-bold choice (600) is kept as bold.
  f.bold = chosen.weight() >= QFont::DemiBold;
  // Both faces are reduced to their family first, so a stored face with a foundry tag is not
  // rewritten merely because the dialog returned the plain name.
  if (!shown || rt::fold(rt::fontFamily(f.face)) != rt::fold(rt::fontFamily(shown->face))) font.TypeFace = f.face;
  if (!shown || f.size != shown->size) font.Size = QString::number(f.size);
  if (!shown || rt::report::colourCode(f.colour) != rt::report::colourCode(shown->colour))
    font.Colour = QString::number(rt::report::colourCode(f.colour));
  if (!shown || f.styleCode() != shown->styleCode()) font.Style = QString::number(f.styleCode());
}

void ApplyFavoriteFont(qint64 fontId, rt::report::ReportFont& font) {
  if (const std::optional<FontsRecord> stored = ReadFavoriteFont(fontId)) font = ApplyFontTexts(*stored, font);
}

void ApplyFavoriteFont(qint64 fontId, QWidget* control) {
  // The designed look is saved on the control once, at the first call. Saving it again later would
  // record a favourite font as the designed one, and the way back would be lost.
  if (!control->property(kDesignedFont).isValid()) {
    control->setProperty(kDesignedFont, control->font());
    control->setProperty(kDesignedPalette, control->palette());
  }
  const QFont designed = control->property(kDesignedFont).value<QFont>();
  const QPalette designedPalette = control->property(kDesignedPalette).value<QPalette>();
  const std::optional<FontsRecord> stored = ReadFavoriteFont(fontId);
  if (!stored) {
    control->setFont(designed);
    control->setPalette(designedPalette);
    return;
  }
  // Starts from the designed font, not the current one, so nothing of a previously applied
  // favourite lingers in a part the new one leaves unread.
  const rt::report::ReportFont f =
      ApplyFontTexts(*stored, rt::report::fromQFont(designed, designedPalette.color(QPalette::Text)));
  QFont qf = rt::report::toQFont(f);
  qf.setHintingPreference(QFont::PreferDefaultHinting);
  control->setFont(qf);
  QPalette palette = designedPalette;
  // Qt widgets differ in the role they draw text with: entry fields use Text, plain labels
  // WindowText.
  palette.setColor(QPalette::Text, f.colour);
  palette.setColor(QPalette::WindowText, f.colour);
  control->setPalette(palette);
}

}  // namespace tvp
