/*
 * Describes the media list as data, one column in name order with a step locator, and opens a
 * plain BrowseWindow on it, for keeping the media as well as for picking one.
 */
#include "catalogue/BrowseMedia.h"

#include "foundation/BrowseWindow.h"
#include "foundation/Tables.h"

namespace tvp {

BrowseDefinition BrowseMediaDefinition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseMedia");
  d.title = QStringLiteral("Browse Media Formats");
  d.main = &Media;
  d.format = QStringLiteral("80L(2)|M~Media~L(2)@s20@");
  d.fields = {{QStringLiteral("MED:Media"), {}}};
  BrowseSort byName;
  byName.tab = QStringLiteral("Media");
  byName.key = QStringLiteral("MED:KeyMedia");
  byName.locator = LocatorKind::Step;
  byName.locatorField = QStringLiteral("MED:Media");
  byName.thumbField = QStringLiteral("MED:Media");
  // Goes with the 20 characters of the @s20 column.
  byName.thumbKeyLength = 20;
  byName.thumbFlags = ThumbLetters;
  d.sorts = {byName};
  // The key under which the list's format is saved; with another name, formats already saved would
  // no longer be found.
  d.savedFormatName = QStringLiteral("Browse:1");
  d.form = QStringLiteral("UpdateMedia");
  d.insertCaption = QStringLiteral("&Add");
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Select")};
  d.helpTopic = QStringLiteral("BrowseMedia");
  d.designSize = QSize(158, 157);
  d.minimumSize = QSize(158, 157);
  d.closeCaption = QStringLiteral("E&xit");
  return d;
}

int BrowseMedia(rt::Invocation how) { return rt::openWindow<BrowseWindow>(how, BrowseMediaDefinition()); }

}  // namespace tvp
