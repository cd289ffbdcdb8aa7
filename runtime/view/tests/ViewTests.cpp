#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "runtime/store/Connection.h"
#include "runtime/store/Query.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/view/QueryPool.h"
#include "runtime/view/tests/ViewFixture.h"

using rt::View;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Abba's and Queen's songs on two albums, a song without album, one whose album and category are gone,
// one whose category is gone, and two songs alike in every key field.
class SongView : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    addCategory(1, q("Rock"));
    addCategory(2, q("Pop"));
    addAlbum(10, q("ABBA"), q("Arrival"), 2);
    addAlbum(11, q("Queen"), q("Jazz"), 1);
    addSongs({
        song(q("Abba"), q("Dancing Queen"), q("CD"), 10, 2, 230),   // 1
        song(q("Queen"), q("Mustapha"), q("LP"), 11, 1, 300),       // 2
        song(q("abba"), q("Money, Money"), q("cd"), 10, 2, 185),    // 3
        song(q("Prince"), q("Kiss"), q("CD"), 0, 1, 226),           // 4
        song(q("Bowie"), q("Heroes"), q("Tape"), 99, 0, 0),         // 5
        song(q("Queen"), q("Bicycle Race"), q("CD"), 11, 7, 181),   // 6
        song(q("Abba"), q("Dancing Queen"), q("CD"), 10, 2, 230),   // 7
    });
    row = [this] { return QString::number(tun.ID); };
  }

  // Gives song `id` another time through the table, of this station or another.
  static void setTime(rt::Table& t, int id, int time) {
    VSong r(t);
    r.ID = id;
    ASSERT_TRUE(t.get(r, VSong::KeyID));
    r.Time = time;
    ASSERT_TRUE(t.put(r));
  }

  // Places the view, then reads up to n rows one way: their IDs.
  QString readFrom(View& v, const std::function<void()>& place, bool forward, int n) {
    place();
    QStringList out;
    while (out.size() < n && (forward ? v.next() : v.previous())) out << QString::number(tun.ID);
    return out.join(QLatin1Char(','));
  }

  // SET to a key field's value and a title in the buffers, then up to n rows each way.
  struct Located {
    const char* field;
    const char* value;
    const char* title;
    const char* forward;
    const char* backward;
  };
  void expectLocated(View& v, const Located& c, int n) {
    for (bool forward : {true, false}) {
      const QString got = readFrom(
          v,
          [&] {
            tun.set(q(c.field), q(c.value));
            tun.Title = c.title;
            v.set();
          },
          forward, n);
      EXPECT_EQ(got, q(forward ? c.forward : c.backward)) << c.field << " = " << c.value << ", " << c.title;
    }
  }

  // Reads the view both ways and counts it: the three must agree.
  void expectRows(View& v, const QStringList& ids, const std::string& what) {
    ASSERT_TRUE(v.open()) << what << ": " << v.error().text().toStdString();
    EXPECT_EQ(readAll(v).join(QLatin1Char(',')).toStdString(), ids.join(QLatin1Char(',')).toStdString()) << what;
    QStringList back = readAll(v, false);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, ids) << what << " backward";
    EXPECT_EQ(v.records(), ids.size()) << what << " count";
  }
};

TEST_F(SongView, JoinsAlbumAndCategoryAndKeepsSongsWithout) {
  auto v = songView();
  row = [this] {
    return QStringLiteral("%1 %2|%3|%4|%5").arg(tun.ID).arg(tun.Title.text(), alb.Album.text(), cat.Category.text()).arg(alb.AlbumID);
  };
  // left-overs of an earlier read must not show through on a row whose album or category is missing
  alb.Album = "stale";
  alb.AlbumID = 42;
  cat.Category = "stale";
  const QStringList expected{
      q("1 Dancing Queen|Arrival|Pop|10"), q("7 Dancing Queen|Arrival|Pop|10"), q("3 Money, Money|Arrival|Pop|10"),
      q("5 Heroes|||0"),                   q("4 Kiss||Rock|0"),                 q("6 Bicycle Race|Jazz||11"),
      q("2 Mustapha|Jazz|Rock|11")};
  ASSERT_TRUE(v->open()) << v->error().text().toStdString();
  EXPECT_EQ(readAll(*v), expected);
  QStringList back = readAll(*v, false);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, expected);
  EXPECT_EQ(v->records(), 7);
}

TEST_F(SongView, RangeAndQueryFilters) {
  struct Case {
    int key;
    const char* filter;
    const char* ids;
  };
  const char* range = "UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)";
  const Case cases[] = {
      {VSong::SongsByMedia, range, "6,1,7,4,3"},
      // the query through the joined album, in SQL
      {VSong::SongsByMedia, "(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (UPPER(ALB:Artist) = 'ABBA')", "1,7,3"},
      // a query SQL cannot say (LEN) is tested here, the range still narrowing the read
      {VSong::SongsByMedia, "(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (LEN(TUN:Title) > 4)", "6,1,7,3"},
      {VSong::SongsByCategory, "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID", "4,2"},
      {VSong::SongsByArtist, "TUN:Time >= 226 AND NOT CONTAINS(UPPER(TUN:Title), 'QUEEN')", "4,2"},
      // missing joined records read as blank
      {VSong::SongsByArtist, "CAT:Category = '' OR ALB:Album = ''", "5,4,6"},
      {VSong::SongsByArtist, "CAT:Category = '' OR LEN(ALB:Album) = 0", "5,4,6"},
      // a key that leaves out empty values: song 4 has no album, side or track
      {VSong::KeyAlbumID, "", "1,3,7,2,6,5"},
      {VSong::SongsByArtist, "   ", "1,7,3,5,4,6,2"},
      // user text stays a value
      {VSong::SongsByArtist, "TUN:Title = 'x''; DROP TABLE records; --' OR TUN:Title = 'Kiss'", "4"},
      {VSong::SongsByArtist, "CONTAINS(TUN:Title, ''')')", ""},
  };
  rangeMedia = q("cd  ");
  rangeCategory = 1;
  for (const Case& c : cases) {
    auto v = songView(c.key);
    v->setFilter(q(c.filter));
    expectRows(*v, q(c.ids).split(QLatin1Char(','), Qt::SkipEmptyParts), c.filter);
  }

  // range variables are read at every read, not when the view opened
  auto v = songView(VSong::SongsByMedia);
  v->setFilter(q(range));
  ASSERT_TRUE(v->open());
  rangeMedia = q("lp");
  EXPECT_EQ(readAll(*v), QStringList{q("2")});
  EXPECT_EQ(v->records(), 1);
}

