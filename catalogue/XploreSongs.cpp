/*
 * Describes the song list to the Explorer browse: its columns, its table and join, its one key
 * order, its search and its buttons. XploreSongsList() hands out one shared description, whose
 * define function XploreBrowse calls to build a fresh definition for each list. The column table
 * serves twice, as the designed columns and as the leading fields of each row. Button actions run
 * later, against the list they were made for, and first read the selected record where they work
 * on a song.
 */
#include "catalogue/XploreSongs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "catalogue/SongFields.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

// clang-format off
const std::vector<XploreColumnDesign> kColumns = {
  {"TUN:Artist", "Artist", 200, "Artist", "@s50", 'L', true, false, false, 1, 1},
  {"TUN:Title", "Title", 200, "Title", "@s50", 'L', true, false, false, 1, 1},
  {"TUN:Album", "Album", 200, "Album", "@s50", 'L', true, false, false, 1, 1},
  {"TUN:Media", "Media", 80, "Media", "@s20", 'L', true, false, false, 1, 1},
  {"TUN:FileNumber", "File Number", 80, "File Number", "@s20", 'L', true, false, false, 1, 1},
  {"CAT:Category", "Category", 120, "Category", "@s30", 'L', true, false, false, 1, 1},
  {"TUN:Time", "Time", 32, "Time", "@t4b", 'L', true, false, false, 1, 1},
  {"TUN:ReleaseDate", "Release", 16, "Release Date", "@d2", 'L', true, false, false, 1, 1},
  {"TUN:BeatsPerMinute", "Beats Per Minute (BPM)", 16, "BPM", "@n_4b", 'L', true, false, false, 1, 1},
  {"TUN:UserDefinedKeyField", "User Defined Key Field", 120, "User Defined Key Field", "@s30", 'L', true, false, false, 1, 1},
  {"TUN:LastPlayed", "Date Last Played", 40, "Last Played", "@d17-", 'L', true, false, false, 1, 1},
  {"TUN:Style", "Style", 120, "Style", "@s30", 'L', true, false, false, 1, 1},
  {"TUN:TrackNumber", "Track", 12, "Trk", "@n3", 'L', true, false, false, 1, 1},
  {"TUN:Side", "Side / Disc", 8, "Side/Disc", "@n2b", 'L', true, false, false, 1, 1},
  {"TUN:Rating", "TUN:Rating", 8, "Rating", "@n2", 'L', true, false, false, 1, 1},
  {"TUN:Mix", "Mix or Version Specific Information", 120, "Mix", "@s30", 'L', false, false, false, 1, 1},
};
// clang-format on

// The song fields a search may name: the view joins the category and no album.
QString queryFields() {
  std::vector<QueryFieldEntry> fields;
  for (const QueryFieldEntry& f : SongQueryFields())
    if (QLatin1String(f.field).startsWith(QLatin1String("TUN:")) || QLatin1String(f.field).startsWith(QLatin1String("CAT:")))
      fields.push_back(f);
  return QueryFieldListText(fields);
}

// The last member is the enabled test: the button is off while no procedure of that name is
// registered. The name is captured by value because both functions outlive this call.
BrowseButton starter(const char* name, const char* caption, const char* procedure) {
  const QString p = QString::fromLatin1(procedure);
  return {QString::fromLatin1(name), QString::fromLatin1(caption), [p] { rt::Procedures::start(p); },
          [p] { return rt::Procedures::has(p); }};
}

// The frame's Reports menu drops down; the user chooses a report there.
void openReportsMenu() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* frame = qobject_cast<QMainWindow*>(top);
    if (!frame || !frame->menuBar()) continue;
    // The menu is found by its exact caption, ampersand included; under any other caption the
    // Print button drops nothing down.
    for (QAction* a : frame->menuBar()->actions())
      if (a->text() == QLatin1String("&Reports") && a->menu()) frame->menuBar()->setActiveAction(a);
  }
}

