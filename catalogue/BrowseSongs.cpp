/*
 * Describes the song list: eight tabs from one table that pairs each order with its report, and
 * songs joined to their album, category and medium. By Media and By Category show one value at a
 * time, held in the media or category buffer. A choice made in a picker is also kept in a variable
 * that lasts for the run of the program, from which primeMedia() and openOnCategory() fill the
 * buffer again. Buttons that lead to other procedures are disabled while those are not registered.
 */
#include "catalogue/BrowseSongs.h"

#include "foundation/BrowseWindow.h"
#include "catalogue/SongFields.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// Keeps an order and its report in one row, so that Print cannot drift away from the tab it
// belongs to when the table is changed.
struct SongListTab {
  SongTab sort;
  const char* report;  // Print starts it
};

// In tab order.
const SongListTab kSorts[] = {
    {{"By Artist", "TUN:SongsByArtist", "TUN:Artist", 50, ThumbLetters | ThumbDigits}, "PrintTUN:SongsByArtist"},
    {{"By Title", "TUN:SongsByTitle", "TUN:Title", 50, ThumbLetters}, "PrintTUN:SongsByTitle"},
    {{"By Album", "TUN:SongsByAlbum", "TUN:Album", 50, ThumbLetters}, "PrintTUN:SongsByAlbum"},
    {{"By Media", "TUN:SongsByMedia", "TUN:FileNumber", 20, ThumbLetters}, "PrintTUN:SongsByMedia"},
    {{"By Category", "TUN:SongsByCategory", "TUN:Artist", 50, ThumbLetters | ThumbDigits}, "PrintByCategory"},
    {{"By Chart #", "TUN:SongsByChartNumber", "TUN:ChartNumber", 0, 0}, "PrintTUN:SongsByChartNumber"},
    {{"By BPM", "TUN:KeyBeatsPerMinute", "TUN:BeatsPerMinute", 0, 0}, "PrintTUN:SongsByBPM"},
    {{"By UDK", "TUN:SongsByUserDefinedKey", "TUN:UserDefinedKeyField", 30, ThumbLetters}, "PrintTUN:SongsByUDK"},
};
// Tab numbers count from 1 and must follow the order of kSorts; By Media is tab 4 and so
// d.sorts[3].
constexpr int kMediaTab = 4;
constexpr int kCategoryTab = 5;
constexpr int kUdkTab = 8;

bool registered(const char* name) { return rt::Procedures::has(QString::fromLatin1(name)); }

void startProcedure(const char* name) { rt::Procedures::start(QString::fromLatin1(name)); }

// Called rather than started, because selectCategory() and selectMedia() read the response code
// and the chosen record as soon as it returns.
void callPicker(const char* name) {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QString::fromLatin1(name));
}

// The medium the By Media tab shows: the one last chosen with Select Media in this run of the program
// while the media list still holds it, else the first.
void primeMedia() {
  MediaRecord medium;
  medium.Media = ChosenSongListMedium();
  // A blank choice and a medium that has since been deleted both lead to the first medium in key
  // order. If the table is empty, the medium stays blank.
  if (rt::isBlank(medium.Media.text()) || !Media.get(medium, MediaRecord::KeyMedia)) {
    medium.clear();
    rt::Cursor c(Media, MediaRecord::KeyMedia);
    c.setStart();
    c.next(medium);
  }
  MED().Media = medium.Media.text();
}

// A list opened on By Category holds no song's category yet: it shows the category last chosen with
// Select Category in this run of the program while the category list still holds it, else the first.
void openOnCategory() {
  // A category already in the buffer is kept, so the remembered one matters only when there is
  // none.
  if (CAT().CategoryID != 0) return;
  CategoriesRecord category;
  category.CategoryID = ChosenSongListCategory();
  if (category.CategoryID == 0 || !Categories.get(category, CategoriesRecord::KeyCategoryID)) {
    category.clear();
    rt::Cursor c(Categories, CategoriesRecord::KeyCategory);
    c.setStart();
    // With no categories at all the buffer is left as it was.
    if (!c.next(category)) return;
  }
  CAT() = category;
}

