// Views over a random catalogue against a model: every song read through the store, its album and category
// found by key, the filter evaluated in process and the rows sorted by the order's rules. Whatever goes to
// SQL and whatever is tested here, and in whatever batches, the view must read exactly the model's rows,
// in its order, from the start, the end and any position.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "runtime/expr/Expression.h"
#include "runtime/expr/OrderExpression.h"
#include "runtime/store/Cursor.h"
#include "runtime/values/Text.h"
#include "runtime/view/RecordNames.h"
#include "runtime/view/tests/ViewFixture.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// The model and the views under test fill the same buffers (tun, alb, cat), and `row` reads those
// buffers, so model() has to finish before a view starts reading.
class ViewModel : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // A fixed seed repeats the same draws at each run, so a failure can be reproduced.
    std::mt19937 random(4);
    const char* artists[] = {"Abba", "ABBA", "abba ", "Émile", "émile", "Queen", "Straße", "Bowie", "", "Zoë"};
    const char* titles[] = {"Heroes", "heroes", "Kiss", "", "Über", "Money", "Dancing Queen", "Zz"};
    const char* media[] = {"CD", "cd", "LP", "Tape", ""};
    // Names run against the IDs (category 1 is "Cat 4", category 4 is "Cat 1"), so sorting by name
    // cannot pass for sorting by ID.
    for (int c = 1; c <= 4; ++c) addCategory(c, QStringLiteral("Cat %1").arg(5 - c));
    // Albums are 1 to 12 while songs draw 0 to 14, so songs with 0, 13 or 14 find no album. In the
    // same way categories 0 and 5 have no record.
    for (int a = 1; a <= 12; ++a)
      addAlbum(a, q(artists[random() % 10]), QStringLiteral("Album %1").arg(a), int(random() % 6));
    std::vector<VSong> songs;
    for (int i = 0; i < 300; ++i) {
      VSong s = song(q(artists[random() % 10]), q(titles[random() % 8]), q(media[random() % 5]), int(random() % 15),
                     int(random() % 6), int(random() % 5) * 60);
      s.FileNumber = QString::number(random() % 4);
      s.Side = quint8(random() % 2);
      s.TrackNumber = quint8(random() % 3);
      s.Notes = q(artists[random() % 10]);
      songs.push_back(s);
    }
    addSongs(songs);
    // Shows the joined album's record beside the song's ID, so the right song with the wrong album
    // still fails.
    row = [this] { return QString::number(tun.ID) + QLatin1Char('/') + QString::number(alb.position().row()); };
  }

  // The rows of the song view as the model sees them.
  QStringList model(int key, const QString& order, const QString& filter) {
    rt::RecordNames scope(&names);
    scope.add(tun);
    scope.add(alb);
    scope.add(cat);
    std::optional<rt::Expression> test;
    if (!rt::isBlank(filter)) test = rt::Expression::compile(filter, scope).value();
    std::optional<rt::OrderExpression> byOrder;
    if (!rt::isBlank(order)) byOrder = rt::OrderExpression::compile(order, scope).value();
    struct Row {
      std::vector<rt::Value> key;
      qint64 id;
      QString shown;
    };
    std::vector<Row> rows;
    // KeyID leaves out empty entries, but song IDs start at 1, so this pass meets every song.
    rt::Cursor all(vSongs(), VSong::KeyID);
    all.setStart();
    VSong s;
    while (all.next(s)) {
      tun = s;
      alb.AlbumID = tun.AlbumID;
      // A failed lookup has to blank the buffer, or the filter and the order would see the key
      // value just assigned and fields of an earlier song's album.
      if (!vAlbums().get(alb, VAlbum::KeyAlbumID)) alb.clear();
      cat.CategoryID = tun.CategoryID;
      if (!vCategories().get(cat, VCategory::KeyCategoryID)) cat.clear();
      // Tested only after both lookups, since the filter may name album or category fields.
      if (test && !test->test()) continue;
      Row r{{}, tun.position().row(), row()};
      if (byOrder) {
        r.key = byOrder->evaluate();
      } else {
        bool empty = true;
        for (int p : VSong::layout().keys()[size_t(key)].parts) {
          const rt::Value v = tun.get(p);
          // Stays true only while every part is blank or zero. Under KeyAlbumID a song with album
          // 0, side 0 and track 0 counts as empty; one with album 0 and side 1 does not.
          empty = empty && (v.isText() ? v.toText().isEmpty() : v.toInt() == 0);
          // Folding makes texts that differ only in case, such as "Abba" and "ABBA", tie here as
          // they do in the key.
          r.key.push_back(v.isText() ? rt::Value(rt::fold(v.toText())) : v);
        }
        if (empty && VSong::layout().keys()[size_t(key)].noEmpty()) continue;
      }
      rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      int c = 0;
      if (byOrder) {
        c = byOrder->compare(a.key, b.key);
      } else {
        for (size_t i = 0; i < a.key.size() && c == 0; ++i)
          c = a.key[i].isText() ? QString::compare(a.key[i].toText(), b.key[i].toText()) : rt::compareKeyValues(a.key[i], b.key[i]);
      }
      // Equal keys fall back to the record's row, which makes the order total: each expected list
      // has just one right sequence.
      return c != 0 ? c < 0 : a.id < b.id;
    });
    QStringList out;
    for (const Row& r : rows) out << r.shown;
    return out;
  }
};

