/*
 * Builds the definition of the tips list and opens a browse window on it. The format has a single
 * column, for the tip text; the number is the second field, without a column, and serves the step
 * locator and the thumb.
 */
#include "catalogue/BrowseTips.h"

#include "foundation/BrowseWindow.h"
#include "foundation/Tables.h"

namespace tvp {

BrowseDefinition BrowseTipsList() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseTips");
  d.title = QStringLiteral("Tips");
  d.main = &TVPTips;
  d.format = QStringLiteral("80L(2)|M~Tip~L(2)@s255@");
  d.fields = {{QStringLiteral("TIP:Tip"), {}}, {QStringLiteral("TIP:ID"), {}}};
  BrowseSort byNumber;
  byNumber.tab = QStringLiteral("Tips");
  byNumber.key = QStringLiteral("TIP:KeyID");
  byNumber.locator = LocatorKind::Step;
  byNumber.locatorField = QStringLiteral("TIP:ID");
  // Locator and thumb share the key's field, so both follow the list's order.
  byNumber.thumbField = QStringLiteral("TIP:ID");
  d.sorts = {byNumber};
  d.keepPosition = false;
  d.form = QStringLiteral("UpdateTVPTips");
  d.insertCaption = QStringLiteral("&Add");
  d.helpTopic = QStringLiteral("Tips");
  d.designSize = QSize(168, 115);
  d.minimumSize = QSize(168, 115);
  return d;
}

void BrowseTips(rt::Invocation how) {
  rt::openWindow<BrowseWindow>(how, BrowseTipsList());
}

}  // namespace tvp
