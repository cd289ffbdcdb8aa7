/*
 * Turns sets of catalogue fields into one list of names that a design's controls can be matched
 * against. The constructor joins the chosen sets in order, find() looks a name up, and value()
 * reads the matching field from the record buffer when asked. Names are folded both when stored
 * and when searched, so the two sides compare equal.
 */
#include "reportprint/LayoutVocabulary.h"

#include "foundation/Tables.h"
#include "reportprint/DesignerTables.h"
#include "runtime/values/Text.h"

namespace rp {
namespace {

// The fields of each set, in the order the report printing program has always listed them.
std::vector<LayoutName> namesOf(NameSet set) {
  auto of = [](rt::Table& t, std::initializer_list<const char*> fields) {
    std::vector<LayoutName> names;
    for (const char* f : fields) {
      // Fields are found by their short name but stored under the table's full one, so Artist of a
      // song and Artist of an album stay apart as TUN:ARTIST and ALB:ARTIST.
      const int field = t.field(QString::fromLatin1(f));
      names.push_back({rt::fold(t.fieldName(field)), &t, field});
    }
    return names;
  };
  switch (set) {
    case NameSet::Songs:
      return of(tvp::Tunavist, {"Artist", "Title", "Mix", "Album", "Media", "FileNumber", "ReleaseDate", "CategoryID",
                                "ChartNumber", "TrackNumber", "Side", "Time", "UserDefinedKeyField",
                                "AdditionalInformation1", "Notes", "PerformanceNotes", "Recording",
                                "AdditionalInformation2", "AdditionalInformation3", "BeatsPerMinute", "Style",
                                "Composer", "LastPlayed", "Skips", "EndType", "InOut", "Rating", "Live", "DoNotPlay"});
    case NameSet::Album:
      return of(tvp::Album, {"Artist", "Album", "Media", "FileNumber", "ReleaseDate", "AssociatedWAVFile",
                             "AssociatedImage", "CDIdentifier", "XCCD", "Playlist", "Rating", "TotalTime", "Notes",
                             "Performance", "Recording"});
    case NameSet::Category:
      return of(tvp::Categories, {"Category"});
    case NameSet::Media:
      return of(tvp::Media, {"Media"});
    case NameSet::PlaylistEntry:
      return of(tvp::PlaylistDetails, {"PlaylistSeq", "PlaylistNotes", "LastWeek", "ThisWeek", "HighestChartPosition"});
    case NameSet::Playlist:
      return of(tvp::PlaylistMaster, {"PlaylistDescription", "LastEditDate", "Notes"});
  }
  return {};
}

}  // namespace

LayoutVocabulary::LayoutVocabulary(std::initializer_list<NameSet> sets) {
  for (NameSet s : sets)
    for (LayoutName& n : namesOf(s)) names_.push_back(std::move(n));
}

// "Tun:Artist  " is clipped and folded to "TUN:ARTIST" before comparing. The pointer leads into
// names_ and is good only while this vocabulary exists.
const LayoutName* LayoutVocabulary::find(const QString& fieldName) const {
  const QString wanted = rt::fold(rt::clip(fieldName));
  for (const LayoutName& n : names_)
    if (n.name == wanted) return &n;
  return nullptr;
}

// Nothing is cached: the result changes with each record read into the buffer.
rt::Value LayoutVocabulary::value(const LayoutName& n) { return BufferOf(*n.table).get(n.field); }

}  // namespace rp