TEST_F(SongView, OrderTextsWithTiesInRowOrderOrAlongTheKeyTheyLead) {
  struct Case {
    const char* order;
    const char* filter;
    const char* ids;
  };
  const Case cases[] = {
      {"UPPER(ALB:Artist),UPPER(ALB:Album)", "", "4,5,1,3,7,2,6"},
      // the songs' key by artist leads with it: its ties go on by title, then row
      {"-UPPER(TUN:Artist)", "", "2,6,4,5,3,1,7"},
      {"-TUN:Time", "", "2,1,7,4,3,6,5"},
      {"CAT:Category,-TUN:Time", "UPPER(TUN:Media) = 'CD'", "6,1,7,3,4"},
      {"TUN:Title", "LEN(TUN:Artist) = 4", "1,7,3"},
      {"-UPPER(TUN:Title),TUN:Artist", "TUN:Time > 0", "2,3,4,1,7,6"},
  };
  for (const Case& c : cases) {
    auto v = songView();
    v->setOrder(q(c.order));
    v->setFilter(q(c.filter));
    expectRows(*v, q(c.ids).split(QLatin1Char(',')), c.order);
  }
  // a blank order returns to the key
  auto v = songView(VSong::SongsByArtist);
  v->setOrder(q("-TUN:Time"));
  v->setOrder(q(" "));
  expectRows(*v, q("1,7,3,5,4,6,2").split(QLatin1Char(',')), "key order");
}

TEST_F(SongView, ReadsBothWaysFromAPosition) {
  for (int ahead : {0, 1, 30}) {
    auto v = songView();  // 1,7,3,5,4,6,2
    v->readAhead(ahead);
    ASSERT_TRUE(v->open());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(v->next());
    ASSERT_EQ(tun.ID, 3);
    const rt::ViewPosition at3 = rt::ViewPosition::fromText(v->position().toText());
    ASSERT_TRUE(at3.isValid());
    EXPECT_EQ(at3, v->position());

    // turning round gives the row before the last one read
    ASSERT_TRUE(v->previous());
    EXPECT_EQ(tun.ID, 7);
    ASSERT_TRUE(v->next());
    EXPECT_EQ(tun.ID, 3);

    // at a position both directions start with its row
    auto at = [&] { ASSERT_TRUE(v->setAt(at3)); };
    EXPECT_EQ(readFrom(*v, at, true, 9), q("3,5,4,6,2"));
    EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
    EXPECT_EQ(readFrom(*v, at, false, 9), q("3,7,1"));
    EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);

    // SET to values in the buffers: first at or after going forward, last at or before going backward
    for (const Located& c : {Located{"TUN:Artist", "b", "", "5,4", "3,7"}, Located{"TUN:Artist", "QUEEN", "c", "2", "6,4"},
                             Located{"TUN:Artist", "abba", "money, money", "3,5", "3,7"},
                             Located{"TUN:Artist", "", "", "1,7", ""}, Located{"TUN:Artist", "zz", "", "", "2,6"}})
      expectLocated(*v, c, 2);
  }
}

TEST_F(SongView, PositionsInsideAndOutsideARange) {
  auto v = songView(VSong::SongsByMedia);  // CD: 6,1,7,4,3
  v->setFilter(q("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)"));
  rangeMedia = q("CD");
  ASSERT_TRUE(v->open());
  // key values before the range, inside it and after it
  for (const Located& c : {Located{"TUN:Media", "A", "", "6", ""}, Located{"TUN:Media", "Z", "", "", "3"},
                           Located{"TUN:Media", "cd", "E", "4", "7"}, Located{"TUN:Media", "CD", "", "6", ""},
                           Located{"TUN:Media", "CD", "zz", "", "3"}})
    expectLocated(*v, c, 1);

  // a position taken under another order is refused, not misread
  auto byArtist = songView();
  ASSERT_TRUE(byArtist->open());
  ASSERT_TRUE(byArtist->next());
  EXPECT_FALSE(v->setAt(byArtist->position()));
  EXPECT_EQ(rt::errorCode(), rt::err::RecordNotFound);
  EXPECT_FALSE(v->setAt(rt::ViewPosition::fromText(q("not a position"))));
}

TEST_F(SongView, GetReadsTheRowAgainWithChangeDetection) {
  auto v = songView();
  ASSERT_TRUE(v->open());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(v->next());
  const rt::ViewPosition p = v->position();  // song 3, album 10

  VSong other;
  other.ID = 3;
  ASSERT_TRUE(vSongs().get(other, VSong::KeyID));
  other.Title = "Money, Money, Money";
  other.AlbumID = 11;
  ASSERT_TRUE(vSongs().put(other));

  tun.clear();
  vSongs().watch();
  ASSERT_TRUE(v->get(p));
  EXPECT_EQ(tun.Title.text(), q("Money, Money, Money"));
  EXPECT_EQ(alb.Album.text(), q("Jazz"));
  EXPECT_EQ(cat.Category.text(), q("Pop"));

  ASSERT_TRUE(vSongs().get(other, VSong::KeyID));
  other.Time = 1;
  ASSERT_TRUE(vSongs().put(other));
  tun.Time = 2;
  EXPECT_FALSE(vSongs().put(tun));
  EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);

  ASSERT_TRUE(vSongs().remove(other));
  EXPECT_FALSE(v->get(p));
  EXPECT_EQ(rt::errorCode(), rt::err::RecordNotFound);
}

