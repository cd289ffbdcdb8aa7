/*
 * Describes the song picker as data and opens it in a general BrowseWindow. The sort tabs come
 * from a table turned into BrowseSort entries by SongSort, and the category tab is then narrowed
 * by RangeByCategory to the category in the Categories buffer. The title, the range and the count
 * come from helpers shared with the other song lists.
 */
#include "catalogue/SelectFileNumber.h"

#include "foundation/BrowseWindow.h"
#include "catalogue/SongFields.h"
#include "foundation/Tables.h"

namespace tvp {

namespace {

// In tab order.
const SongTab kSorts[] = {
    {"By Artist", "TUN:SongsByArtist", "TUN:Artist", 50, ThumbLetters | ThumbDigits},
    {"By Title", "TUN:SongsByTitle", "TUN:Title", 50, ThumbLetters},
    {"By Album", "TUN:SongsByAlbum", "TUN:Album", 50, ThumbLetters},
    {"By Media", "TUN:SongsByMedia", "TUN:Media", 20, ThumbLetters},
    {"By Category", "TUN:SongsByCategory", "TUN:Artist", 50, ThumbLetters | ThumbDigits},
    {"By Chart #", "TUN:SongsByChartNumber", "TUN:ChartNumber", 0, 0, false},
};
// Counted from 1, so the matching entry of d.sorts is kCategoryTab - 1, index 4. Moving the "By
// Category" row in kSorts means changing this number too.
constexpr int kCategoryTab = 5;

}  // namespace

BrowseDefinition SelectFileNumberDefinition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("SelectFileNumber");
  d.title = QStringLiteral("Select File Number");
  d.main = &Tunavist;
  d.joins = {{&Categories, QStringLiteral("CAT:KeyCategoryID"), {QStringLiteral("TUN:CategoryID")}}};
  d.format = QStringLiteral(
      "75L(2)|M~Artist~@s30@75L(2)|M~Title~@s30@76L(2)|M~Album~@s30@74L(2)|M~Media~@s20@48L(2)|M~File Number~@s10@"
      "45R(2)|M~Release Date~C(0)@d2@120L(2)|M~Category~L(0)@s30@");
  // The first seven fields follow the order of the seven columns in the format, from Artist to
  // Category. The other seven, from TUN:ID on, have no column.
  for (const char* f : {"TUN:Artist", "TUN:Title", "TUN:Album", "TUN:Media", "TUN:FileNumber", "TUN:ReleaseDate",
                        "CAT:Category", "TUN:ID", "TUN:Side", "TUN:TrackNumber", "TUN:CategoryID", "TUN:ChartNumber",
                        "TUN:Mix", "CAT:CategoryID"})
    d.fields.push_back({QString::fromLatin1(f), {}});
  // The sorts keep the order of kSorts, which the index by kCategoryTab below relies on.
  for (const SongTab& s : kSorts) d.sorts.push_back(SongSort(s));
  RangeByCategory(d.sorts[kCategoryTab - 1]);

  d.savedFormatName = QStringLiteral("Browse");
  d.titleText = [] { return SongCountTitle(QStringLiteral("Browse Music Database - ")); };
  d.buttons.push_back({QStringLiteral("SelectCategory"), QStringLiteral("&Select Category"),
                       [] {
                         // The request is set just before the call because it reaches the category
                         // list through this shared value, not as an argument.
                         rt::RequestCode() = rt::RequestSelect;
                         rt::Procedures::call(QStringLiteral("BrowseCategories"));
                       },
                       [] { return rt::Procedures::has(QStringLiteral("BrowseCategories")); }, {}, false,
                       kCategoryTab});
  d.popup = {QStringLiteral("Select")};
  d.locatorCaption = QStringLiteral("Locator:");
  d.boldTab = true;
  d.without = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete")};
  d.helpTopic = QStringLiteral("BrowseTunavist");
  d.picture = QStringLiteral("TRUMPET.GIF");
  d.designSize = QSize(375, 190);
  d.minimumSize = QSize(0, 0);
  return d;
}

int SelectFileNumber(rt::Invocation how) {
  return rt::openWindow<BrowseWindow>(how, SelectFileNumberDefinition());
}

}  // namespace tvp
