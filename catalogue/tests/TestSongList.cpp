/*
 * Builds a browse definition over the songs table, a repeatable catalogue to fill it, and a
 * windowless form that carries out the list's inserts, changes and deletes. The definition's form
 * hook, runTestForm, reads the shared testForm(), which a test sets up beforehand and inspects
 * afterwards. Request and outcome pass through the global request and response codes, the record
 * through the TUN buffer. The row helpers read values by position, so the field order in the
 * definition and the Field enum must stay in step.
 */
#include "catalogue/tests/TestSongList.h"

#include "foundation/OpenDataFile.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"

namespace tvp::test {

namespace {

QString part(const QStringList& parts) { return parts.join(rt::kQueryPartSeparator) + rt::kQueryEntryEnd; }

void runTestForm() {
  TestForm& form = testForm();
  const int request = rt::RequestCode();
  form.requests.push_back(request);
  // The request is copied and recorded first, then cleared, so neither the callbacks nor a later
  // procedure sees it a second time.
  rt::RequestCode() = 0;
  TunavistRecord& tun = TUN();
  bool done = form.accept;
  if (done && request == rt::RequestInsert) {
    form.mediaAtInsert = tun.Media;
    TunavistRecord last;
    rt::Cursor c(Tunavist, TunavistRecord::KeyID);
    c.setEnd();
    // Numbers the song one above the last record in ID order: after IDs 1 to 5 it gets 6, and in
    // an empty table 1. Reading into a separate record keeps what the list already put in the
    // buffer.
    tun.ID = c.previous(last) ? last.ID + 1 : 1;
    if (form.prime) form.prime(tun);
    done = Tunavist.add(tun);
  } else if (done && request == rt::RequestChange) {
    if (form.edit) form.edit(tun);
    done = Tunavist.put(tun);
  } else if (done && request == rt::RequestDelete) {
    done = Tunavist.remove(tun);
  } else if (request == rt::RequestInsert) {
    // A declined insert still notes the media, so the list's priming can be checked without adding
    // a song.
    form.mediaAtInsert = tun.Media;
  }
  // Completed needs both accept and a successful table operation. An accepted request of another
  // kind changes nothing and also completes.
  rt::ResponseCode() = done ? rt::ResponseCompleted : rt::ResponseCancelled;
}

}  // namespace

// Depends on i alone, so a test can work out the expected rows. For i = 9: ID 10, "Beat 9",
// Eagles, CD, F0009, chart 9, not live, last played 10 January 2000. The chart number wraps, so i
// = 256 has chart 0.
GeneratedSong generatedSong(int i) {
  static const char* const words[] = {"Alpha", "Beat", "Believe", "Bell", "Blue", "Cat", "Dream", "Zoo"};
  static const char* const media[] = {"CD", "LP", "Tape"};
  static const char* const artists[] = {"Abba", "Beatles", "Cream", "Doors", "Eagles"};
  return GeneratedSong{i + 1,
                  QString::fromLatin1(words[i % 8]) + QLatin1Char(' ') + QString::number(i),
                  QString::fromLatin1(artists[i % 5]),
                  QString::fromLatin1(media[i % 3]),
                  QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')),
                  i % 256,
                  i % 4 == 0 ? 1 : 0,
                  rt::dayNumber(2000, 1, 1) + i};
}

void addSongs(int n) {
  TableUse use{&Tunavist};
  for (int i = 0; i < n; ++i) {
    const GeneratedSong s = generatedSong(i);
    addSong({.id = s.id, .artist = s.artist, .title = s.title, .media = s.media, .fileNumber = s.fileNumber,
             .category = 1 + i % 2, .more = [&s](TunavistRecord& r) {
               r.ChartNumber = quint8(s.chart);
               r.Live = quint8(s.live);
               r.LastPlayed = s.lastPlayed;
             }});
  }
}

TestForm& testForm() {
  static TestForm form;
  return form;
}

BrowseDefinition testSongList() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("TestSongList");
  d.title = QStringLiteral("Songs");
  d.main = &Tunavist;
  d.joins = {{&Album, QStringLiteral("ALB:KeyAlbumID"), {QStringLiteral("TUN:AlbumID")}},
             {&Categories, QStringLiteral("CAT:KeyCategoryID"), {QStringLiteral("TUN:CategoryID")}}};
  d.format = QStringLiteral(
      "80L(2)|M~Title~@s50@60L(2)|M~Artist~@s50@40L(2)|M~Media~@s20@40R(2)|M~Last Played~C(0)@d17b@20R(2)|M~Chart~@n3@");
  // The first five fill the format's five columns in order, and the first eight match the Field
  // enum; inserting a field among them shifts what text() returns.
  d.fields = {{QStringLiteral("TUN:Title")},      {QStringLiteral("TUN:Artist")}, {QStringLiteral("TUN:Media")},
              {QStringLiteral("TUN:LastPlayed")}, {QStringLiteral("TUN:ChartNumber")}, {QStringLiteral("TUN:ID")},
              {QStringLiteral("TUN:FileNumber")}, {QStringLiteral("CAT:Category")}, {QStringLiteral("TUN:Mix")},
              {QStringLiteral("TUN:CategoryID")}, {QStringLiteral("CAT:CategoryID")}};
  BrowseSort byTitle;
  byTitle.tab = QStringLiteral("By Title");
  byTitle.key = QStringLiteral("TUN:SongsByTitle");
  byTitle.locator = LocatorKind::Incremental;
  byTitle.locatorField = QStringLiteral("TUN:Title");
  byTitle.thumbField = QStringLiteral("TUN:Title");
  byTitle.thumbFlags = ThumbLetters | ThumbDigits;
  BrowseSort byMedia;
  byMedia.tab = QStringLiteral("By Media");
  byMedia.key = QStringLiteral("TUN:SongsByMedia");
  byMedia.rangeField = QStringLiteral("TUN:Media");
  byMedia.rangeSource = QStringLiteral("MED:Media");
  // The filter refers to this variable by name, so both strings must change together. Comparing in
  // upper case treats cd and CD as one media.
  byMedia.rangeVariable = QStringLiteral("BRW1::Sort2:Reset:MED:Media");
  byMedia.rangeFilter = QStringLiteral("UPPER(TUN:Media) = UPPER(BRW1::Sort2:Reset:MED:Media)");
  byMedia.locator = LocatorKind::Incremental;
  byMedia.locatorField = QStringLiteral("TUN:FileNumber");
  byMedia.keepLocator = true;
  byMedia.thumbField = QStringLiteral("TUN:FileNumber");
  BrowseSort byChart;
  byChart.tab = QStringLiteral("By Chart #");
  byChart.key = QStringLiteral("TUN:SongsByChartNumber");
  byChart.locator = LocatorKind::Incremental;
  byChart.locatorField = QStringLiteral("TUN:ChartNumber");
  byChart.thumbField = QStringLiteral("TUN:ChartNumber");
  BrowseSort byArtist;
  byArtist.tab = QStringLiteral("By Artist");
  byArtist.key = QStringLiteral("TUN:SongsByArtist");
  byArtist.locator = LocatorKind::Step;
  byArtist.locatorField = QStringLiteral("TUN:Artist");
  byArtist.thumbField = QStringLiteral("TUN:Artist");
  d.sorts = {byTitle, byMedia, byChart, byArtist};
  d.savedFormatName = QStringLiteral("Browse");
  d.savedTabKey = QStringLiteral("TestSongTab");
  d.formHook = runTestForm;
  d.insertCaption = QStringLiteral("&Add");
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Query")};
  // Each entry has ten parts; empty ones are kept so that the later parts hold their places.
  d.queryFields = part({"Title", "0", "TUN:Title", "@s50", "50", "1", "1", "", "", ""}) +
                  part({"Media", "0", "TUN:Media", "@s20", "20", "1", "1", "", "", ""}) +
                  part({"Chart", "0", "TUN:ChartNumber", "@n3", "1", "2", "1", "", "", ""}) +
                  part({"Live", "0", "TUN:Live", "@n3", "1", "2", "2", "", "Live", ""});
  d.queryWord = QStringLiteral("SONGS");
  return d;
}

QString text(const BrowseRow& row, Field f) { return row.values.at(size_t(f)).toText(); }

QStringList titles(const PageLoadedBrowse& list) {
  QStringList out;
  for (const BrowseRow& r : list.rows()) out << text(r, Field::Title);
  return out;
}

// The selection counts from 1, with 0 for none: selection 1 reads rows()[0], and no selection
// gives an empty string.
QString selectedTitle(const PageLoadedBrowse& list) {
  return list.selected() > 0 ? text(list.rows()[size_t(list.selected() - 1)], Field::Title) : QString();
}

}  // namespace tvp::test