TEST_F(SongView, RowChangedOrDeletedBetweenReads) {
  // after reading 1,7,3 of 1,7,3,5,4,6,2 (by artist) one record changes, then reading goes on both ways
  struct Case {
    const char* what;
    int id;
    const char* artist;  // nullptr: delete the record
    const char* title;
    const char* forward;
    const char* backward;
  };
  const Case cases[] = {
      {"the last row read is deleted", 3, nullptr, nullptr, "5,4,6,2", "7,1"},
      {"the row read ahead is deleted", 5, nullptr, nullptr, "4,6,2", "7,1"},
      {"a row ahead moves behind", 5, "Aaa", "x", "4,6,2", "7,1,5"},
      {"the last row read moves to the end", 3, "Zappa", "x", "5,4,6,2,3", "7,1"},
      {"a row moves in right ahead", 4, "ABBA", "Zz", "4,5,6,2", "7,1"},
      {"the row before changes in place", 7, "Abba", "Dancing Queen", "5,4,6,2", "7,1"},
  };
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      auto v = songView();
      ASSERT_TRUE(v->open());
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(v->next());
      VSong r;
      r.ID = c.id;
      ASSERT_TRUE(vSongs().get(r, VSong::KeyID));
      VSong saved = r;
      if (c.artist) {
        r.Artist = c.artist;
        r.Title = c.title;
        ASSERT_TRUE(vSongs().put(r));
      } else {
        ASSERT_TRUE(vSongs().remove(r));
      }
      QStringList out;
      while (forward ? v->next() : v->previous()) out << QString::number(tun.ID);
      EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
      EXPECT_EQ(out.join(QLatin1Char(',')), q(forward ? c.forward : c.backward)) << c.what << (forward ? " forward" : " backward");
      ASSERT_TRUE(c.artist ? vSongs().put(saved) : vSongs().add(saved));
    }
  }
}

TEST_F(SongView, AnotherStationsChangeShowsAtTheNextPositioning) {
  rt::Table station(q("Tunavist"), q("TUN"), q("tvpdata"), 1, VSong::layout());
  ASSERT_TRUE(station.open());
  auto v = songView();
  ASSERT_TRUE(v->open());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(v->next());
  const rt::ViewPosition at3 = v->position();
  VSong r(station);
  r.ID = 5;
  ASSERT_TRUE(station.get(r, VSong::KeyID));
  ASSERT_TRUE(station.remove(r));
  r.ID = 3;
  ASSERT_TRUE(station.get(r, VSong::KeyID));
  ASSERT_TRUE(station.remove(r));
  ASSERT_TRUE(v->setAt(at3));  // the row is gone: reading goes on from where it stood
  QStringList out;
  while (v->next()) out << QString::number(tun.ID);
  EXPECT_EQ(out, (QStringList{q("4"), q("6"), q("2")}));
  EXPECT_EQ(v->records(), 5);
  station.close();
}

// No key leads with the time: the rows are sorted once, and that ordering follows this process's writes,
// another station's, and the range variable the filter reads.
TEST_F(SongView, OrderNoKeyServesFollowsChangesAndVariables) {
  rt::Table station(q("Tunavist"), q("TUN"), q("tvpdata"), 1, VSong::layout());
  ASSERT_TRUE(station.open());
  rangeMedia = q("cd");
  auto v = songView();
  v->setOrder(q("-TUN:Time"));
  v->setFilter(q("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)"));
  ASSERT_TRUE(v->open());
  auto ascending = songView();  // beside it on the same files, the other way
  ascending->setOrder(q("TUN:Time"));
  ASSERT_TRUE(ascending->open());
  auto all = [&](View& view, bool forward) {
    return readFrom(view, [&] { forward ? view.setStart() : view.setEnd(); }, forward, 20);
  };
  EXPECT_EQ(all(*v, true), q("1,7,4,3,6"));
  EXPECT_EQ(all(*ascending, true), q("5,6,3,4,1,7,2"));
  EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 2), q("1,7"));
  const rt::ViewPosition at7 = v->position();
  EXPECT_EQ(readFrom(*v, [&] { ASSERT_TRUE(v->setAt(at7)); }, true, 3), q("7,4,3"));

  setTime(station, 6, 500);
  EXPECT_EQ(all(*v, true), q("6,1,7,4,3"));
  EXPECT_EQ(readFrom(*v, [&] { ASSERT_TRUE(v->setAt(at7)); }, true, 3), q("7,4,3"));
  EXPECT_EQ(all(*ascending, false), q("6,2,7,1,4,3,5"));

  setTime(vSongs(), 4, 1);
  EXPECT_EQ(all(*v, false), q("4,3,7,1,6"));
  EXPECT_EQ(readFrom(*v, [&] { ASSERT_TRUE(v->setAt(at7)); }, false, 3), q("7,1,6"));

  rangeMedia = q("LP");
  EXPECT_EQ(all(*v, true), q("2"));
  EXPECT_EQ(v->records(), 1);
  station.close();
}

