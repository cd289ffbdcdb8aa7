/*
 * Holds what the song lists have in common, so that they agree on query fields, sorting, ranges
 * and counts. The query part is two constant tables and a function that turns such a field table
 * into the wizard's text, adding width and kind from the field declarations. The sort helpers fill
 * BrowseSort values which a list puts into its definition. The remaining functions work on shared
 * state: the Tunavist table, the current song buffer, and the context and request that the song
 * form reads.
 */
#include "catalogue/SongFields.h"

#include "foundation/CallerContext.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/QueryWizard.h"

namespace tvp {

// MED:Media is left out: no song list reads the media table, so a condition on it would test whatever
// medium was last read and pass every song or none.
const std::vector<QueryFieldEntry>& SongQueryFields() {
  // Built on the first call and kept, so the returned reference stays valid. Rows that stop after
  // the picture take the defaults, a plain entry without options; EndType gives 3 and its choices
  // separated by "|".
  static const std::vector<QueryFieldEntry> fields{
      {"Artist", "ALB:Artist", "@s50"},
      {"Album", "ALB:Album", "@s50"},
      {"Media", "ALB:Media", "@s20"},
      {"File Number", "ALB:FileNumber", "@s20"},
      {"Release", "ALB:ReleaseDate", "@n_4"},
      {"WAV File", "ALB:AssociatedWAVFile", "@s128"},
      {"Image File", "ALB:AssociatedImage", "@s128"},
      {"CD Serial Number", "ALB:CDIdentifier", "@s24"},
      {"CDDB Number (Internet)", "ALB:XCCD", "@s32"},
      {"Playlist", "ALB:Playlist", "@s70"},
      {"Recording Information", "ALB:Recording", "@s255"},
      {"Performance", "ALB:Performance", "@s255"},
      {"Rating", "ALB:Rating", "@n2"},
      {"Notes", "ALB:Notes", "@s255"},
      {"Album Time", "ALB:TotalTime", "@n-13"},
      {"Category", "CAT:Category", "@s30"},
      {"Media", "MED:Media", "@s20"},
      {"Artist", "TUN:Artist", "@s50"},
      {"Title", "TUN:Title", "@s50"},
      {"Mix or Version Specific Information", "TUN:Mix", "@s30"},
      {"Album", "TUN:Album", "@s50"},
      {"Media", "TUN:Media", "@s20"},
      {"File Number", "TUN:FileNumber", "@s20"},
      {"Release", "TUN:ReleaseDate", "@n4"},
      {"Category (Unique ID)", "TUN:CategoryID", "@n-13"},
      {"Chart", "TUN:ChartNumber", "@n3"},
      {"Track", "TUN:TrackNumber", "@n3"},
      {"Side / Disc", "TUN:Side", "@n2b"},
      {"Time", "TUN:Time", "@T4"},
      {"User Defined Key Field", "TUN:UserDefinedKeyField", "@s30"},
      {"Addition Information (1)", "TUN:AdditionalInformation1", "@s80"},
      {"Addition Information (2)", "TUN:AdditionalInformation2", "@s80"},
      {"Addition Information (3)", "TUN:AdditionalInformation3", "@s80"},
      {"Beats Per Minute (BPM)", "TUN:BeatsPerMinute", "@n_4b"},
      {"Style", "TUN:Style", "@s30"},
      {"Recording Information", "TUN:Recording", "@s255"},
      {"Composer", "TUN:Composer", "@s80"},
      {"Performance Notes", "TUN:PerformanceNotes", "@s255"},
      {"Date Last Played", "TUN:LastPlayed", "@d17-"},
      {"Skips", "TUN:Skips", "@n3", 2, "Skips"},
      {"Type of ending", "TUN:EndType", "@s6", 3, "Slow|Fast|Abrupt"},
      {"In/Out Information", "TUN:InOut", "@s20"},
      {"Notes", "TUN:Notes", "@s255"},
      {"Rating", "TUN:Rating", "@n2"},
      {"Live", "TUN:Live", "@n3", 2, "Live"},
      {"DoNotPlay", "TUN:DoNotPlay", "@n3", 2, "Do Not Play"},
      {"WAV File", "TUN:AssociatedWAVFile", "@s128"},
  };
  return fields;
}

// The keys are the prefixes before the colon in the field names. They tell apart equal labels:
// "Artist" stands for both ALB:Artist and TUN:Artist, shown as Album and Song.
const std::map<QString, QString>& SongQueryTables() {
  static const std::map<QString, QString> tables{{QStringLiteral("ALB"), QStringLiteral("Album")},
                                                 {QStringLiteral("CAT"), QStringLiteral("Category")},
                                                 {QStringLiteral("MED"), QStringLiteral("Media Formats")},
                                                 {QStringLiteral("TUN"), QStringLiteral("Song")}};
  return tables;
}

// Each field becomes ten parts in a fixed order, closed by an entry mark, so the empty parts have
// to stay to keep the options in ninth place. For TUN:EndType the seventh part is 3 and the ninth
// "Slow|Fast|Abrupt". Width and kind come from the declaration and not from the picture, so each
// name must be one that FieldNamed can resolve.
QString QueryFieldListText(const std::vector<QueryFieldEntry>& fields) {
  QString text;
  for (const QueryFieldEntry& f : fields) {
    const QString name = QString::fromLatin1(f.field);
    const NamedField field = FieldNamed(name);
    const rt::FieldDef& def = field.table->layout().fields()[size_t(field.field)];
    const QStringList parts{QString::fromUtf8(f.label), QStringLiteral("0"), name, QString::fromLatin1(f.picture),
                            QString::number(def.width), def.isText() ? QStringLiteral("1") : QStringLiteral("2"),
                            QString::number(f.entry), QString(), QString::fromUtf8(f.options), QString()};
    text += parts.join(rt::kQueryPartSeparator) + rt::kQueryEntryEnd;
  }
  return text;
}

BrowseSort SongSort(const SongTab& t) {
  BrowseSort sort;
  sort.tab = QString::fromLatin1(t.tab);
  sort.key = QString::fromLatin1(t.key);
  sort.locator = LocatorKind::Incremental;
  sort.locatorField = QString::fromLatin1(t.locator);
  // "By Media" gets a thumb on TUN:Media with key length 20. "By Chart #" has thumbTable off, so
  // its thumbField stays empty and the approximate thumb is used instead.
  if (t.thumbTable) sort.thumbField = sort.locatorField;
  sort.approximateThumb = !t.thumbTable;
  sort.thumbKeyLength = t.thumbLength;
  sort.thumbFlags = t.thumbFlags;
  return sort;
}

// Sets only the range, leaving the key, locator and thumb from SongSort. The variable's name is
// repeated inside the filter text, so the two strings must change together.
void RangeByCategory(BrowseSort& sort) {
  sort.rangeField = QStringLiteral("TUN:CategoryID");
  sort.rangeSource = QStringLiteral("CAT:CategoryID");
  sort.rangeVariable = QStringLiteral("BRW1::Sort4:Reset:CAT:CategoryID");
  sort.rangeFilter = QStringLiteral("TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID");
}

// For "BRW9" the filter reads "TUN:AlbumID = BRW9::Sort1:Reset:ALB:AlbumID"; building it from
// rangeVariable keeps the two names equal. The range fixes the album, which leaves the side as the
// next part of the key for the locator to step through.
BrowseSort SongsOfAlbumSort(const QString& list) {
  BrowseSort sort;
  sort.key = QStringLiteral("TUN:KeyAlbumID");
  sort.rangeField = QStringLiteral("TUN:AlbumID");
  sort.rangeSource = QStringLiteral("ALB:AlbumID");
  sort.rangeVariable = list + QStringLiteral("::Sort1:Reset:ALB:AlbumID");
  sort.rangeFilter = QStringLiteral("TUN:AlbumID = ") + sort.rangeVariable;
  sort.locator = LocatorKind::Step;
  sort.locatorField = QStringLiteral("TUN:Side");
  return sort;
}

// A negative count is passed on unchanged, so an error differs from an empty table. Otherwise the
// result is held at 0 or above: 1000 records with 3 damaged give 997, and 2 with 3 give 0, not a
// -1 that would read as an error.
qint64 ListedSongs() {
  const qint64 songs = Tunavist.records();
  return songs < 0 ? songs : qMax<qint64>(0, songs - Tunavist.damagedRecords());
}

QString SongCountTitle(const QString& lead) { return lead + QString::number(ListedSongs()) + QStringLiteral(" entries"); }

// An ID of 0 means there is no song to hand over and gives an empty text, not "0".
QString SongDragText() { return TUN().ID ? QString::number(TUN().ID) : QString(); }

// The context must be set before the call, since SongForm reads it to decide whether the song
// takes its artist, album and file number from the album buffer. It stays at FreeSong afterwards.
int UpdateFreeSong(int request) {
  SongAlbumContext() = FreeSong;
  rt::RequestCode() = request;
  rt::Procedures::call(QStringLiteral("UpdateSong"));
  return rt::ResponseCode();
}

}  // namespace tvp
