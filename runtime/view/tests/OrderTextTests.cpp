#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/expr/Expression.h"
#include "runtime/expr/OrderExpression.h"
#include "runtime/store/Error.h"
#include "runtime/values/Text.h"
#include "runtime/view/RecordNames.h"
#include "runtime/view/tests/ViewFixture.h"

using rt::View;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

std::string joined(const QStringList& ids) { return ids.join(QLatin1Char(',')).toStdString(); }

std::string backward(QStringList ids) {
  std::reverse(ids.begin(), ids.end());
  return joined(ids);
}

// Songs whose texts tie in case or wholly, are blank, carry accents, or characters from U+E000 and beyond
// U+FFFF (which order apart in UTF-8 and UTF-16), on albums whose artists tie likewise.
class OrderText : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    addAlbum(10, q("abba"), q("Arrival"));
    addAlbum(11, q("ABBA"), q("Voulez-Vous"));
    addAlbum(12, q("x\uFF21"), q("Fullwidth"));
    addAlbum(13, q("x\U0001D11E"), q("Clef"));
    addAlbum(14, q("Nobody"), q("Lonely"));
    addSongs({
        song(q("Abba"), q("kiss"), q("CD"), 10, 0, 230),
        song(q("Queen"), q("Kiss"), q("LP"), 11, 0, 300),
        song(q(""), q(""), q("CD"), 0, 0, 0),
        song(q("abba"), q("KISS"), q("cd"), 10, 0, 230),
        song(q("Ärzte"), q("Äpfel"), q("CD"), 12, 0, 185),
        song(q("x\U0001F600"), q("x\uFF21 side"), q("CD"), 13, 0, 185),
        song(q("x\uFF41"), q("x\U0001F600"), q("Tape"), 12, 0, 0),
        song(q("Zappa"), q("\uE000 private"), q("CD"), 0, 0, 226),
        song(q("zappa"), q("x\U0001F600 two"), q("CD"), 13, 0, 226),
        song(q("Queen"), q("apple"), q("LP"), 11, 0, 300),
        song(q("x\uFF21"), q("x\uFF21"), q("CD"), 12, 0, 185),
        song(q("Bowie"), q(""), q("Tape"), 0, 0, 0),
        song(q("Abba"), q("kiss"), q("CD"), 10, 0, 230),
        song(q("Queen"), q("\U0001D11E"), q("LP"), 99, 0, 300),
    });
    rangeMedia = q("cd  ");
    recordNames.add(tun);
    recordNames.add(alb);
    recordNames.add(cat);
  }

  // The song list's view, or albums with their songs (one row per song, and one for an album without);
  // rows named by song, or by album and song.
  std::unique_ptr<View> view(bool albums, int key) {
    if (!albums) {
      row = [this] { return QString::number(tun.ID); };
      return songView(key);
    }
    row = [this] { return QString::number(alb.AlbumID) + QLatin1Char(':') + QString::number(tun.ID); };
    auto v = std::make_unique<View>(vAlbums(), alb);
    v->join(vSongs(), tun, VSong::KeyAlbumID, {q("ALB:AlbumID")});
    v->join(vCategories(), cat, VCategory::KeyCategoryID, {q("TUN:CategoryID")});
    v->setNames(&names);
    v->setKey(key);
    return v;
  }

  // The rows that pass the filter in the order the order text gives in process; ties in the view's
  // physical order (main row, then a one-to-many join's key and row). A song list ordered along a key goes
  // on by the key's later fields (`keyParts`, in the order's direction) as the key holds them: texts in
  // capitals, byte for byte.
  QStringList inProcess(const rt::OrderExpression& o, const char* filter, bool albums, const char* keyParts = "",
                        bool descending = false) {
    auto f = rt::Expression::compile(q(*filter ? filter : "1"), recordNames);
    EXPECT_TRUE(f.ok()) << filter;
    const QStringList parts = q(keyParts).split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto all = view(albums, -1);
    struct Keyed {
      std::vector<rt::Value> order;
      std::vector<QByteArray> texts;
      std::vector<qint64> numbers;
      QString row;
    };
    std::vector<Keyed> keyed;
    EXPECT_TRUE(all->open());
    while (all->next()) {
      if (!f.value().test()) continue;
      Keyed k{o.evaluate(), {}, {}, row()};
      for (const QString& p : parts) {
        const rt::Value v = tun.get(p);
        k.texts.push_back(v.isText() ? rt::fold(rt::clip(v.toText())).toUtf8() : QByteArray());
        k.numbers.push_back(v.isText() ? 0 : v.toInt());
      }
      keyed.push_back(k);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
      if (const int c = o.compare(a.order, b.order)) return c < 0;
      for (size_t i = 0; i < a.texts.size(); ++i) {
        const int c = a.texts[i] != b.texts[i] ? (a.texts[i] < b.texts[i] ? -1 : 1)
                                               : (a.numbers[i] > b.numbers[i]) - (a.numbers[i] < b.numbers[i]);
        if (c != 0) return (c < 0) != descending;
      }
      return false;
    });
    QStringList out;
    for (const auto& k : keyed) out << k.row;
    return out;
  }

  // The view's fields, read from its buffers, for the order and filter in process.
  rt::RecordNames recordNames{&names};

  std::string read(View& v, bool forward, int n) {
    QStringList out;
    while (out.size() < n && (forward ? v.next() : v.previous())) out << row();
    return joined(out);
  }
};