// A list closed and opened again in the same order finds the ordering it sorted before: it is used only
// while nothing it was sorted from changed, and another order or direction is sorted afresh.
TEST_F(SongView, ASortedOrderOpenedAgainFollowsWhatChangedMeanwhile) {
  rt::Table station(q("Tunavist"), q("TUN"), q("tvpdata"), 1, VSong::layout());
  ASSERT_TRUE(station.open());
  auto v = songView();
  auto reopened = [&](const char* order) {
    v->close();
    v->setOrder(q(order));
    EXPECT_TRUE(v->open());
    return readFrom(*v, [&] { v->setStart(); }, true, 20);
  };
  EXPECT_EQ(reopened("-TUN:Time"), q("2,1,7,4,3,6,5"));
  EXPECT_EQ(reopened("-TUN:Time"), q("2,1,7,4,3,6,5"));
  setTime(station, 6, 500);
  EXPECT_EQ(reopened("-TUN:Time"), q("6,2,1,7,4,3,5"));
  setTime(vSongs(), 4, 100000);
  EXPECT_EQ(reopened("-TUN:Time"), q("4,6,2,1,7,3,5"));
  EXPECT_EQ(reopened("TUN:Time"), q("5,3,1,7,2,6,4"));
  // a second view open beside it sorts on its own, and both page from their own ordering
  auto other = songView();
  other->setOrder(q("TUN:Time"));
  ASSERT_TRUE(other->open());
  EXPECT_EQ(readFrom(*other, [&] { other->setEnd(); }, false, 3), q("4,6,2"));
  EXPECT_EQ(readFrom(*v, [&] { v->setEnd(); }, false, 3), q("4,6,2"));
  station.close();
}

// An order by the joined category's text is read from each song's category, looked up once per category:
// a category renamed at another station puts its songs in their new place when the list is opened again.
TEST_F(SongView, AnOrderOfTheJoinedCategoryFollowsARenamedCategory) {
  rt::Table station(q("Categories"), q("CAT"), q("TVPCAT"), 1, VCategory::layout());
  ASSERT_TRUE(station.open());
  auto v = songView();
  v->setOrder(q("CAT:Category"));
  ASSERT_TRUE(v->open());
  EXPECT_TRUE(v->sortsRows());
  EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 20), q("5,6,1,3,7,2,4"));
  VCategory c(station);
  c.CategoryID = 2;
  ASSERT_TRUE(station.get(c, VCategory::KeyCategoryID));
  c.Category = q("Ska");
  ASSERT_TRUE(station.put(c));
  v->close();
  ASSERT_TRUE(v->open());
  EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 20), q("5,6,2,4,1,3,7"));
  EXPECT_EQ(readFrom(*v, [&] { v->setEnd(); }, false, 2), q("7,3"));
  station.close();
}

// Orders by two texts of the joined album are filled alike, from each song's AlbumID: a list closed in one
// and opened in the other is sorted afresh, not read from the ordering kept for the first.
TEST_F(SongView, AListReopenedInAnotherOrderOfTheSameJoinedTableIsSortedAfresh) {
  addAlbum(12, q("Zappa"), q("Apostrophe"));
  addSongs({song(q("Zappa"), q("Cosmik Debris"), q("LP"), 12, 0, 250)});  // 8
  auto v = songView();
  const auto reopened = [&](const char* order) {
    v->close();
    v->setOrder(q(order));
    EXPECT_TRUE(v->open()) << order;
    EXPECT_TRUE(v->sortsRows()) << order;
    return readFrom(*v, [&] { v->setStart(); }, true, 20);
  };
  // albums: 10 ABBA / Arrival, 11 Queen / Jazz, 12 Zappa / Apostrophe; songs 4 and 5 have none
  EXPECT_EQ(reopened("ALB:Artist"), q("4,5,1,3,7,2,6,8"));
  EXPECT_EQ(reopened("ALB:Album"), q("4,5,8,1,3,7,2,6"));
  EXPECT_EQ(reopened("ALB:Artist"), q("4,5,1,3,7,2,6,8"));
}

// An order that an index serves, whole or in its leading terms, is read along that index page by page;
// only an order no index serves is sorted, once, and its pages read from that ordering.
TEST_F(SongView, OnlyAnOrderNoIndexServesIsSortedOnce) {
  const struct {
    const char* order;
    bool sorted;
  } cases[] = {
      {"UPPER(TUN:Artist)", false},
      {"-UPPER(TUN:Artist)", false},
      {"UPPER(TUN:Artist), TUN:Time", false},
      {"UPPER(TUN:Media), -UPPER(TUN:FileNumber)", false},
      {"TUN:CategoryID", false},  // a key without empty entries that holds every song
      {"TUN:AlbumID", true},      // one that does not
      {"TUN:Time", true},
      {"TUN:Artist", true},
      {"UPPER(ALB:Album)", true},
  };
  for (const auto& c : cases) {
    auto v = songView();
    v->setOrder(q(c.order));
    ASSERT_TRUE(v->open()) << c.order;
    EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 20).count(QLatin1Char(',')), 6) << c.order;
    EXPECT_EQ(v->sortsRows(), c.sorted) << c.order;
  }
}

