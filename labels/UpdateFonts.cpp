/*
 * Edits the four texts of a favourite font, either through the font dialog or by hand. Both
 * windows share one form definition and one arrangement of controls and work on the record in the
 * Fonts buffer. UpdateFontsWindow asks the dialog and then answers its own form, while the
 * freeform window waits for the user and adds a colour button. The two Choose functions turn the
 * texts into a font or colour for the dialog and turn the choice back into texts.
 */
#include "labels/UpdateFonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontInfo>
#include <QTimer>

#include "foundation/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "labels/FavoriteFont.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// The font dialog opens over the form once the form shows, so that the form stays behind it; the dialog's
// answer then presses OK or Cancel.
class UpdateFontsWindow : public RecordFormWindow {
 public:
  UpdateFontsWindow()
      : RecordFormWindow(QStringLiteral("UpdateFonts"), [](int request) {
          return std::make_unique<RecordForm>(FontFormDefinition(QStringLiteral("UpdateFonts")), request);
        }) {
    // Until the font dialog has answered, nothing waits for the user in this window itself.
    setProperty("rtRunsByItself", true);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    RecordFormWindow::showEvent(event);
    // A window can get more than one show event; the flag keeps the dialog to the first.
    if (asked_) return;
    asked_ = true;
    // The zero timer fires once control is back in the event loop, after this show event has been
    // handled. With the window as its context the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
      if (ChooseFavoriteFont(FON(), form().request() == rt::RequestChange)) {
        // The entries are refreshed from the record before OK is given, so the form shows the
        // chosen texts and not the old ones when it is stored.
        emit form().redisplay();
        form().ok();
      } else {
        form().cancel();
      }
    });
  }

 private:
  bool asked_ = false;
};

void layOut(RecordFormWindow& w) {
  w.setDesignSize(180, 92);
  // prompt() returns the label, whose buddy is the entry, so the tip lands on the entry and not on
  // its caption.
  w.prompt(QStringLiteral("&Type Face:"), w.entry(QStringLiteral("FON:TypeFace"), 52, 6, 120, 12), 6, 8)
      ->buddy()->setToolTip(QStringLiteral("Font Typeface"));
  w.prompt(QStringLiteral("&Size:"), w.entry(QStringLiteral("FON:Size"), 52, 22, 120, 12), 6, 24)
      ->buddy()->setToolTip(QStringLiteral("Font Type Size"));
  // This entry is 104 wide where the others have 120, to leave room for the freeform window's
  // colour button: it ends at 156, the button runs from 158 to 172, and 52 + 120 also gives 172.
  w.prompt(QStringLiteral("&Colour:"), w.entry(QStringLiteral("FON:Colour"), 52, 38, 104, 12), 6, 40)
      ->buddy()->setToolTip(QStringLiteral("Font Colour"));
  w.prompt(QStringLiteral("&Style:"), w.entry(QStringLiteral("FON:Style"), 52, 54, 120, 12), 6, 56)
      ->buddy()->setToolTip(QStringLiteral("Font Style"));
  w.okButton(78, 72, 45, 14);
  w.cancelButton(127, 72, 45, 14);
}

}  // namespace

FormDefinition FontFormDefinition(const QString& procedure) {
  FormDefinition d;
  d.procedure = procedure;
  d.table = &Fonts;
  d.insertCaption = QStringLiteral("Adding a Favorite Font");
  d.changeCaption = QStringLiteral("Changing a Favorite Font");
  d.identifierKey = QStringLiteral("FON:KeyFontID");
  d.uniqueKeys = {{QStringLiteral("FON:KeyFontID"), {}}, {QStringLiteral("FON:KeyTypeFace"), {}}};
  d.recallKey = rt::key::CtrlApostrophe;
  // Size and colour are edited as 32-character texts like the other two, so their entries take
  // more than digits.
  for (const char* field : {"FON:TypeFace", "FON:Size", "FON:Colour", "FON:Style"})
    d.controls.push_back({QString::fromLatin1(field), QString::fromLatin1(field), QStringLiteral("@s32"), {}});
  return d;
}

bool ChooseFavoriteFont(FontsRecord& font, bool change) {
  rt::report::ReportFont seed = FontOfTexts(font);
  QFont qfont(seed.face);
  qfont.setPointSizeF(seed.size);
  qfont.setBold(seed.bold);
  qfont.setItalic(seed.italic);
  qfont.setUnderline(seed.underline);
  qfont.setStrikeOut(seed.strikeOut);
  QColor colour = seed.colour;
  // A font without a face is shown in the face it is drawn in.
  if (rt::isBlank(seed.face)) seed.face = QFontInfo(qfont).family();
  // The dialog works on local copies, so a cancelled dialog leaves the record exactly as it was.
  if (!rt::prompts().chooseFont(qfont, colour)) return false;
  // For a change the seed goes along as the state the dialog started from. A font stored without a
  // face got the drawn family as its seed face, so leaving that family alone does not count as
  // choosing a new one.
  SetFontTexts(font, qfont, colour, change ? &seed : nullptr);
  return true;
}

bool ChooseFavoriteColour(FontsRecord& font) {
  QColor colour = FontOfTexts(font).colour;
  if (!rt::prompts().chooseColour(colour)) return false;
  // The colour is stored as the decimal digits of its code, in the text field that can also be
  // typed into.
  font.Colour = QString::number(rt::report::colourCode(colour));
  return true;
}

int UpdateFonts() {
  UpdateFontsWindow w;
  w.setWindowTitle(QStringLiteral("Update the Fonts File"));
  w.setHelpTopic(QStringLiteral("UpdateFonts"));
  layOut(w);
  return w.runForm();
}

int UpdateFontFreeform() {
  RecordFormWindow w(QStringLiteral("UpdateFontFreeform"), [](int request) {
    return std::make_unique<RecordForm>(FontFormDefinition(QStringLiteral("UpdateFontFreeform")), request);
  });
  w.setWindowTitle(QStringLiteral("Update Font Information (Freeform)"));
  w.setHelpTopic(QStringLiteral("UpdateFontFreeform"));
  layOut(w);
  auto* colour = new QPushButton(QStringLiteral("..."), &w);
  colour->setObjectName(QStringLiteral("ChooseColour"));
  // An auto-default button can answer the Enter key in a dialog; this one should open just when it
  // is clicked.
  colour->setAutoDefault(false);
  w.place(colour, 158, 38, 14, 12);
  // The lambda may hold the window by reference because the button is its child and the window is
  // the connection's context, so neither outlives it.
  QObject::connect(colour, &QPushButton::clicked, &w, [&w] {
    if (ChooseFavoriteColour(FON())) emit w.form().redisplay();
  });
  return w.runForm();
}

}  // namespace tvp