TEST_F(OrderText, ReadsAsTheOrderGivesInProcess) {
  struct Case {
    const char* order;
    const char* filter;
    bool albums = false;
    const char* keyParts = "";  // the later fields of the key the order goes on along
  };
  const Case cases[] = {
      {"UPPER(TUN:Title)", ""},
      {"-UPPER(TUN:Title)", ""},
      {"TUN:Title", ""},
      {"-TUN:Artist", ""},
      {"UPPER(TUN:Artist),-UPPER(TUN:Title)", ""},
      {"-TUN:Time,UPPER(TUN:Artist)", ""},
      {"TUN:Time,-TUN:Title,-TUN:Side", ""},
      {"UPPER(ALB:Artist),TUN:Title", ""},
      {"-UPPER(ALB:Album),-TUN:Time", ""},
      {"UPPER(TUN:Notes)", ""},  // folded by collation: no folded column
      {"BRW1::Sort3:Reset:MED:Media,-TUN:Title", ""},  // a variable, with trailing blanks
      {"UPPER(TUN:Title)", "UPPER(TUN:Media) = 'CD'"},
      {"-TUN:Artist,UPPER(TUN:Title)", "LEN(TUN:Title) > 1"},  // tested in process
      {"-TUN:Time,UPPER(TUN:Title)", "UPPER(ALB:Artist) = 'ABBA'"},
      // one term of a joined album: looked up per album, not joined per song, unless the filter reads it
      {"UPPER(ALB:Artist)", ""},
      {"-ALB:Album", "UPPER(TUN:Media) = 'CD'"},
      {"ALB:Artist", "ALB:AlbumID <> 11"},
      {"UPPER(ALB:Artist),-TUN:Time", "", true},
      {"TUN:Title", "ALB:AlbumID <> 11", true},
      // one field a key of the songs leads with: along the key
      {"UPPER(TUN:Artist)", "", false, "Title"},
      {"-UPPER(TUN:Artist)", "UPPER(TUN:Media) = 'CD'", false, "Title"},
      {"UPPER(TUN:Media)", "", false, "FileNumber,Title"},
      {"-TUN:ID", ""},
      // keys without empty entries that leave out the blank song: sorted, ties by row
      {"TUN:CategoryID", ""},
      {"-TUN:AlbumID", "TUN:Time <> 185"},
  };
  for (const Case& c : cases) {
    auto order = rt::OrderExpression::compile(q(c.order), recordNames);
    ASSERT_TRUE(order.ok()) << c.order;
    const QStringList expected = inProcess(order.value(), c.filter, c.albums, c.keyParts, c.order[0] == '-');
    const std::string what = std::string(c.order) + " / " + c.filter;
    for (int ahead : {0, 1, 3}) {
      auto v = view(c.albums, 0);
      v->setOrder(q(c.order));
      v->setFilter(q(c.filter));
      v->readAhead(ahead);
      ASSERT_TRUE(v->open()) << what << ": " << v->error().text().toStdString();
      EXPECT_EQ(joined(readAll(*v)), joined(expected)) << what << ", " << ahead << " ahead";
      EXPECT_EQ(joined(readAll(*v, false)), backward(expected)) << what << " backward, " << ahead << " ahead";

      // nothing before the start or after the end, and reading on from either end turns back into the view
      v->setStart();
      EXPECT_FALSE(v->previous()) << what;
      EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
      EXPECT_EQ(read(*v, true, 2), joined(expected.mid(0, 2))) << what;
      v->setEnd();
      EXPECT_FALSE(v->next()) << what;
      EXPECT_EQ(read(*v, false, 2), backward(expected.mid(expected.size() - 2))) << what;

      // at each row's position both ways, and set to its order values: the first and the last of its ties
      std::vector<rt::ViewPosition> at;
      v->setStart();
      while (v->next()) at.push_back(v->position());
      ASSERT_EQ(at.size(), size_t(expected.size())) << what;
      for (int k = 0; k < expected.size(); ++k) {
        const std::string where = what + " at " + expected[k].toStdString();
        ASSERT_TRUE(v->setAt(at[size_t(k)])) << where;
        EXPECT_EQ(read(*v, true, 3), joined(expected.mid(k, 3))) << where;
        ASSERT_TRUE(v->setAt(at[size_t(k)])) << where;
        EXPECT_EQ(read(*v, false, 3), backward(expected.mid(std::max(0, k - 2), std::min(k, 2) + 1))) << where;

        // the ties of row k lie around it, where the in-process order says they begin and end
        int first = k, last = k;
        ASSERT_TRUE(v->get(at[size_t(k)])) << where;
        const std::vector<rt::Value> key = order.value().evaluate();
        while (first > 0 && v->get(at[size_t(first) - 1]) && order.value().compare(order.value().evaluate(), key) == 0) --first;
        while (last + 1 < expected.size() && v->get(at[size_t(last) + 1]) &&
               order.value().compare(order.value().evaluate(), key) == 0)
          ++last;
        ASSERT_TRUE(v->get(at[size_t(k)]));
        v->set();
        EXPECT_EQ(read(*v, true, 1), expected[first].toStdString()) << where << ", set, forward";
        ASSERT_TRUE(v->get(at[size_t(k)]));
        v->set();
        EXPECT_EQ(read(*v, false, 1), expected[last].toStdString()) << where << ", set, backward";
      }
    }
  }
}


// Values set in the buffers compare as the order does: without regard to case under UPPER(), and a text
// with a character from U+E000 after those beyond U+FFFF.
TEST_F(OrderText, SetToValuesAsTheOrderComparesThem) {
  auto v = view(false, 0);
  v->setOrder(q("UPPER(TUN:Title),TUN:Time"));
  ASSERT_TRUE(v->open());
  auto setTo = [&](const char* title, int time) {
    tun.Title = q(title);
    tun.Time = time;
    v->set();
  };
  setTo("kISS", 230);
  EXPECT_EQ(read(*v, true, 4), "1,4,13,2");
  setTo("kISS", 230);
  EXPECT_EQ(read(*v, false, 2), "13,4");
  setTo("x\uFF21", 0);
  EXPECT_EQ(read(*v, true, 2), "11,6");
  setTo("x\uFF21", 0);
  EXPECT_EQ(read(*v, false, 2), "9,7");
}

}  // namespace
