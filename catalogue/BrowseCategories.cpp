/*
 * Describes the category list as data, one visible column in name order with a step locator, and
 * opens a plain BrowseWindow on it, for keeping categories as well as for picking one.
 */
#include "catalogue/BrowseCategories.h"

#include "foundation/BrowseWindow.h"
#include "foundation/Tables.h"

namespace tvp {

BrowseDefinition BrowseCategoriesDefinition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseCategories");
  d.title = QStringLiteral("Categories");
  d.main = &Categories;
  d.format = QStringLiteral("80L(2)|M~Category~L(2)@s30@");
  // The format has a single column, for the name; CategoryID is carried along in each row without
  // being shown.
  d.fields = {{QStringLiteral("CAT:Category"), {}}, {QStringLiteral("CAT:CategoryID"), {}}};
  BrowseSort byName;
  byName.tab = QStringLiteral("CAT:KeyCategory");
  byName.key = QStringLiteral("CAT:KeyCategory");
  byName.locator = LocatorKind::Step;
  byName.locatorField = QStringLiteral("CAT:Category");
  byName.thumbField = QStringLiteral("CAT:Category");
  // Goes with the 30 characters of the @s30 column.
  byName.thumbKeyLength = 30;
  byName.thumbFlags = ThumbLetters;
  d.sorts = {byName};
  d.form = QStringLiteral("UpdateCategories");
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Select")};
  d.helpTopic = QStringLiteral("BrowseCategories");
  d.designSize = QSize(258, 102);
  d.minimumSize = QSize(50, 50);
  return d;
}

int BrowseCategories(rt::Invocation how) { return rt::openWindow<BrowseWindow>(how, BrowseCategoriesDefinition()); }

}  // namespace tvp