// A key without empty entries serves an order of the field it leads with only while it holds every record:
// once another station stores a song blank in all the key's fields, the list sorts, that song in its place,
// and reads on from where it was, both ways.
TEST_F(SongView, AKeyWithoutEmptyEntriesServesTheOrderWhileItHoldsEveryRecord) {
  const struct {
    const char* order;
    const char* before;
    const char* after;
    const char* fromFourth;
  } cases[] = {
      // by category, then artist and title as the key has them, then row
      {"TUN:CategoryID", "5,4,2,1,7,3,6", "8,5,4,2,1,7,3,6", "4,2,1"},
      {"-TUN:CategoryID", "6,3,1,7,2,4,5", "6,3,1,7,2,4,5,8", "4,5,8"},
  };
  int id = 8;
  for (const auto& c : cases) {
    rt::Table station(q("Tunavist"), q("TUN"), q("tvpdata"), 1, VSong::layout());
    ASSERT_TRUE(station.open());
    auto v = songView();
    v->setOrder(q(c.order));
    ASSERT_TRUE(v->open()) << c.order;
    EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 20), q(c.before)) << c.order;
    EXPECT_FALSE(v->sortsRows()) << c.order;
    rt::ViewPosition atFourth;
    v->setStart();
    while (v->next())
      if (tun.ID == 4) atFourth = v->position();

    VSong blank(station);
    blank.ID = id;
    blank.Media = q("CD");
    ASSERT_TRUE(station.add(blank));
    EXPECT_EQ(readFrom(*v, [&] { ASSERT_TRUE(v->setAt(atFourth)); }, true, 3), q(c.fromFourth)) << c.order;
    EXPECT_TRUE(v->sortsRows()) << c.order;
    EXPECT_EQ(readFrom(*v, [&] { v->setStart(); }, true, 20), q(c.after)) << c.order;
    QStringList backward = q(c.after).split(QLatin1Char(','));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(readFrom(*v, [&] { v->setEnd(); }, false, 20), backward.join(QLatin1Char(','))) << c.order;
    ASSERT_TRUE(station.remove(blank));
    station.close();
  }
}

TEST_F(SongView, OpensAgainOnAFileMadeAnew) {
  auto v = songView();
  ASSERT_TRUE(v->open());
  EXPECT_EQ(v->records(), 7);
  v->close();
  vSongs().close();
  ASSERT_TRUE(QFile::remove(vSongs().physicalName()));
  ASSERT_TRUE(vSongs().create());
  ASSERT_TRUE(vSongs().open());
  addSongs({song(q("New"), q("Song"), q("CD"))});
  EXPECT_EQ(readAll(*v), QStringList{q("8")});
}

// Views of other windows over the same files, with their own buffers: they share a read connection and
// its statements, so reading one must neither move nor stale the other.
TEST_F(SongView, ViewsOverTheSameFilesReadSideBySide) {
  struct Window {
    VSong tun;
    VAlbum alb;
    VCategory cat;
    View v{vSongs(), tun};
    explicit Window(const rt::NameScope* names) {
      v.join(vAlbums(), alb, VAlbum::KeyAlbumID, {q("TUN:AlbumID")});
      v.join(vCategories(), cat, VCategory::KeyCategoryID, {q("TUN:CategoryID")});
      v.setNames(names);
      v.setKey(VSong::SongsByArtist);
      v.readAhead(1);
    }
    QString next() { return v.next() ? QString::number(tun.ID) + QLatin1Char(':') + cat.Category.text() : q("end"); }
  };
  auto a = std::make_unique<Window>(&names);
  Window b(&names);
  ASSERT_TRUE(a->v.open());
  ASSERT_TRUE(b.v.open());
  QStringList readA, readB;
  for (int i = 0; i < 3; ++i) readA << a->next();
  for (int i = 0; i < 5; ++i) readB << b.next();
  while (readA.size() < 8) readA << a->next();
  while (readB.size() < 8) readB << b.next();
  const QStringList all{q("1:Pop"), q("7:Pop"), q("3:Pop"), q("5:"), q("4:Rock"), q("6:"), q("2:Rock"), q("end")};
  EXPECT_EQ(readA, all);
  EXPECT_EQ(readB, all);

  // another station's change shows in a view opened after the first closed
  rt::Table station(q("Tunavist"), q("TUN"), q("tvpdata"), 1, VSong::layout());
  ASSERT_TRUE(station.open());
  a.reset();
  VSong r(station);
  r.ID = 7;
  ASSERT_TRUE(station.get(r, VSong::KeyID));
  ASSERT_TRUE(station.remove(r));
  station.close();
  a = std::make_unique<Window>(&names);
  ASSERT_TRUE(a->v.open());
  const QString first = a->next();
  EXPECT_EQ(QStringList({first, a->next()}), QStringList({q("1:Pop"), q("3:Pop")}));

  // a file made anew while b still reads the old one
  vSongs().close();
  ASSERT_TRUE(QFile::remove(vSongs().physicalName()));
  ASSERT_TRUE(vSongs().create());
  ASSERT_TRUE(vSongs().open());
  addSongs({song(q("New"), q("Song"), q("CD"), 0, 2)});
  Window c(&names);
  ASSERT_TRUE(c.v.open());
  const QString only = c.next();
  EXPECT_EQ(QStringList({only, c.next()}), QStringList({q("8:Pop"), q("end")}));
  ASSERT_TRUE(b.v.open());
  EXPECT_EQ(b.next(), q("8:Pop"));
}

TEST_F(SongView, TextsThatDoNotCompileGiveTheErrorNeverAnUnfilteredView) {
  struct Case {
    const char* filter;
    const char* order;
    const char* error;
  };
  const Case cases[] = {
      {"UPPER(TUN:Media = 'CD'", "", "filter: unexpected end of text at 23"},
      {"UPPER(TUN:Medium) = 'CD'", "", "filter: unknown name 'TUN:Medium' at 7"},
      {"(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (TUN:Artist = )", "",
       "filter: unexpected ')' at 75"},
      {"", "UPPER(ALB:Artist),", "order: unexpected end of text at 19"},
      {"", "UPPER(ALB:Artst)", "order: unknown name 'ALB:Artst' at 7"},
      {"", "TUN:Time * 2", "order: cannot order by this term at 1"},
  };
  for (const Case& c : cases) {
    auto v = songView();
    ASSERT_TRUE(v->open());
    v->setFilter(q(c.filter));
    v->setOrder(q(c.order));
    EXPECT_FALSE(v->open()) << c.error;
    EXPECT_EQ(v->error().text().toStdString(), c.error);
    EXPECT_FALSE(v->isOpen());
    EXPECT_FALSE(v->next());
    EXPECT_EQ(rt::errorCode(), rt::err::NotOpen);
    EXPECT_EQ(v->records(), -1);
  }

  auto badJoin = std::make_unique<View>(vSongs(), tun);
  badJoin->join(vAlbums(), alb, VAlbum::KeyAlbumID, {q("CAT:CategoryID")});
  EXPECT_FALSE(badJoin->open());
  EXPECT_EQ(badJoin->error().text(), q("table: Album: the join field 'CAT:CategoryID' is no field of a table before it"));

  vCategories().close();
  auto closed = songView();
  EXPECT_FALSE(closed->open());
  EXPECT_EQ(closed->error().source, rt::ViewError::Source::Table);
  EXPECT_EQ(closed->error().code, rt::err::NotOpen);
}