TEST_F(ViewModel, ReadsWhatTheModelSelectsInItsOrder) {
  struct Order {
    int key;
    const char* order;
  };
  // The first four take their order from the key alone, and the model then applies the key's rule
  // on empty entries. The others give an order text, which replaces the key in the model, so no
  // song is left out for empty key fields.
  const Order orders[] = {
      {VSong::SongsByArtist, ""},
      {VSong::SongsByMedia, ""},
      {VSong::SongsByCategory, ""},
      {VSong::KeyAlbumID, ""},
      {VSong::SongsByArtist, "UPPER(ALB:Artist),UPPER(ALB:Album)"},
      {VSong::SongsByArtist, "-UPPER(TUN:Artist),TUN:Time"},
      {VSong::SongsByArtist, "CAT:Category,-TUN:Title"},
      {VSong::SongsByArtist, "UPPER(TUN:Notes),TUN:Time"},
  };
  const char* filters[] = {
      "",
      "UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)",
      "(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (TUN:FileNumber = '2')",
      "(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (LEN(TUN:Title) > 4 OR TUN:Time > 200)",
      "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID AND TUN:Title >= 'K'",
      "TUN:AlbumID = 3 AND TUN:Side = 1",
      "BEGINS(UPPER(ALB:Artist), 'AB') OR CAT:Category = 'Cat 2'",
      "UPPER(TUN:Notes) = 'ÉMILE' OR UPPER(TUN:Notes) < 'B'",
      "LEN(TUN:Artist) = 4 AND TUN:Time = 120",  // rare, tested here over many batches
      "TUN:Time & '' = '9999'",                   // nothing passes
  };
  // Set before the model runs and left alone afterwards, so the model and the views filter by the
  // same values.
  rangeMedia = q("cd");
  rangeCategory = 2;
  for (const Order& o : orders) {
    for (const char* f : filters) {
      const std::string what = std::to_string(o.key) + " " + o.order + " / " + f;
      // Worked out once for each order and filter; the three read-ahead settings below must all
      // give this same list.
      const QStringList expected = model(o.key, q(o.order), q(f));
      for (int ahead : {0, 1, 7}) {
        auto v = songView(o.key);
        v->setOrder(q(o.order));
        v->setFilter(q(f));
        v->readAhead(ahead);
        ASSERT_TRUE(v->open()) << what << ": " << v->error().text().toStdString();
        ASSERT_EQ(readAll(*v), expected) << what << " ahead " << ahead;
        QStringList back = readAll(*v, false);
        std::reverse(back.begin(), back.end());
        ASSERT_EQ(back, expected) << what << " backward, ahead " << ahead;
        ASSERT_EQ(v->records(), expected.size()) << what;

        // from positions spread over the view, both ways
        std::vector<rt::ViewPosition> positions;
        v->setStart();
        while (v->next()) positions.push_back(v->position());
        // The step spreads at most five starting points over the view: 300 rows give a step of 61
        // and rows 0, 61, 122, 183 and 244. Below five rows the step is 1 and each row is tried;
        // an empty view skips the loop.
        for (size_t i = 0; i < positions.size(); i += 1 + positions.size() / 5) {
          // Going forward the position passes through its text form, going backward it is used
          // directly, so both forms must lead to the same row.
          ASSERT_TRUE(v->setAt(rt::ViewPosition::fromText(positions[i].toText())));
          QStringList forward;
          while (forward.size() < 12 && v->next()) forward << row();
          EXPECT_EQ(forward, expected.mid(qsizetype(i), 12)) << what << " from " << i;
          ASSERT_TRUE(v->setAt(positions[i]));
          QStringList backward;
          while (backward.size() < 12 && v->previous()) backward << row();
          // Reading backward starts with the row at the position itself, so the expected rows are
          // the twelve ending at i, or fewer near the start. For i = 20 that is rows 9 to 20; for
          // i = 3 it is rows 0 to 3. They are then reversed to match the reading direction.
          QStringList before = expected.mid(qMax<qsizetype>(0, qsizetype(i) - 11), qMin<qsizetype>(12, qsizetype(i) + 1));
          std::reverse(before.begin(), before.end());
          EXPECT_EQ(backward, before) << what << " back from " << i;
        }
      }
    }
  }
}

}  // namespace