void selectCategory() {
  callPicker("BrowseCategories");
  // A picker closed without a choice leaves the remembered category as it was; selectMedia() does
  // the same for the medium.
  if (rt::ResponseCode() == rt::ResponseCompleted) ChosenSongListCategory() = CAT().CategoryID;
}

void selectMedia() {
  callPicker("BrowseMedia");
  if (rt::ResponseCode() == rt::ResponseCompleted) ChosenSongListMedium() = MED().Media.text();
}

// A button that starts a procedure of another part of the program, disabled while the program lacks it.
BrowseButton starter(const char* name, const char* caption, const char* procedure, int tab = 0) {
  return {QString::fromLatin1(name), QString::fromLatin1(caption), [procedure] { startProcedure(procedure); },
          [procedure] { return registered(procedure); }, {}, false, tab};
}

}  // namespace

// Returned by reference, so callers assign to it directly; the static keeps the choice until the
// program ends. Blank means that none has been made.
QString& ChosenSongListMedium() {
  static QString medium;
  return medium;
}

// Works like the medium above, with 0 for no choice yet.
qint32& ChosenSongListCategory() {
  static qint32 category = 0;
  return category;
}

BrowseDefinition BrowseSongsDefinition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseSongs");
  d.title = QStringLiteral("Browse Songs");
  d.main = &Tunavist;
  d.joins = {{&Album, QStringLiteral("ALB:KeyAlbumID"), {QStringLiteral("TUN:AlbumID")}},
             {&Categories, QStringLiteral("CAT:KeyCategoryID"), {QStringLiteral("TUN:CategoryID")}},
             {&Media, QStringLiteral("MED:KeyMedia"), {QStringLiteral("TUN:Media")}}};
  d.format = QStringLiteral(
      "77L(2)|M~Artist~@s50@75L(2)|M~Title~@s50@76L(2)|M~Album~@s50@39L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
      "51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@36R(2)|M~Released~C(0)@d17b@24R(2)|M~BPM~C(0)@n_4b@"
      "120R(2)|M~User Defined Key Field~C(0)@s30@42R(2)|M~Last Played~C(0)@d17-@[10R|M@p(<)pb@12R|M@n3b@](21)|M~Track~"
      "120L(2)|M~Style~C(0)@s30@12R(2)|M~Chart Number~L(0)@n3@");
  // The first fifteen entries fill the format's columns in order; the six from TUN:ID on are
  // carried without a column. The null stands for the Title column, whose text
  // MakeSongTitleDisplay() makes, while the plain TUN:Title is among the six.
  const char* const columns[] = {"TUN:Artist", nullptr, "TUN:Album", "TUN:Media", "TUN:FileNumber", "CAT:Category",
                                 "TUN:Time", "TUN:ReleaseDate", "TUN:BeatsPerMinute", "TUN:UserDefinedKeyField",
                                 "TUN:LastPlayed", "TUN:Side", "TUN:TrackNumber", "TUN:Style", "TUN:ChartNumber",
                                 "TUN:ID", "TUN:Title", "TUN:CategoryID", "TUN:Mix", "ALB:AlbumID", "CAT:CategoryID"};
  for (const char* c : columns)
    d.fields.push_back(c ? BrowseField{QString::fromLatin1(c), {}}
                         : BrowseField{QStringLiteral("Title"), [] { return rt::Value(MakeSongTitleDisplay()); }});

  for (const SongListTab& s : kSorts) d.sorts.push_back(SongSort(s.sort));
  // byMedia and byCategory refer to elements of d.sorts, so every tab must be added before this
  // point: a later push_back could move the elements and leave the references dangling.
  BrowseSort& byMedia = d.sorts[kMediaTab - 1];
  byMedia.rangeField = QStringLiteral("TUN:Media");
  byMedia.rangeSource = QStringLiteral("MED:Media");
  byMedia.rangeVariable = QStringLiteral("BRW1::Sort3:Reset:MED:Media");
  // Both sides are put in upper case, so a song with medium "cd" is listed under "CD".
  byMedia.rangeFilter = QStringLiteral("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)");
  byMedia.keepLocator = true;
  byMedia.primeRange = primeMedia;
  BrowseSort& byCategory = d.sorts[kCategoryTab - 1];
  RangeByCategory(byCategory);
  byCategory.keepLocator = true;
  byCategory.openingRange = openOnCategory;
  if (!rt::isBlank(AppSettings.UDKPrompt)) {
    // The tab takes at most ten characters of the prompt: "Record Label" gives "By Record Lab".
    // The column header below gets the whole prompt, and a blank prompt leaves both with their
    // standard texts.
    d.sorts[kUdkTab - 1].tab = QStringLiteral("By ") + rt::clip(rt::cut(AppSettings.UDKPrompt, 10));
    // A tilde would end the header early and break the format.
    const QString header = rt::clip(AppSettings.UDKPrompt).remove(QLatin1Char('~'));
    // Finds the header by its exact text, so a change to it in the format above has to be made
    // here too.
    d.format.replace(QStringLiteral("~User Defined Key Field~"), QLatin1Char('~') + header + QLatin1Char('~'));
  }

  d.savedFormatName = QStringLiteral("Browse");
  d.savedTabKey = QStringLiteral("SongTab");
  d.titleText = [] { return SongCountTitle(QStringLiteral("Songs - ")); };
  // No form procedure is named in this definition; the request goes to UpdateFreeSong, which the
  // Copy button also uses with a request of its own.
  d.formHook = [] { UpdateFreeSong(rt::RequestCode()); };
  d.insertCaption = QStringLiteral("&Add");

  // Enabled only while the song buffer holds a song, an ID of 0 meaning none.
  d.buttons.push_back({.name = QStringLiteral("Copy"),
                       .caption = QStringLiteral("Cop&y"),
                       .press = [] { UpdateFreeSong(rt::RequestCopy); },
                       .enabled = [] { return TUN().ID != 0; },
                       .update = true});
  // Makes one Print button per tab, all with the same name, so the popup's Print entry needs no
  // tab of its own. Tab 1 starts kSorts[0]'s report, PrintTUN:SongsByArtist.
  for (int tab = 1; tab <= int(std::size(kSorts)); ++tab)
    d.buttons.push_back(starter("Print", "&Print", kSorts[tab - 1].report, tab));
  d.buttons.push_back(starter("Import", "&Import", "AssignImportFields"));
  d.buttons.push_back(starter("Export", "&Export", "ChooseSongExportFields"));
  // Opens the album in the album buffer for a change, and is disabled when that buffer holds none.
  d.buttons.push_back({QStringLiteral("Album"), QStringLiteral("Album"),
                       [] {
                         rt::RequestCode() = rt::RequestChange;
                         rt::Procedures::call(QStringLiteral("UpdateAlbum"));
                       },
                       [] { return registered("UpdateAlbum") && ALB().AlbumID != 0; }});
  d.buttons.push_back({QStringLiteral("SelectMedia"), QStringLiteral("Se&lect Media"), selectMedia,
                       [] { return registered("BrowseMedia"); }, {}, false, kMediaTab});
  d.buttons.push_back({QStringLiteral("SelectCategory"), QStringLiteral("Select Category"),
                       selectCategory, [] { return registered("BrowseCategories"); }, {},
                       false, kCategoryTab});
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Print"),  QStringLiteral("-"),      QStringLiteral("Query"),  QStringLiteral("-"),
             QStringLiteral("Import"), QStringLiteral("Export")};
  d.queryFields = QueryFieldListText(SongQueryFields());
  d.queryWord = SongsQueryWord;
  d.queryTables = SongQueryTables();
  d.dragId = SongsDragId;
  d.dragText = SongDragText;
  d.helpTopic = QStringLiteral("BrowseTunavist");
  d.picture = QStringLiteral("TRUMPET.GIF");
  d.listTip = QStringLiteral("Right-Click for Options");
  d.designSize = QSize(374, 187);
  d.minimumSize = QSize(374, 170);
  return d;
}

// The definition is built at each opening, so a changed UDKPrompt appears the next time the list
// is opened.
int BrowseSongs(rt::Invocation how) {
  return rt::openWindow<BrowseWindow>(how, BrowseSongsDefinition());
}

}  // namespace tvp