TEST_F(SongView, AlbumsWithTheirSongsOneRowPerSong) {
  addAlbum(12, q("Nobody"), q("Lonely"));
  // tracks: album 10 holds 3, 1, 7 in that order; album 11 holds 2, 6
  const std::pair<int, int> tracks[] = {{1, 2}, {3, 1}, {7, 3}, {2, 1}, {6, 2}};
  for (auto [id, track] : tracks) {
    VSong s;
    s.ID = id;
    ASSERT_TRUE(vSongs().get(s, VSong::KeyID));
    s.Side = 1;
    s.TrackNumber = quint8(track);
    ASSERT_TRUE(vSongs().put(s));
  }
  // each song's category found through the song
  View v(vAlbums(), alb);
  v.join(vSongs(), tun, VSong::KeyAlbumID, {q("ALB:AlbumID")});
  v.join(vCategories(), cat, VCategory::KeyCategoryID, {q("TUN:CategoryID")});
  v.setKey(VAlbum::KeyAlbum);
  row = [this] { return alb.Album.text() + QLatin1Char(':') + QString::number(tun.ID) + QLatin1Char(':') + cat.Category.text(); };
  const QStringList expected{q("Arrival:3:Pop"), q("Arrival:1:Pop"), q("Arrival:7:Pop"),
                             q("Jazz:2:Rock"),   q("Jazz:6:"),       q("Lonely:0:")};
  expectRows(v, expected, "albums with songs");

  v.setStart();
  ASSERT_TRUE(v.next());
  ASSERT_TRUE(v.next());
  const rt::ViewPosition at = v.position();
  v.setEnd();
  ASSERT_TRUE(v.setAt(at));
  ASSERT_TRUE(v.next());
  EXPECT_EQ(row(), q("Arrival:1:Pop"));
  const rt::ViewPosition second = v.position();
  ASSERT_TRUE(v.next());
  EXPECT_NE(v.position(), second);  // same album, another row
  ASSERT_TRUE(v.get(second));
  EXPECT_EQ(row(), q("Arrival:1:Pop"));

  v.setFilter(q("TUN:Time > 200"));
  expectRows(v, {q("Arrival:1:Pop"), q("Arrival:7:Pop"), q("Jazz:2:Rock")}, "albums with long songs");
  v.setFilter(q("CAT:Category <> 'Pop'"));
  expectRows(v, {q("Jazz:2:Rock"), q("Jazz:6:"), q("Lonely:0:")}, "albums with songs not of Pop");
}

}  // namespace

