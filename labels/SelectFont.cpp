/*
 * Lets the user pick one of the stored fonts and hands its number back. SelectFont() puts the
 * current font into the Fonts buffer, opens the window on it and reads the picked number from the
 * same buffer afterwards. The window takes its column format from the settings file when it is
 * built and writes it back when it closes.
 */
#include "labels/SelectFont.h"

#include <QTabBar>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

namespace {

// Reading and writing the format share this key, so a stored layout is found again the next time.
const QString kFormatKey = QStringLiteral("?Browse:1");

// The format used until one has been stored. Its four columns stand in the order of the first four
// fields of the definition.
QString designFormat() {
  return QStringLiteral("80L(2)|M~Type Face~@s32@23L(2)|M~Size~@S32@44L(2)|M~Colour~@S32@80L(2)|M~Style~@S32@");
}

}  // namespace

BrowseDefinition SelectFontDefinition(const QString& format) {
  BrowseDefinition d;
  d.procedure = QStringLiteral("SelectFont");
  d.title = QStringLiteral("Favorite Fonts");
  d.helpTopic = QStringLiteral("SelectFont");
  d.listTip = QStringLiteral("Browsing Records");
  d.main = &Fonts;
  d.format = format;
  // The first four fields fill the columns of the format in this order, so a moved field needs its
  // column moved too. The font number comes last and has no column.
  d.fields = {{QStringLiteral("FON:TypeFace"), {}},
              {QStringLiteral("FON:Size"), {}},
              {QStringLiteral("FON:Colour"), {}},
              {QStringLiteral("FON:Style"), {}},
              {QStringLiteral("FON:FontID"), {}}};
  BrowseSort byFace;
  byFace.tab = QStringLiteral("Favorite Fonts");
  byFace.key = QStringLiteral("FON:KeyTypeFace");
  byFace.locator = LocatorKind::Step;
  byFace.locatorField = QStringLiteral("FON:TypeFace");
  byFace.thumbField = QStringLiteral("FON:TypeFace");
  byFace.thumbKeyLength = 32;
  byFace.thumbFlags = ThumbLetters;
  d.sorts = {byFace};
  // This is the name the font form is registered under, not a title, so the two must agree.
  d.form = QStringLiteral("UpdateFonts");
  d.insertCaption = QStringLiteral("&Add");
  d.closeCaption = QStringLiteral("Cancel");
  d.selectWhenEmpty = true;
  BrowseButton freeform;
  freeform.name = QStringLiteral("Freeform");
  freeform.caption = QStringLiteral("&Freeform");
  // Freeform changes the highlighted font; with none stored there is nothing it could change.
  freeform.press = [] {
    // The check reads into a separate record, so the buffer that the freeform form is about to
    // edit is left alone.
    FontsRecord stored;
    stored.FontID = FON().FontID;
    if (stored.FontID == 0 || !Fonts.get(stored, FontsRecord::KeyFontID)) {
      rt::messageBox(QStringLiteral("Favorite Fonts"),
                     QStringLiteral("There is no favorite font to change.  Add one first."), rt::Icon::Exclamation);
      return;
    }
    // Set right before the call, because the form learns from RequestCode that it is to change a
    // font and not add one.
    rt::RequestCode() = rt::RequestChange;
    rt::Procedures::call(QStringLiteral("UpdateFontFreeform"));
  };
  d.buttons = {freeform};
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Select")};
  d.designSize = QSize(260, 150);
  return d;
}

SelectFontWindow::SelectFontWindow(QWidget* parent) : BrowseWindow(QStringLiteral("SelectFont"), parent) {
  // The format is fetched first because the definition needs it when the list is built.
  const QString format = rt::Ini::get(objectName(), kFormatKey, designFormat(), positionIniName());
  setUp(new PageLoadedBrowse(SelectFontDefinition(format), request(), positionIniName(), this));
  // One order only: no sort tab to choose.
  if (auto* sheet = findChild<QTabBar*>(QStringLiteral("Sheet"))) sheet->hide();
}

// The format is written before the base class closes the window and whatever the result is, so a
// changed column layout is kept after Cancel too.
void SelectFontWindow::done(int result) {
  rt::Ini::put(objectName(), kFormatKey, list().format(), positionIniName());
  BrowseWindow::done(result);
}

// The font the field names is current when the list opens, so that it is highlighted; with none the list
// starts at the first font.
int SelectFont(qint64& fontId) {
  UseTable(Fonts);
  FON().clear();
  FON().FontID = fontId;
  // A number whose font has been deleted clears the buffer just as 0 does. With 7 in the field and
  // no font 7 stored, the list opens at its first font, and Cancel still leaves the 7.
  if (fontId == 0 || !Fonts.get(FON(), FontsRecord::KeyFontID)) FON().clear();
  const int response = rt::openWindow<SelectFontWindow>(rt::Invocation::Called);
  if (response == rt::ResponseCompleted) fontId = FON().FontID;
  ReleaseTable(Fonts);
  // Set last, so that ResponseCode agrees with the returned value whatever the table release did
  // to it.
  rt::ResponseCode() = response;
  return response;
}

// Passes a 64-bit copy and writes it back in either case; after Cancel the copy is unchanged, so
// the field gets its own value again.
int SelectFont(qint32& fontId) {
  qint64 id = fontId;
  const int response = SelectFont(id);
  fontId = qint32(id);
  return response;
}

}  // namespace tvp