// The buttons keep a reference to self, so the definition must not outlive it. Its list does not
// exist yet at this point, which is why self.list() is called only inside the button functions.
BrowseDefinition definition(XploreBrowse& self) {
  BrowseDefinition d;
  d.procedure = QStringLiteral("XploreSongs");
  d.title = QStringLiteral("Explore Songs");
  d.helpTopic = QStringLiteral("BrowseTunavist");
  d.designSize = {374, 187};
  d.main = &Tunavist;
  d.joins = {{&Categories, QStringLiteral("CAT:KeyCategoryID"), {QStringLiteral("TUN:CategoryID")}}};
  // Shows the first fifteen entries of kColumns in the same order. Mix, the sixteenth, is left out
  // here, as its first flag is false there.
  d.format = QStringLiteral(
      "75L(2)|M~Artist~@s50@75L(2)|M~Title~@s50@76L(2)|M~Album~@s50@39L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@"
      "51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@48R(2)|M~Release Date~C(0)@d2@24R(2)|M~BPM~C(0)@n_4b@"
      "120R(2)|M~User Defined Key Field~C(0)@s30@42R(2)|M~Last Played~C(0)@d17-@120R(2)|M~Style~C(0)@s30@"
      "21R(2)|M~Trk~C(0)@n3@35R(2)|M~Side/Disc~C(0)@n2b@8R(2)|M~Rating~C(0)@n2@");
  // Field numbers follow kColumns, 0 for the artist to 15 for the mix; the two IDs come after them
  // as 16 and 17, so they shift no column.
  for (const XploreColumnDesign& c : kColumns) d.fields.push_back({QString::fromLatin1(c.fieldName)});
  d.fields.push_back({QStringLiteral("TUN:ID")});
  d.fields.push_back({QStringLiteral("CAT:CategoryID")});
  BrowseSort byArtist;
  byArtist.tab = QStringLiteral("Artist");
  byArtist.key = QStringLiteral("TUN:SongsByArtist");
  byArtist.locator = LocatorKind::Incremental;
  byArtist.locatorField = QStringLiteral("TUN:Artist");
  byArtist.thumbField = QStringLiteral("TUN:Artist");
  byArtist.thumbKeyLength = 50;
  byArtist.thumbFlags = ThumbLetters | ThumbDigits;
  d.sorts = {byArtist};
  d.titleText = [] { return SongCountTitle(QStringLiteral("Songs - ")); };
  // The request code is read when the hook runs, not when the definition is built.
  d.formHook = [] { UpdateFreeSong(rt::RequestCode()); };
  d.insertCaption = QStringLiteral("&Add");
  d.queryCaption = QStringLiteral("&Search");
  d.resetCaption = QStringLiteral("Reset Search");
  d.queryFields = queryFields();
  d.queryWord = QStringLiteral("BROWSETUNAVIST");
  d.dragId = SongsDragId;
  d.dragText = SongDragText;
  d.picture = QStringLiteral("TRUMPET.GIF");

  d.buttons = {
      {.name = QStringLiteral("Copy"),
       .caption = QStringLiteral("Cop&y"),
       .press =
           [&self] {
             // The buffers must hold the selected song before the form opens on a copy of it. The
             // button is enabled along with Change.
             self.list().GetSelectedRecord();
             UpdateFreeSong(rt::RequestCopy);
           },
       .enabled = [&self] { return self.list().enabled(PageLoadedBrowse::ButtonChange); },
       .update = true},
      starter("Import", "&Import", "AssignImportFields"),
      starter("Export", "&Export", "ChooseSongExportFields"),
      {QStringLiteral("Print"), QStringLiteral("&Print"), [&self] {
         self.list().GetSelectedRecord();
         openReportsMenu();
       }}};
  // Entries go by button name and "-" is a separator. ViewProperties is not among the buttons
  // above: XploreBrowse adds it to every list.
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"),         QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Print"),  QStringLiteral("-"),              QStringLiteral("Query"),  QStringLiteral("-"),
             QStringLiteral("ViewProperties"), QStringLiteral("-"),      QStringLiteral("Import"), QStringLiteral("Export")};
  return d;
}

}  // namespace

// Built at the first call, which copies kColumns, so that call must not come from another file's
// static initialiser, where kColumns may still be empty.
const XploreList& XploreSongsList() {
  static const XploreList list{QStringLiteral("XploreSongs"), definition, kColumns, QStringLiteral("?Browse")};
  return list;
}

}  // namespace tvp