// Values another program (or damage) put into the files that do not fit their fields: a song whose own values
// do not fit is left out and the reading goes on past it either way, while the songs of an album that does
// not fit are read with the album's fields that fit. Each damaged record is told once.
TEST_F(SongView, ARecordWhoseValuesDoNotFitItsFieldsIsLeftOutOrReadAsFarAsItFits) {
  struct Case {
    const char* what;
    rt::Table& table;
    int id;  // the record damaged (each once: a record is told once in the life of the program)
    const char* set;
    int key;
    const char* from;  // how the rows change: none, the song left out
    const char* to;
  };
  const Case cases[] = {
      {"a BYTE of 9e18", vSongs(), 3, "TrackNumber = 9000000000000000000", VSong::KeyAlbumID, nullptr, nullptr},
      {"a REAL in a LONG", vSongs(), 2, "Time = 185.5", VSong::SongsByArtist, nullptr, nullptr},
      {"a STRING of 100,001 characters", vSongs(), 4, "Title = substr(hex(zeroblob(50001)), 1, 100001)",
       VSong::SongsByArtist, nullptr, nullptr},
      {"a STRING holding bytes", vSongs(), 5, "Artist = x'00ff', _f_Artist = x'00ff'", VSong::SongsByArtist, nullptr,
       nullptr},
      {"an album's artist holding bytes", vAlbums(), 1, "Artist = x'00ff'", VSong::SongsByArtist, "/Arrival/ABBA",
       "/Arrival/"},
      {"an album's category holding a word", vAlbums(), 2, "CategoryID = 'many'", VSong::KeyAlbumID, "", ""},
  };
  row = [this] { return QString::number(tun.ID) + QLatin1Char('/') + alb.Album.text() + QLatin1Char('/') + alb.Artist.text(); };
  QList<qint64> told;
  rt::Table::setDamageNotice([&](const rt::Table& t, qint64 r) { told << (&t == &vAlbums() ? -r : r); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto whole = songView(c.key);
    ASSERT_TRUE(whole->open());
    QStringList expected = readAll(*whole);
    whole.reset();
    if (c.from)
      expected.replaceInStrings(q(c.from), q(c.to));
    else
      expected.removeIf([&](const QString& r) { return r.startsWith(QString::number(c.id) + QLatin1Char('/')); });
    told.clear();
    auto other = rt::Connection::open(c.table.physicalName(), rt::Connection::Mode::ReadWrite);
    ASSERT_TRUE(other && other->exec(q("UPDATE records SET %1 WHERE _id = %2").arg(q(c.set)).arg(c.id)));
    for (int ahead : {0, 1}) {
      auto v = songView(c.key);
      v->readAhead(ahead);
      ASSERT_TRUE(v->open());
      EXPECT_TRUE(rt::test::completesWithin(20, [&] {
        QStringList back = readAll(*v, false);
        std::reverse(back.begin(), back.end());
        return readAll(*v) == expected && back == expected;
      })) << "ahead " << ahead;
      readAll(*v);
      readAll(*v, false);
    }
    EXPECT_EQ(told, QList<qint64>{&c.table == &vAlbums() ? -c.id : c.id}) << "told once";
  }
  rt::Table::setDamageNotice({});
}

// A run of damaged songs longer than a read's batch, at the ends and in the middle of the order, under a
// filter tested row by row: the reading goes on past the run in either direction and the count leaves it out.
TEST_F(ViewTest, ARunOfDamagedRecordsLongerThanABatchIsPassedBothWays) {
  std::vector<VSong> many;
  for (int i = 0; i < 300; ++i) many.push_back(song(q("Artist %1").arg(i, 3, 10, QLatin1Char('0')), q("T"), q("CD")));
  addSongs(many);
  row = [this] { return QString::number(tun.ID); };
  auto other = rt::Connection::open(vSongs().physicalName(), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(other && other->exec(q("UPDATE records SET Side = 300 WHERE _id <= 80 OR _id BETWEEN 120 AND 190 OR _id > 250")));
  QStringList expected;
  for (int id = 81; id < 120; ++id) expected << QString::number(id);
  for (int id = 191; id <= 250; ++id) expected << QString::number(id);
  for (const char* filter : {"", "LEN(TUN:Artist) > 0"}) {
    for (int ahead : {0, 1, 11}) {
      SCOPED_TRACE(std::string(filter) + " ahead " + std::to_string(ahead));
      auto v = songView(VSong::SongsByArtist);
      v->setFilter(q(filter));
      v->readAhead(ahead);
      ASSERT_TRUE(v->open());
      EXPECT_TRUE(rt::test::completesWithin(20, [&] {
        QStringList back = readAll(*v, false);
        std::reverse(back.begin(), back.end());
        return readAll(*v) == expected && back == expected && (*filter == '\0' || v->records() == expected.size());
      }));
    }
  }
}

// Runs of songs in the same place of an album (one key value), shorter and longer than a read's batch and
// added interleaved: the view gives each run in the songs' order, read whole either way, from any of its
// rows either way, under a filter that fixes the album and without one.
TEST_F(ViewTest, RunsOfEqualKeyValuesComeInRowOrderFromAnyRow) {
  const int runs[] = {1, 4, 5, 65, 130};
  std::vector<VSong> songs;
  QStringList expected[2][std::size(runs)];
  for (int k = 0; k < 130; ++k)
    for (size_t run = 0; run < std::size(runs); ++run)
      for (int album : {1, 2})
        if (k < runs[run]) {
          VSong s = song(q("Artist"), q("Title"), q("CD"), album);
          s.Side = quint8(run + 1);
          s.TrackNumber = 3;
          songs.push_back(s);
          expected[album - 1][run] << QString::number(songs.size());
        }
  {
    rt::WriteTransaction write({&vSongs()});
    ASSERT_TRUE(write.begun());
    addSongs(songs);
    ASSERT_TRUE(write.commit());
  }
  row = [this] { return QString::number(tun.ID); };
  for (const char* filter : {"", "TUN:AlbumID = 2"}) {
    SCOPED_TRACE(filter);
    QStringList ids;
    for (int album : {1, 2})
      if (*filter == '\0' || album == 2)
        for (const QStringList& run : expected[album - 1]) ids += run;
    QStringList reversed(ids.rbegin(), ids.rend());
    auto v = songView(VSong::KeyAlbumID);
    v->setFilter(q(filter));
    ASSERT_TRUE(v->open()) << v->error().text().toStdString();
    EXPECT_EQ(readAll(*v), ids);
    EXPECT_EQ(readAll(*v, false), reversed);
    std::vector<rt::ViewPosition> at;
    v->setStart();
    while (v->next()) at.push_back(v->position());
    auto read = [&](size_t i, bool forward) {
      EXPECT_TRUE(v->setAt(at[i]));
      QStringList out;
      while (out.size() < 70 && (forward ? v->next() : v->previous())) out << row();
      return out;
    };
    for (size_t i = 0; i < at.size(); i += 9) {
      EXPECT_EQ(read(i, true), ids.mid(int(i), 70)) << i;
      EXPECT_EQ(read(i, false), reversed.mid(ids.size() - 1 - int(i), 70)) << i;
    }
  }
}

// A page read from a row inside a long run of one key value seeks to the row instead of passing the run's
// rows before it: the statements the read runs take a number of steps that does not grow with them.
TEST_F(ViewTest, APageInsideALongRunOfOneKeyValueSeeksToItsRow) {
  std::vector<VSong> songs;
  for (int i = 0; i < 5000; ++i) songs.push_back(song(q("Artist"), q("Title"), q("CD"), 1));
  {
    rt::WriteTransaction write({&vSongs()});
    ASSERT_TRUE(write.begun());
    addSongs(songs);
    ASSERT_TRUE(write.commit());
  }
  auto v = songView(VSong::KeyAlbumID);
  v->readAhead(20);
  ASSERT_TRUE(v->open());
  auto pool = rt::QueryPool::acquire({&vSongs(), &vAlbums(), &vCategories()});
  ASSERT_TRUE(pool);
  sqlite3* db = pool->connection().handle();
  auto steps = [db] {
    qint64 n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
      n += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    return n;
  };
  v->setStart();
  for (int i = 0; i < 4000; ++i) ASSERT_TRUE(v->next());
  const rt::ViewPosition at = v->position();
  for (bool forward : {true, false}) {
    ASSERT_TRUE(v->setAt(at));
    const qint64 before = steps();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(forward ? v->next() : v->previous());
    EXPECT_EQ(tun.ID, forward ? 4059 : 3941);
    EXPECT_LT(steps() - before, 6000) << forward;
  }
}

// A view reads through the page map from its first largest batch until it is placed again, and a sort of
// every row for an order no index serves reads through it while it sorts; a page of a list read from the
// sorted rows reads copies.
TEST_F(ViewTest, AViewReadingOnOrSortingReadsThroughThePageMapMeanwhile) {
  std::vector<VSong> songs;
  for (int i = 0; i < 300; ++i) songs.push_back(song(q("Artist %1").arg(i), q("Title"), q("CD"), 0, 0, 1000 - i));
  {
    rt::WriteTransaction write({&vSongs()});
    ASSERT_TRUE(write.begun());
    addSongs(songs);
    ASSERT_TRUE(write.commit());
  }
  auto v = songView();
  ASSERT_TRUE(v->open());
  auto pool = rt::QueryPool::acquire({&vSongs(), &vAlbums(), &vCategories()});
  ASSERT_TRUE(pool);
  auto mapped = [&] {
    rt::Statement st(pool->connection(), QStringLiteral("PRAGMA ") + rt::Query::schema(0) + QStringLiteral(".mmap_size"));
    return st.step() && st.integer(0) > 0;
  };
  for (int i = 0; i < 4 + 8 + 16 + 32; ++i) ASSERT_TRUE(v->next());
  EXPECT_FALSE(mapped());
  ASSERT_TRUE(v->next());
  EXPECT_TRUE(mapped());
  v->setStart();
  EXPECT_FALSE(mapped());

  auto byTime = songView();
  byTime->setOrder(q("TUN:Time"));
  byTime->readAhead(30);
  ASSERT_TRUE(byTime->open());
  ASSERT_TRUE(byTime->next());
  EXPECT_EQ(tun.Time, 701);
  EXPECT_FALSE(mapped());
}

// Songs sorted by a time no key holds, read a page at a time as a list reads them (each page from the
// position of the last row of the one before) to the end and back to the start, and each page found again
// from its first row: every row comes once in the order of the times, ties in the order the songs were
// added. Times within a narrow span and times spread wide (tracks 1 and 2) are sorted in different ways, as
// are a time alone and a time with another number.
TEST_F(ViewTest, PagesOfASortedOrderToTheEndAndBack) {
  constexpr int kSongs = 400, kPage = 30;
  auto time = [](int i) { return i % 2 == 0 ? i * 37 % 50 : (i % 7 == 1 ? -5 : i * 7919 % 100000 * 1000); };
  std::vector<VSong> songs;
  for (int i = 0; i < kSongs; ++i) {
    songs.push_back(song(q("Artist"), q("Title %1").arg(i), q("CD"), 0, 0, time(i)));
    songs.back().TrackNumber = i % 2 == 0 ? 1 : 2;
  }
  {
    rt::WriteTransaction write({&vSongs()});
    ASSERT_TRUE(write.begun());
    addSongs(songs);
    ASSERT_TRUE(write.commit());
  }
  const struct {
    const char* order;
    bool descending;
  } orders[] = {{"TUN:Time", false}, {"-TUN:Time", true}, {"-TUN:Time,TUN:TrackNumber", true}};
  for (int track : {1, 2}) {
    for (const auto& o : orders) {
      const std::string what = std::string(o.order) + ", track " + std::to_string(track);
      std::vector<int> expected;
      for (int i = 0; i < kSongs; ++i)
        if (songs[size_t(i)].TrackNumber == track) expected.push_back(i + 1);
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return o.descending ? time(a - 1) > time(b - 1) : time(a - 1) < time(b - 1);
      });
      auto v = songView();
      v->setOrder(q(o.order));
      v->setFilter(q("TUN:TrackNumber = %1").arg(track));
      v->readAhead(kPage);
      ASSERT_TRUE(v->open()) << what;
      ASSERT_TRUE(v->sortsRows()) << what;
      std::vector<rt::ViewPosition> pageStarts;
      for (bool forward : {true, false}) {
        std::vector<int> read;
        forward ? v->setStart() : v->setEnd();
        for (bool more = true; more;) {
          for (int n = 0; n < kPage && (more = forward ? v->next() : v->previous()); ++n) {
            if (n == 0 && forward) pageStarts.push_back(v->position());
            read.push_back(int(tun.ID));
          }
          if (more) {
            // the next page starts from the position of the last row shown, as after a scroll
            ASSERT_TRUE(v->setAt(v->position())) << what;
            ASSERT_TRUE(forward ? v->next() : v->previous()) << what;
            ASSERT_EQ(int(tun.ID), read.back()) << what;
          }
        }
        if (!forward) std::reverse(read.begin(), read.end());
        EXPECT_EQ(read, expected) << what << (forward ? ", forward" : ", backward");
      }
      for (size_t p = 0; p < pageStarts.size(); ++p) {
        for (bool forward : {true, false}) {
          ASSERT_TRUE(v->setAt(pageStarts[p])) << what;
          ASSERT_TRUE(forward ? v->next() : v->previous()) << what;
          EXPECT_EQ(int(tun.ID), expected[p * kPage]) << what << ", page " << p << (forward ? "" : " backward");
        }
      }
    }
  }
}
