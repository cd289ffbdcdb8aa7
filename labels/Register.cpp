/*
 * Makes the label procedures callable by name and lists, for the font picker, the forms and the
 * report layouts, a function that tells which names they use. Registering opens no window and
 * builds no definition, since the work sits in lambdas that run when they are asked for. The names
 * are the link to the callers: the font picker, for example, calls UpdateFonts and
 * UpdateFontFreeform by these strings, so a renamed entry must be renamed there too.
 */
#include "labels/Register.h"

#include <utility>

#include "labels/BrowseLabels.h"
#include "labels/LabelForm.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelWizardForm.h"
#include "labels/LabelWizard.h"
#include "labels/PreviewLabel.h"
#include "labels/PrintLabel.h"
#include "labels/SelectFont.h"
#include "labels/UpdateFonts.h"
#include "labels/UpdateLabels.h"
#include "runtime/store/NameUses.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerLabelsProcedures() {
  // This entry and LabelWizard pass on how they were invoked; the others take no such argument and
  // drop it.
  rt::Procedures::add(QStringLiteral("BrowseLabels"), [](rt::Invocation how) { rt::openWindow<BrowseLabelsWindow>(how); });
  rt::Procedures::add(QStringLiteral("UpdateLabels"), [](rt::Invocation) { UpdateLabels(); });
  rt::Procedures::add(QStringLiteral("UpdateFonts"), [](rt::Invocation) { UpdateFonts(); });
  rt::Procedures::add(QStringLiteral("UpdateFontFreeform"), [](rt::Invocation) { UpdateFontFreeform(); });
  rt::Procedures::add(QStringLiteral("LabelWizard"), [](rt::Invocation how) { LabelWizard(how); });
  rt::Procedures::add(QStringLiteral("PrintLabel"), [](rt::Invocation) { PrintLabel(); });
  rt::Procedures::add(QStringLiteral("PrintCassetteLabel"), [](rt::Invocation) { PrintCassetteLabel(); });
  rt::Procedures::add(QStringLiteral("PrintAltCassetteLabel"), [](rt::Invocation) { PrintAltCassetteLabel(); });
  rt::Procedures::add(QStringLiteral("PreviewLabel"), [](rt::Invocation) { PreviewLabel(); });
  rt::Procedures::add(QStringLiteral("PreviewCassetteLabel"), [](rt::Invocation) { PreviewCassetteLabel(); });
  rt::Procedures::add(QStringLiteral("PreviewAltCassetteLabel"), [](rt::Invocation) { PreviewAltCassetteLabel(); });

  rt::NameUses::add(QStringLiteral("SelectFont"), [] { return NamesOf(SelectFontDefinition(QString())); });
  // The freeform form has no entry of its own: its definition comes from the same function and
  // differs in the procedure name alone, so it uses the same names.
  rt::NameUses::add(QStringLiteral("UpdateFonts"), [] { return NamesOf(FontFormDefinition(QStringLiteral("UpdateFonts"))); });
  rt::NameUses::add(QStringLiteral("UpdateLabels"), [] { return NamesOf(UpdateLabelsDefinition()); });
  rt::NameUses::add(QStringLiteral("LabelWizard"), [] { return NamesOf(LabelWizardDefinition()); });
  // CassettePreview is listed beside Cassette because the standard cassette label is previewed in
  // a layout of its own, while the CD and alternative layouts serve both print and preview.
  const std::pair<const char*, LabelLayout> layouts[] = {{"CD label", LabelLayout::CD},
                                                         {"Cassette label", LabelLayout::Cassette},
                                                         {"Alternative cassette label", LabelLayout::AltCassette},
                                                         {"Cassette label preview", LabelLayout::CassettePreview}};
  // The layout is copied into the lambda because the array is local and gone by the time the
  // function is called; a reference would dangle.
  for (const auto& [name, layout] : layouts)
    rt::NameUses::add(QString::fromLatin1(name), [layout = layout] { return NamesOf(layout); });
}

}  // namespace tvp
