/*
 * Builds the description of an album list: its row fields, its sort orders, the category join and
 * the fields a query may use. AlbumListDefinition gathers these from the helpers above it into one
 * BrowseDefinition, and its joined flag decides whether category fields and the query are
 * included. Fields, keys and variables are named by strings, so a misspelt name still compiles.
 * ListedAlbums and AlbumsTitle work apart from the definition and count the records of the Album
 * table for a title.
 */
#include "catalogue/AlbumFields.h"

#include "foundation/Tables.h"
#include "runtime/ui/QueryWizard.h"

namespace tvp {

namespace {

struct QueryEntry {
  const char* caption;
  const char* field;
  const char* picture;
  int length;
  int dataKind;
};

// The albums-and-songs list offers these too and no song fields: a song field in an album's filter would be
// read from whichever song the songs buffer happened to hold, and let every album through or none.
// clang-format off
const QueryEntry kAlbumQuery[] = {
  {"Artist", "ALB:Artist", "@s50", 50, 1},
  {"Album", "ALB:Album", "@s50", 50, 1},
  {"Media", "ALB:Media", "@s20", 20, 1},
  {"File Number", "ALB:FileNumber", "@s20", 20, 1},
  {"Release", "ALB:ReleaseDate", "@n_4", 4, 2},
  {"WAV File", "ALB:AssociatedWAVFile", "@s128", 128, 1},
  {"Image File", "ALB:AssociatedImage", "@s128", 128, 1},
  {"CD Serial Number", "ALB:CDIdentifier", "@s24", 24, 1},
  {"CDDB Number (Internet)", "ALB:XCCD", "@s32", 32, 1},
  {"Playlist", "ALB:Playlist", "@s70", 70, 1},
  {"Recording Information", "ALB:Recording", "@s255", 256, 1},
  {"Performance", "ALB:Performance", "@s255", 256, 1},
  {"Rating", "ALB:Rating", "@n2", 1, 2},
  {"Notes", "ALB:Notes", "@s255", 2000, 1},
  {"Album Time", "ALB:TotalTime", "@n-13", 4, 2},
  {"Category", "CAT:Category", "@s30", 30, 1},
};
// clang-format on

BrowseSort sort(const char* tab, const char* key, const char* locatorField) {
  // Starts every sort with the same incremental locator and a thumb key length of 50; thumb and
  // rangeToCategory then add what differs between sorts.
  BrowseSort s;
  s.tab = QString::fromLatin1(tab);
  s.key = QString::fromLatin1(key);
  s.locator = LocatorKind::Incremental;
  s.locatorField = QString::fromLatin1(locatorField);
  s.thumbKeyLength = 50;
  return s;
}

void thumb(BrowseSort& s, const char* field, int flags) {
  s.thumbField = QString::fromLatin1(field);
  s.thumbFlags = flags;
}

// Limits a sort to one category. The filter compares against a variable whose name carries the
// sort's number: 3 gives "ALB:CategoryID = BRW1::Sort3:Reset:CAT:CategoryID". rangeVariable must
// be set before rangeFilter, which is built from it.
void rangeToCategory(BrowseSort& s, int sortNumber) {
  s.rangeField = QStringLiteral("ALB:CategoryID");
  s.rangeSource = QStringLiteral("CAT:CategoryID");
  s.rangeVariable = QStringLiteral("BRW1::Sort%1:Reset:CAT:CategoryID").arg(sortNumber);
  s.rangeFilter = QStringLiteral("ALB:CategoryID = ") + s.rangeVariable;
  s.keepLocator = true;
}

// Writes each row of kAlbumQuery as ten parts joined by the part separator, the last three empty.
// The entry end follows every entry, the last one included.
QString AlbumQueryFieldList() {
  QString text;
  for (const QueryEntry& e : kAlbumQuery) {
    const QStringList parts = {QString::fromLatin1(e.caption), QStringLiteral("0"), QString::fromLatin1(e.field),
                               QString::fromLatin1(e.picture), QString::number(e.length), QString::number(e.dataKind),
                               QStringLiteral("1"), QString(), QString(), QString()};
    text += parts.join(rt::kQueryPartSeparator) + rt::kQueryEntryEnd;
  }
  return text;
}

std::vector<BrowseSort> AlbumSorts() {
  BrowseSort album = sort("Album", "ALB:KeyAlbum", "ALB:Album");
  thumb(album, "ALB:Album", ThumbLetters | ThumbPunctuation | ThumbDigits);
  BrowseSort artist = sort("Artist", "ALB:KeyArtist", "ALB:Artist");
  thumb(artist, "ALB:Artist", ThumbLetters);
  BrowseSort fileNumber = sort("File #", "ALB:KeyFileNumber", "ALB:FileNumber");
  fileNumber.approximateThumb = true;
  BrowseSort category = sort("Category", "ALB:KeyCategory", "ALB:Album");
  // The number is the sort's zero-based place in the list returned below: category is 3 and
  // categoryArtist is 4. Inserting or moving a sort means changing these numbers too.
  rangeToCategory(category, 3);
  category.approximateThumb = true;
  BrowseSort categoryArtist = sort("Cat/Art", "ALB:KeyCategoryArtist", "ALB:Artist");
  rangeToCategory(categoryArtist, 4);
  thumb(categoryArtist, "ALB:Artist", ThumbLetters);
  return {album, artist, fileNumber, category, categoryArtist};
}

// The order of the fields matters to code that reads them by position: with the category,
// CAT:Category comes sixth and moves ALB:XCCD to seventh. That makes ten fields, against eight
// without it.
std::vector<BrowseField> AlbumRowFields(bool withCategory) {
  std::vector<BrowseField> fields = {{QStringLiteral("ALB:Artist")},     {QStringLiteral("ALB:Album")},
                                     {QStringLiteral("ALB:Media")},      {QStringLiteral("ALB:FileNumber")},
                                     {QStringLiteral("ALB:ReleaseDate")}};
  if (withCategory) fields.push_back({QStringLiteral("CAT:Category")});
  fields.push_back({QStringLiteral("ALB:XCCD")});
  fields.push_back({QStringLiteral("ALB:AlbumID")});
  fields.push_back({QStringLiteral("ALB:CategoryID")});
  if (withCategory) fields.push_back({QStringLiteral("CAT:CategoryID")});
  return fields;
}

}  // namespace

BrowseDefinition AlbumListDefinition(const QString& procedure, bool joined) {
  BrowseDefinition d;
  d.procedure = procedure;
  d.helpTopic = QStringLiteral("BrowseAlbums");
  d.minimumSize = {328, 160};
  d.listTip = QStringLiteral("Right-Click for Options");
  d.main = &Album;
  // The CAT: fields in the rows and in the query list come from this join, so the query is offered
  // only here, and AlbumRowFields gets the same flag.
  if (joined) {
    d.joins = {{&Categories, QStringLiteral("CAT:KeyCategoryID"), {QStringLiteral("ALB:CategoryID")}}};
    d.insertCaption = QStringLiteral("&Add");
    d.queryFields = AlbumQueryFieldList();
    d.queryWord = QStringLiteral("ALBUMS");
  }
  d.fields = AlbumRowFields(joined);
  d.sorts = AlbumSorts();
  d.savedFormatName = QStringLiteral("Browse:1");
  d.savedTabKey = QStringLiteral("AlbumTab");
  d.form = QStringLiteral("UpdateAlbum");
  return d;
}

// Counts through KeyAlbum and falls back to the count of the whole table when that is negative.
// Damaged records are then subtracted, but never below zero: 120 with 3 damaged gives 117, 2 with
// 5 damaged gives 0. If both counts are negative, the negative value is returned unchanged.
qint64 ListedAlbums() {
  qint64 albums = Album.records(AlbumRecord::KeyAlbum);
  if (albums < 0) albums = Album.records();
  return albums < 0 ? albums : qMax<qint64>(0, albums - Album.damagedRecords());
}

QString AlbumsTitle() { return QStringLiteral("Albums - ") + QString::number(ListedAlbums()) + QStringLiteral(" entries"); }

}  // namespace tvp
