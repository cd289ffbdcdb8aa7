/*
 * Describes the artist list as data, one column in one order with an incremental locator, and
 * opens a plain BrowseWindow on it.
 */
#include "catalogue/BrowseArtists.h"

#include "foundation/BrowseWindow.h"
#include "foundation/Tables.h"
#include "runtime/ui/Help.h"

namespace tvp {

BrowseDefinition BrowseArtistsDefinition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseArtists");
  d.title = QStringLiteral("Artists (for Auto-Completion)");
  d.main = &Artists;
  d.format = QStringLiteral("80L(2)|M~Artist~L(2)@s50@");
  // The empty function means the column takes the field's own value, with nothing computed.
  d.fields = {{QStringLiteral("ART:Artist"), {}}};
  BrowseSort byName;
  byName.tab = QStringLiteral("Artists");
  byName.key = QStringLiteral("ART:K_Artist");
  byName.locator = LocatorKind::Incremental;
  byName.locatorField = QStringLiteral("ART:Artist");
  byName.thumbField = QStringLiteral("ART:Artist");
  // Matches the 50 characters of the @s50 column, so the two should change together.
  byName.thumbKeyLength = 50;
  byName.thumbFlags = ThumbLetters;
  d.sorts = {byName};
  d.form = QStringLiteral("UpdateArtists");
  d.insertCaption = QStringLiteral("&New");
  d.buttons = {{QStringLiteral("Help"), QStringLiteral("Help"), [] { rt::Help::show(QStringLiteral("BrowseArtists")); }}};
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Select")};
  d.helpTopic = QStringLiteral("BrowseArtists");
  d.designSize = QSize(208, 188);
  // Equal to the design size, so the window can grow but not shrink below its layout.
  d.minimumSize = QSize(208, 188);
  return d;
}

int BrowseArtists(rt::Invocation how) { return rt::openWindow<BrowseWindow>(how, BrowseArtistsDefinition()); }

}  // namespace tvp
