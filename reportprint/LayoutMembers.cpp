/*
 * Describes every layout report the program can print as one row of a table, and builds the text
 * lists of fields a user can query on. Small constant entry lists for albums, songs and the
 * designer's tables are joined and turned into text by listOf. The song and album helpers fill in
 * what their reports share, and members() adjusts the few that differ. LayoutMembers builds the
 * rows once, on first use, and LayoutMemberNamed finds one by its procedure name.
 */
#include "reportprint/LayoutMembers.h"

#include "foundation/Tables.h"
#include "runtime/ui/QueryWizard.h"

namespace rp {
namespace {

using tvp::AlbumRecord;
using tvp::TunavistRecord;

// One queryable field. The length is given separately because it does not follow from the picture:
// album Notes shows as @s255 but has length 2000. The defaults describe a plain text entry, so
// only numbers and entries with options spell out the rest. The strings are borrowed pointers and
// must live until listOf has copied them.
struct QueryEntry {
  const char* caption;
  const char* field;
  const char* picture;
  int length;
  bool number = false;
  int entryKind = 1;
  const char* options = "";
};

// Writes each entry as ten parts in a fixed order, with a separator between parts and an end mark
// after every entry, the last included. Release becomes "Release", "0", "ALB:ReleaseDate", "@n_4",
// "4", "2", "1" and three empty parts, the middle one being its options. An empty vector gives an
// empty string.
QString listOf(const std::vector<QueryEntry>& entries) {
  QString text;
  for (const QueryEntry& e : entries) {
    // The eighth and tenth parts are left empty but must stay, since they hold the options in
    // ninth place. The sixth is 2 for a number and 1 for text.
    const QStringList parts = {QString::fromUtf8(e.caption), QStringLiteral("0"), QString::fromLatin1(e.field),
                               QString::fromLatin1(e.picture), QString::number(e.length),
                               QString::number(e.number ? 2 : 1), QString::number(e.entryKind), QString(),
                               QString::fromUtf8(e.options), QString()};
    text += parts.join(rt::kQueryPartSeparator) + rt::kQueryEntryEnd;
  }
  return text;
}

// These entries open both the song and the album lists, so a change here shows in either kind of
// report.
const std::vector<QueryEntry> kAlbumEntries = {
    {"Artist", "ALB:Artist", "@s50", 50},
    {"Album", "ALB:Album", "@s50", 50},
    {"Media", "ALB:Media", "@s20", 20},
    {"File Number", "ALB:FileNumber", "@s20", 20},
    {"Release", "ALB:ReleaseDate", "@n_4", 4, true},
    {"WAV File", "ALB:AssociatedWAVFile", "@s128", 128},
    {"Image File", "ALB:AssociatedImage", "@s128", 128},
    {"CD Serial Number", "ALB:CDIdentifier", "@s24", 24},
    {"CDDB Number (Internet)", "ALB:XCCD", "@s32", 32},
    {"Playlist", "ALB:Playlist", "@s70", 70},
    {"Recording Information", "ALB:Recording", "@s255", 256},
    {"Performance", "ALB:Performance", "@s255", 256},
    {"Rating", "ALB:Rating", "@n2", 1, true},
    {"Notes", "ALB:Notes", "@s255", 2000},
    {"Album Time", "ALB:TotalTime", "@n-13", 4, true},
};

const QueryEntry kCategoryEntry = {"Category", "CAT:Category", "@s30", 30};
const QueryEntry kMediaEntry = {"Media", "MED:Media", "@s20", 20};

// Entry kinds 2 and 3 carry options: kind 2 gives a single caption, such as "Skips", and kind 3
// gives its choices split by bars. The length of 6 for the type of ending just holds "Abrupt", its
// longest choice.
const std::vector<QueryEntry> kSongEntries = {
    {"Artist", "TUN:Artist", "@s50", 50},
    {"Title", "TUN:Title", "@s50", 50},
    {"Mix or Version Specific Information", "TUN:Mix", "@s30", 30},
    {"Album", "TUN:Album", "@s50", 50},
    {"Media", "TUN:Media", "@s20", 20},
    {"File Number", "TUN:FileNumber", "@s20", 20},
    {"Release", "TUN:ReleaseDate", "@n4", 4, true},
    {"Category (Unique ID)", "TUN:CategoryID", "@n-13", 4, true},
    {"Chart", "TUN:ChartNumber", "@n3", 1, true},
    {"Track", "TUN:TrackNumber", "@n3", 1, true},
    {"Side / Disc", "TUN:Side", "@n2b", 1, true},
    {"Time", "TUN:Time", "@T4", 4, true},
    {"User Defined Key Field", "TUN:UserDefinedKeyField", "@s30", 30},
    {"Addition Information (1)", "TUN:AdditionalInformation1", "@s80", 80},
    {"Addition Information (2)", "TUN:AdditionalInformation2", "@s80", 80},
    {"Addition Information (3)", "TUN:AdditionalInformation3", "@s80", 80},
    {"Beats Per Minute (BPM)", "TUN:BeatsPerMinute", "@n_4b", 4, true},
    {"Style", "TUN:Style", "@s30", 30},
    {"Recording Information", "TUN:Recording", "@s255", 256},
    {"Composer", "TUN:Composer", "@s80", 80},
    {"Performance Notes", "TUN:PerformanceNotes", "@s255", 256},
    {"Date Last Played", "TUN:LastPlayed", "@d17-", 4, true},
    {"Skips", "TUN:Skips", "@n3", 1, true, 2, "Skips"},
    {"Type of ending", "TUN:EndType", "@s6", 6, false, 3, "Slow|Fast|Abrupt"},
    {"In/Out Information", "TUN:InOut", "@s20", 20},
    {"Notes", "TUN:Notes", "@s255", 2000},
    {"Rating", "TUN:Rating", "@n2", 1, true},
    {"Live", "TUN:Live", "@n3", 1, true, 2, "Live"},
    {"DoNotPlay", "TUN:DoNotPlay", "@n3", 1, true, 2, "Do Not Play"},
    {"WAV File", "TUN:AssociatedWAVFile", "@s128", 128},
};

const std::vector<QueryEntry> kDesignEntries = {
    {"Unique design number", "R_D:DesignNumber", "@n-13", 4, true},
    {"Unique identification number", "R_D:TypeNumber", "@n-13", 4, true},
    {"Report design name", "R_D:DesignName", "@s32", 32},
};
const std::vector<QueryEntry> kStandardDesignEntries = {
    {"Type number", "R_S:TypeNr", "@n-13", 4, true},
    {"Design number for standard design", "R_S:StandardDesign", "@n-13", 4, true},
};
const std::vector<QueryEntry> kTypeEntries = {
    {"Unique identification number", "R_T:TypeNumber", "@n-13", 4, true},
    {"Report type name", "R_T:TypeName", "@s32", 32},
    {"StandardDesign", "R_T:StandardDesign", "@n-13", 4, true},
    {"NumberOfDetails", "R_T:NumberOfDetails", "@n2", 1, true},
};

// Takes the left side by value, so in a chain of additions each temporary result is moved along
// and only the right side is copied.
std::vector<QueryEntry> operator+(std::vector<QueryEntry> a, const std::vector<QueryEntry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The nine entries, 3 + 2 + 4, that close the song, single-table and playlist lists.
std::vector<QueryEntry> designerEntries() { return kDesignEntries + kStandardDesignEntries + kTypeEntries; }

// Fills the row by position, so the values must keep the order of LayoutMember's fields. The key
// and the group field are passed separately, and nothing here checks that they belong together.
// Flags such as mediaJoin are not given and keep their defaults.
LayoutMember song(const char* procedure, int key, const char* groupField) {
  return {QString::fromLatin1(procedure), QStringLiteral("Songs"), QStringLiteral("Songs"), LayoutKind::Songs,
          &tvp::Tunavist, key, QString::fromLatin1(groupField), BandList::Full,
          LayoutVocabulary{NameSet::Songs, NameSet::Album, NameSet::Category}, SongFieldList(false)};
}

// Takes the bands as an argument because album reports differ in them, whereas song reports start
// with the full list.
LayoutMember album(const char* procedure, int key, const char* groupField, BandList bands) {
  return {QString::fromLatin1(procedure), QStringLiteral("Albums"), QStringLiteral("Albums"), LayoutKind::Albums,
          &tvp::Album, key, QString::fromLatin1(groupField), bands,
          LayoutVocabulary{NameSet::Album, NameSet::Category}, AlbumFieldList(false)};
}

std::vector<LayoutMember> members() {
  std::vector<LayoutMember> m;
  m.push_back(song("LayoutSongsByArtist", TunavistRecord::SongsByArtist, "TUN:Artist"));
  m.push_back(song("LayoutSongsByTitle", TunavistRecord::SongsByTitle, "TUN:Title"));
  m.push_back(song("LayoutSongsByAlbum", TunavistRecord::SongsByAlbum, "TUN:Album"));
  // Media is added in three places that have to agree: the join, the vocabulary that lets a
  // design's controls find media names, and the query list. Without the vocabulary entry,
  // BindLayoutControl would leave a media control unbound.
  LayoutMember byMedia = song("LayoutSongsByMedia", TunavistRecord::SongsByMedia, "TUN:Media");
  byMedia.bands = BandList::GroupAndDetail;
  byMedia.vocabulary = LayoutVocabulary{NameSet::Songs, NameSet::Album, NameSet::Category, NameSet::Media};
  byMedia.fieldList = SongFieldList(true);
  byMedia.mediaJoin = true;
  m.push_back(std::move(byMedia));
  m.push_back(song("LayoutSongsByCategory", TunavistRecord::SongsByCategory, "TUN:CategoryID"));
  m.push_back(song("LayoutSongsByChartNumber", TunavistRecord::SongsByChartNumber, "TUN:ChartNumber"));
  m.push_back(song("LayoutSongsByUDK", TunavistRecord::SongsByUserDefinedKey, "TUN:UserDefinedKeyField"));
  m.push_back(song("LayoutSongsByBPM", TunavistRecord::KeyBeatsPerMinute, "TUN:BeatsPerMinute"));
  m.push_back(song("LayoutSongsByMix", TunavistRecord::KeyMix, "TUN:Mix"));

  LayoutMember byAlbum = album("LayoutAlbumsByAlbum", AlbumRecord::KeyAlbum, "ALB:Album", BandList::Full);
  // This one report uses the longer query list, in which design and type entries appear twice.
  byAlbum.fieldList = AlbumFieldList(true);
  byAlbum.quietWithoutDesign = true;
  m.push_back(std::move(byAlbum));
  LayoutMember byArtist = album("LayoutAlbumsByArtist", AlbumRecord::KeyArtist, "ALB:Artist", BandList::Full);
  byArtist.quietWithoutDesign = true;
  m.push_back(std::move(byArtist));
  m.push_back(album("LayoutAlbumsByFileNumber", AlbumRecord::KeyFileNumber, "ALB:FileNumber", BandList::Full));
  // Both category reports name a group field although their bands are only page and detail.
  m.push_back(album("LayoutAlbumsByCategory", AlbumRecord::KeyCategory, "ALB:CategoryID", BandList::PageAndDetail));
  m.push_back(album("LayoutAlbumsByCategoryArtist", AlbumRecord::KeyCategoryArtist, "ALB:CategoryID",
                    BandList::PageAndDetail));

  // Starts as a song report, so it keeps the song vocabulary and query list. It uses the album
  // number key while its group field is the album name.
  LayoutMember covers = song("LayoutCDCovers", TunavistRecord::KeyAlbumID, "TUN:Album");
  covers.reportType = QStringLiteral("Covers");
  covers.albumFromBuffer = true;
  m.push_back(std::move(covers));

  // The only row with an empty query list; it is also written out in full because neither helper
  // fits its table.
  m.push_back({QStringLiteral("LayoutPlaylistDetails"), QStringLiteral("Playlist"), QString(),
               LayoutKind::PlaylistDetails, &tvp::PlaylistDetails, tvp::PlaylistDetailsRecord::KeyPlaylistID,
               QStringLiteral("PLA:PlaylistID"), BandList::Full,
               LayoutVocabulary{NameSet::Songs, NameSet::Category, NameSet::PlaylistEntry, NameSet::Playlist}, QString()});
  // This row and the two after it have no group field, which goes with their page and detail
  // bands.
  m.push_back({QStringLiteral("LayoutPlaylists"), QStringLiteral("Playlist"), QStringLiteral("PlaylistMaster"),
               LayoutKind::Playlists, &tvp::PlaylistMaster, tvp::PlaylistMasterRecord::KeyPlaylistDescription,
               QString(), BandList::PageAndDetail, LayoutVocabulary{NameSet::Playlist}, PlaylistFieldList()});
  m.push_back({QStringLiteral("LayoutCategories"), QStringLiteral("Categories"), QStringLiteral("Categories"),
               LayoutKind::SingleTable, &tvp::Categories, tvp::CategoriesRecord::KeyCategory, QString(),
               BandList::PageAndDetail, LayoutVocabulary{NameSet::Category},
               SingleFieldList(QStringLiteral("Category"), QStringLiteral("CAT:Category"), QStringLiteral("@s30"), 30)});
  m.push_back({QStringLiteral("LayoutMediaTypes"), QStringLiteral("Media"), QStringLiteral("Media"),
               LayoutKind::SingleTable, &tvp::Media, tvp::MediaRecord::KeyMedia, QString(), BandList::PageAndDetail,
               LayoutVocabulary{NameSet::Media},
               SingleFieldList(QStringLiteral("Media"), QStringLiteral("MED:Media"), QStringLiteral("@s20"), 20)});
  return m;
}

}  // namespace

// Joins album, category, optional media, song and designer entries in that order: 15 + 1 + 30 + 9
// makes 55 entries, or 56 with media.
QString SongFieldList(bool withMedia) {
  std::vector<QueryEntry> entries = kAlbumEntries;
  entries.push_back(kCategoryEntry);
  if (withMedia) entries.push_back(kMediaEntry);
  return listOf(entries + kSongEntries + designerEntries());
}

QString AlbumFieldList(bool designEntriesTwice) {
  std::vector<QueryEntry> entries = kAlbumEntries;
  entries.push_back(kCategoryEntry);
  // The longer form repeats the design and type entries but not the standard design ones, giving
  // 15 + 1 + 3 + 3 + 2 + 4 + 4 = 32 entries against 25.
  if (designEntriesTwice)
    entries = entries + kDesignEntries + kDesignEntries + kStandardDesignEntries + kTypeEntries + kTypeEntries;
  else
    entries = entries + designerEntries();
  return listOf(entries);
}

QString SingleFieldList(const QString& caption, const QString& field, const QString& picture, int length) {
  // The entry holds only pointers into these byte arrays, so they are named variables that live
  // until listOf returns its own text. Inline temporaries stored in a named entry would leave the
  // pointers dangling.
  const QByteArray c = caption.toUtf8(), f = field.toLatin1(), p = picture.toLatin1();
  return listOf(std::vector<QueryEntry>{{c.constData(), f.constData(), p.constData(), length}} + designerEntries());
}

QString PlaylistFieldList() {
  return listOf(std::vector<QueryEntry>{{"Playlist Description", "PLD:PlaylistDescription", "@S30", 30},
                                        {"Last Edited", "PLD:LastEditDate", "@d18", 4, true},
                                        {"Notes", "PLD:Notes", "@s255", 1000}} +
                designerEntries());
}

// Building on first call, not at program start, lets the entry lists above be constructed first,
// so it should not be called from another file's static initialiser. The vector is never changed
// afterwards, so pointers into it stay valid while the program runs.
const std::vector<LayoutMember>& LayoutMembers() {
  static const std::vector<LayoutMember> all = members();
  return all;
}

// Compares the whole name with case and returns null when no row has it, so the caller must check.
// The result points into the shared table and is not to be deleted.
const LayoutMember* LayoutMemberNamed(const QString& procedure) {
  for (const LayoutMember& m : LayoutMembers())
    if (m.procedure == procedure) return &m;
  return nullptr;
}

}  // namespace rp
