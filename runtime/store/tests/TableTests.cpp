#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/store/Connection.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/store/tests/StoreFixture.h"
#include "runtime/testsupport/FileSizeLimit.h"
#include "runtime/testsupport/FullDisk.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/values/Paths.h"
#include "runtime/values/UnknownName.h"

namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(songs().create()) << rt::errorMessage().toStdString();
    ASSERT_TRUE(songs().open()) << rt::errorMessage().toStdString();
  }
  void TearDown() override {
    songs().close();
    songsV1().close();
  }
  static SongRec song(const QString& artist, const QString& title, int id, int cat = 0, int side = 0) {
    SongRec r;
    r.Artist = artist;
    r.Title = title;
    r.ID = id;
    r.Cat = cat;
    r.Side = quint8(side);
    return r;
  }
  static void add(std::initializer_list<SongRec> rs) {
    for (SongRec r : rs) ASSERT_TRUE(songs().add(r)) << rt::errorMessage().toStdString();
  }
  static QStringList titles(int key, bool up = true) {
    rt::Cursor c(songs(), key);
    up ? c.setStart() : c.setEnd();
    QStringList out;
    SongRec r;
    while (up ? c.next(r) : c.previous(r)) out << r.Title.text();
    EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
    return out;
  }
  rt::test::Sandbox box;
};

// A name in the program's own code that the table does not declare throws instead of reading as empty;
// the lenient lookups serve names from outside.
TEST(StoreRecord, AnUnknownNameThrowsWhereTheProgramNamesItAndIsMinusOneWhereItIsLookedUp) {
  rt::test::Sandbox box;
  SongRec r;
  struct Case {
    const char* name;
    int field, key;
  };
  for (const Case& c : {Case{"SNG:Side", 3, -1}, {"sng:notes", 5, -1}, {"Cat", 4, -1}, {"SNG:ByCat", -1, 2},
                        {"bytitle", -1, 3}, {"ALB:Artist", -1, -1}, {"ALB:ByArtist", -1, -1}, {"SNG:Bogus", -1, -1},
                        {"", -1, -1}}) {
    SCOPED_TRACE(c.name);
    const rt::Table& t = r.table();
    EXPECT_EQ(t.findField(c.name), c.field);
    EXPECT_EQ(t.findKey(c.name), c.key);
    if (c.field >= 0) {
      EXPECT_EQ(r.index(c.name), c.field);
    } else {
      EXPECT_THROW(t.field(c.name), rt::UnknownName);
      EXPECT_THROW(r.get(c.name), rt::UnknownName);
      EXPECT_THROW(r.set(c.name, 1), rt::UnknownName);
    }
    if (c.key >= 0)
      EXPECT_EQ(t.key(c.name), c.key);
    else
      EXPECT_THROW(t.key(c.name), rt::UnknownName);
  }
  EXPECT_TRUE(r.sameData(SongRec()));
}

TEST(StoreRecord, FieldsCutConvertAndCompare) {
  rt::test::Sandbox box;
  SongRec r;
  r.Artist = "A name much longer than twenty   ";
  EXPECT_EQ(r.Artist.text(), "A name much longer t");
  r.Title = "Padded   ";
  EXPECT_EQ(r.Title.text(), "Padded");
  EXPECT_TRUE(r.Title == "Padded ");
  EXPECT_FALSE(r.Title == "padded");

  r.set("SNG:Side", 257);  // a byte keeps its low 8 bits
  EXPECT_EQ(r.Side, 1);
  r.set("sng:cat", "42");
  EXPECT_EQ(r.Cat, 42);
  r.set("Notes", "memo");
  EXPECT_EQ(r.get("SNG:NOTES").toText(), "memo");

  SongRec copy = r;
  EXPECT_TRUE(copy.sameData(r));
  copy.Artist = "a name much longer t";  // letter case counts as a change
  EXPECT_FALSE(copy.sameData(r));
  copy.clear();
  EXPECT_TRUE(copy.Artist.isBlank());
  EXPECT_EQ(copy.ID, 0);
  EXPECT_TRUE(copy.Notes.isBlank());

  EXPECT_EQ(SongRec::layout().recordSize(), 20 + 20 + 4 + 1 + 6);
  EXPECT_EQ(rt::compareKeyValues(rt::Value(qint64(3)), rt::Value(QStringLiteral("3"))), 0);
  EXPECT_LT(rt::compareKeyValues(rt::Value(qint64(9)), rt::Value(qint64(10))), 0);
  EXPECT_EQ(rt::compareKeyValues(rt::Value("abc  "), rt::Value("ABC")), 0);
}

// A text as long as its field with a character outside the 16-bit range at the end is stored whole, and so is
// one another program stored: the width check that finds damaged records counts characters as the fields do.
TEST_F(Store, ACharacterOutsideTheSixteenBitRangeAtAFieldsEndIsKeptAndReadBack) {
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  SongRec r = song(QString(19, QLatin1Char('a')) + note, QStringLiteral("Typed"), 1);
  EXPECT_EQ(r.Artist.text(), QString(19, QLatin1Char('a')) + note);
  add({r});
  auto other = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(other);
  const QString stored = QString(19, QLatin1Char('x')) + note;
  ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO records(ID, Artist, _f_Artist, Title, _f_Title) VALUES(2, '%1', '%2', 'Stored', 'STORED')")
                              .arg(stored, rt::fold(stored))));
  QStringList artists;
  rt::Cursor c(songs(), SongRec::KeyID);
  c.setStart();
  while (c.next(r)) artists << r.Artist.text();
  EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
  EXPECT_EQ(artists, QStringList({QString(19, QLatin1Char('a')) + note, stored}));
}

// Every text goes into its column as written and into its key column folded, whatever its characters: empty,
// plain ASCII next to the letters' neighbours, accented, beyond sixteen bits; and a record is found by it.
TEST_F(Store, ATextIsStoredAsWrittenAndKeyedFoldedWhateverItsCharacters) {
  const QString texts[] = {QString(),
                           QStringLiteral("@AZ[`az{ 09~\x7f"),
                           QStringLiteral("Plain words"),
                           QStringLiteral("\u00c9mile \u00d8rkester"),
                           QStringLiteral("stra\u00dfe"),
                           QString::fromUcs4(U"\U0001F3B5 note"),
                           QString(20, QLatin1Char('w'))};
  QStringList stored;
  int id = 0;
  for (const QString& text : texts) {
    ++id;
    SongRec r = song(text, QStringLiteral("t%1").arg(id), id);
    ASSERT_TRUE(songs().add(r)) << rt::errorMessage().toStdString();
    stored << r.Artist.text();
  }
  songs().close();
  {
    auto raw = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
    ASSERT_TRUE(raw);
    rt::Statement st(*raw, QStringLiteral("SELECT ID, typeof(Artist), Artist, _f_Artist FROM records ORDER BY ID"));
    for (const QString& text : stored) {
      SCOPED_TRACE(text.toStdString());
      ASSERT_TRUE(st.step());
      EXPECT_EQ(st.text(1), QStringLiteral("text"));
      EXPECT_EQ(st.text(2), text);
      EXPECT_EQ(st.text(3), rt::fold(text));
    }
  }
  ASSERT_TRUE(songs().open());
  id = 0;
  for (const QString& text : stored) {
    SCOPED_TRACE(text.toStdString());
    SongRec found;
    found.Artist = text.toLower();
    found.Title = QStringLiteral("T%1").arg(++id);
    EXPECT_TRUE(songs().get(found, SongRec::ByArtist)) << "found case-blind";
    EXPECT_EQ(found.ID, id);
  }
}

TEST_F(Store, KeysOrderCaseBlindNumericallyAndDuplicatesByArrival) {
  add({song("beta", "t1", 1, 10), song("Alpha", "t2", 2, 9), song("ALPHA ", "t3", 3, 100), song("alpha", "t0", 4, 9),
       song("", "t4", 5)});
  // Artist then Title, case-blind, trailing blanks ignored, blank first.
  EXPECT_EQ(titles(SongRec::ByArtist), QStringList({"t4", "t0", "t2", "t3", "t1"}));
  EXPECT_EQ(titles(SongRec::ByArtist, false), QStringList({"t1", "t3", "t2", "t0", "t4"}));
  // Numbers numerically (9 < 10 < 100), equal keys in arrival order; the record with Cat 0 and blank artist is left out (no empty).
  EXPECT_EQ(titles(SongRec::ByCat), QStringList({"t2", "t0", "t1", "t3"}));
  // A key's count is of what it holds: the same record is left out of it.
  EXPECT_EQ(songs().records(SongRec::ByCat), 4);
  EXPECT_EQ(songs().records(SongRec::ByArtist), 5);

  SongRec dup = song("same", "d1", 6), dup2 = song("SAME", "d1 ", 7);
  ASSERT_TRUE(songs().add(dup));
  EXPECT_FALSE(songs().add(dup2));  // ByTitle is unique and compares case-blind
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  EXPECT_EQ(rt::lastError().key, "SNG:ByTitle");
  dup2.Title = "d2";
  dup2.ID = 6;
  EXPECT_FALSE(songs().add(dup2));
  EXPECT_EQ(rt::lastError().key, "SNG:KeyID");

  // Equal keys keep the order they were added in, reading forward and back.
  SongRec a = song("x", "", 20), b = song("X", "", 21), c = song("x ", "", 22);
  for (SongRec* r : {&a, &b, &c}) ASSERT_TRUE(songs().add(*r));
  rt::Cursor cur(songs(), SongRec::ByArtist);
  SongRec probe;
  probe.Artist = "x";
  cur.set(probe);
  QList<int> ids;
  SongRec r;
  while (cur.next(r) && r.Artist.text().compare("x", Qt::CaseInsensitive) == 0) ids << r.ID;
  EXPECT_EQ(ids, QList<int>({20, 21, 22}));
  cur.setEnd();
  ids.clear();
  while (cur.previous(r) && r.Artist.text().compare("x", Qt::CaseInsensitive) == 0) ids << r.ID;
  EXPECT_EQ(ids, QList<int>({22, 21, 20}));
}

TEST_F(Store, SetFindsAtOrAfterAndAtOrBefore) {
  add({song("a", "1", 1), song("c", "2", 2), song("e", "3", 3)});
  rt::Cursor c(songs(), SongRec::ByArtist);
  SongRec probe, r;
  struct Case {
    const char* artist;
    const char* next;
    const char* previous;
  } cases[] = {{"A", "1", nullptr}, {"b", "2", "1"}, {"c", "2", "1"}, {"z", nullptr, "3"}, {"", "1", nullptr}};
  for (const Case& k : cases) {
    probe.Artist = k.artist;
    probe.Title = k.artist == QString("c") ? "9" : "";  // "c","9" lies after ("c","2")
    c.set(probe);
    if (k.next) {
      ASSERT_TRUE(c.next(r)) << k.artist;
      EXPECT_EQ(r.Title.text(), k.artist == QString("c") ? "3" : k.next) << k.artist;
    } else {
      EXPECT_FALSE(c.next(r)) << k.artist;
      EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
    }
    c.set(probe);
    if (k.previous) {
      ASSERT_TRUE(c.previous(r)) << k.artist;
      EXPECT_EQ(r.Title.text(), k.artist == QString("c") ? "2" : k.previous) << k.artist;
    } else {
      EXPECT_FALSE(c.previous(r)) << k.artist;
    }
  }
  // Turning round after a read gives the neighbour on the other side.
  c.setStart();
  ASSERT_TRUE(c.next(r));
  ASSERT_TRUE(c.next(r));
  EXPECT_EQ(r.Title.text(), "2");
  ASSERT_TRUE(c.previous(r));
  EXPECT_EQ(r.Title.text(), "1");
  EXPECT_FALSE(c.previous(r));
}

TEST_F(Store, GetByKeyAndByPositionAfterOtherChanges) {
  add({song("a", "one", 1), song("b", "two", 2), song("c", "three", 3)});
  SongRec r;
  r.ID = 2;
  ASSERT_TRUE(songs().get(r, SongRec::KeyID));
  EXPECT_EQ(r.Title.text(), "two");
  const QString pos = r.position().toText();

  SongRec other;
  other.ID = 1;
  ASSERT_TRUE(songs().get(other, SongRec::KeyID));
  ASSERT_TRUE(songs().remove(other));
  add({song("0", "zero", 10)});
  other.ID = 3;
  ASSERT_TRUE(songs().get(other, SongRec::KeyID));
  other.Artist = "aa";
  ASSERT_TRUE(songs().put(other));

  SongRec back;
  ASSERT_TRUE(songs().get(back, rt::Position::fromText(pos)));
  EXPECT_EQ(back.ID, 2);
  rt::Cursor c(songs(), SongRec::ByArtist);
  ASSERT_TRUE(c.setAt(back.position()));
  ASSERT_TRUE(c.previous(back));  // a position gives its own record first, in either direction
  EXPECT_EQ(back.ID, 2);
  ASSERT_TRUE(c.previous(back));
  EXPECT_EQ(back.ID, 3);  // "aa" now, before "b"
  EXPECT_EQ(songs().records(), 3);

  SongRec gone;
  gone.ID = 2;
  ASSERT_TRUE(songs().get(gone, SongRec::KeyID));
  ASSERT_TRUE(songs().remove(gone));
  EXPECT_FALSE(songs().get(gone, rt::Position::fromText(pos)));
  EXPECT_EQ(rt::errorCode(), rt::err::RecordNotFound);
  EXPECT_FALSE(c.setAt(rt::Position::fromText(pos)));
  EXPECT_FALSE(songs().put(gone));  // the buffer no longer holds a stored record
  EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
}

TEST_F(Store, CursorSeesItsOwnWritesBetweenReads) {
  add({song("a", "1", 1), song("b", "2", 2), song("d", "4", 4)});
  rt::Cursor c(songs(), SongRec::ByArtist);
  c.setStart();
  SongRec r;
  ASSERT_TRUE(c.next(r));
  add({song("c", "3", 3)});
  QStringList seen;
  while (c.next(r)) seen << r.Title.text();
  EXPECT_EQ(seen, QStringList({"2", "3", "4"}));
}

// A job walks a key writing back (or deleting) each record it reads. What it reads next must be what
// is stored then, whether or not the write touched the rows the cursor had read ahead.
TEST_F(Store, CursorWalkingWhileWritingBackReadsWhatIsStored) {
  const struct {
    const char* name;
    std::function<void(SongRec&)> write;  // on the record just read
    QStringList seen;                      // title|cat of each record read
  } cases[] = {
      {"other fields of the record just read",
       [](SongRec& r) {
         r.Cat = r.Cat + 100;
         ASSERT_TRUE(songs().put(r));
       },
       {"1|1", "2|2", "3|3", "4|4", "5|5"}},
      {"the record just read, deleted",
       [](SongRec& r) { ASSERT_TRUE(songs().remove(r)); },
       {"1|1", "2|2", "3|3", "4|4", "5|5"}},
      {"a record read ahead, changed",
       [](SongRec& r) {
         SongRec ahead;
         ahead.ID = r.ID + 1;
         if (!songs().get(ahead, SongRec::KeyID)) return;
         ahead.Cat = ahead.Cat + 100;
         ASSERT_TRUE(songs().put(ahead));
       },
       {"1|1", "2|102", "3|103", "4|104", "5|105"}},
      {"the record just read, moved among the rows read ahead",
       [](SongRec& r) {
         if (!(r.Artist == "a1")) return;
         r.Artist = "a2x";
         ASSERT_TRUE(songs().put(r));
       },
       {"1|1", "2|2", "1|1", "3|3", "4|4", "5|5"}},
      {"the record just read, written with its key unchanged but the letter case",
       [](SongRec& r) {
         r.Artist = r.Artist.text().toUpper();
         r.Cat = r.Cat + 100;
         ASSERT_TRUE(songs().put(r));
       },
       {"1|1", "2|2", "3|3", "4|4", "5|5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id = 1; id <= 5; ++id) {
      SongRec r = song(QStringLiteral("a%1").arg(id), QString::number(id), id, id);
      ASSERT_TRUE(songs().add(r));
    }
    songs().send(QStringLiteral("QUICKSCAN=on"));
    rt::Cursor walk(songs(), SongRec::ByArtist);
    walk.setStart();
    QStringList seen;
    SongRec r;
    while (walk.next(r) && seen.size() < 10) {
      seen << r.Title.text() + "|" + QString::number(r.Cat);
      c.write(r);
    }
    songs().send(QStringLiteral("QUICKSCAN=off"));
    EXPECT_EQ(seen.join(" ").toStdString(), c.seen.join(" ").toStdString());
    SongRec left;
    rt::Cursor clear(songs(), SongRec::KeyID);
    clear.setStart();
    while (clear.next(left)) songs().remove(left);
  }
}

// Runs of records that share a key value, shorter and longer than a cursor's batches, added interleaved so
// that their rows are not in sequence: read whole in row order within each run, from either end, from a
// record inside a run, turning round, and a page at a time.
TEST_F(Store, RunsOfEqualKeysReadInRowOrderAcrossBatches) {
  const int runs[] = {1, 3, 4, 5, 64, 65, 130};
  QList<int> expected[std::size(runs)];
  int id = 0;
  for (int k = 0; k < 130; ++k)
    for (size_t run = 0; run < std::size(runs); ++run) {
      if (k >= runs[run]) continue;
      ++id;
      SongRec r = song(k % 2 ? "Same" : "SAME ", QStringLiteral("t%1").arg(id), id, int(run) + 1);
      ASSERT_TRUE(songs().add(r));
      expected[run] << id;
    }
  QList<int> all;
  for (const QList<int>& run : expected) all += run;
  QList<int> reversed(all.rbegin(), all.rend());

  auto read = [](rt::Cursor& c, bool up, int most) {
    QList<int> ids;
    SongRec r;
    while (ids.size() < most && (up ? c.next(r) : c.previous(r))) ids << r.ID;
    return ids;
  };
  for (int page : {0, 3, 30}) {
    SCOPED_TRACE(page);
    rt::Cursor c(songs(), SongRec::ByCat);
    c.readAhead(page);
    c.setStart();
    EXPECT_EQ(read(c, true, 1000), all);
    c.setEnd();
    EXPECT_EQ(read(c, false, 1000), reversed);
    for (int at = 0; at < all.size(); at += 7) {
      SongRec r;
      r.ID = all[at];
      ASSERT_TRUE(songs().get(r, SongRec::KeyID));
      ASSERT_TRUE(c.setAt(r.position()));
      EXPECT_EQ(read(c, true, 70), all.mid(at, 70)) << at;
      ASSERT_TRUE(c.setAt(r.position()));
      EXPECT_EQ(read(c, false, 70), reversed.mid(all.size() - 1 - at, 70)) << at;
      // turning round after two reads gives the first again
      ASSERT_TRUE(c.setAt(r.position()));
      read(c, true, 2);
      EXPECT_EQ(read(c, false, 1), all.mid(at, 1)) << at;
    }
  }
}

// Reading on from a record inside a long run of one key value seeks to it instead of passing the run's
// records before it: the statements the read runs take a number of steps that does not grow with them.
TEST_F(Store, ReadingOnInsideALongRunOfOneKeyValueSeeksToTheRecord) {
  rt::WriteTransaction write({&songs()});
  ASSERT_TRUE(write.begun());
  for (int id = 1; id <= 5000; ++id) {
    SongRec r = song("same", QStringLiteral("t%1").arg(id), id, 7);
    ASSERT_TRUE(songs().add(r));
  }
  sqlite3* db = rt::TransactionState::routeFor(&songs())->conn->handle();
  auto steps = [db] {
    qint64 n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
      n += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    return n;
  };
  SongRec r;
  r.ID = 4000;
  ASSERT_TRUE(songs().get(r, SongRec::KeyID));
  for (bool up : {true, false}) {
    rt::Cursor c(songs(), SongRec::ByCat);
    c.readAhead(20);
    ASSERT_TRUE(c.setAt(r.position()));
    const qint64 before = steps();
    SongRec read;
    for (int k = 0; k < 60; ++k) ASSERT_TRUE(up ? c.next(read) : c.previous(read));
    EXPECT_EQ(read.ID, up ? 4059 : 3941);
    EXPECT_LT(steps() - before, 3000) << up;
  }
}

// A cursor reads through the page map from its first largest batch until it is placed again; a page read
// at a time and a record got by its key read copies.
TEST_F(Store, ACursorReadingOnReadsThroughThePageMapUntilPlacedAgain) {
  rt::WriteTransaction write({&songs()});
  ASSERT_TRUE(write.begun());
  for (int id = 1; id <= 300; ++id) {
    SongRec r = song(QStringLiteral("a%1").arg(id), QStringLiteral("t%1").arg(id), id);
    ASSERT_TRUE(songs().add(r));
  }
  rt::Connection& conn = *rt::TransactionState::routeFor(&songs())->conn;
  auto mapped = [&] {
    rt::Statement st(conn, QStringLiteral("PRAGMA main.mmap_size"));
    return st.step() && st.integer(0) > 0;
  };
  SongRec r;
  r.ID = 5;
  ASSERT_TRUE(songs().get(r, SongRec::KeyID));
  EXPECT_FALSE(mapped());
  rt::Cursor page(songs(), SongRec::ByArtist);
  page.readAhead(30);
  page.setStart();
  for (int k = 0; k < 100; ++k) ASSERT_TRUE(page.next(r));
  EXPECT_FALSE(mapped());
  {
    rt::Cursor c(songs(), SongRec::ByArtist);
    c.setStart();
    for (int k = 0; k < 4 + 8 + 16 + 32; ++k) ASSERT_TRUE(c.next(r));
    EXPECT_FALSE(mapped());
    ASSERT_TRUE(c.next(r));
    EXPECT_TRUE(mapped());
    for (int k = 0; k < 100; ++k) ASSERT_TRUE(c.next(r));
    EXPECT_TRUE(mapped());
    ASSERT_TRUE(c.previous(r));  // turning round starts with a small batch again
    EXPECT_FALSE(mapped());
    for (int k = 0; k < 100; ++k) ASSERT_TRUE(c.previous(r));
    EXPECT_TRUE(mapped());
  }
  EXPECT_FALSE(mapped());
}

// A new record is numbered the highest number + 1: the highest counts every record, also one too damaged
// to be read (which a reading cursor passes over), one just added by another station, and none stored as
// anything but a number. A record that asks for a number keeps it while no record holds it, and otherwise
// takes the highest + 1, whatever the run of taken numbers after the one asked for.
TEST_F(Store, TheHighestNumberCountsEveryRecordWhateverItHolds) {
  struct Case {
    const char* what;
    std::vector<int> ids;
    const char* change;  // on another connection, after the records were added
    std::optional<qint64> highest;
    int wanted;  // the number a new record asks for (0: none)
    qint64 given;
  };
  std::vector<Case> cases = {
      {"an empty table", {}, nullptr, std::nullopt, 0, 1},
      {"the highest damaged", {1, 2, 5}, "UPDATE records SET Notes = x'00ff' WHERE ID = 5", 5, 5, 6},
      {"the first damaged", {1, 2, 5}, "UPDATE records SET Notes = x'00ff' WHERE ID = 1", 5, 0, 6},
      {"the only record damaged", {7}, "UPDATE records SET Notes = x'00ff' WHERE ID = 7", 7, 0, 8},
      {"the highest number stored as text", {1, 2, 5}, "UPDATE records SET ID = 'many' WHERE ID = 5", 2, 0, 3},
      {"a record added by another station", {1, 2}, "INSERT INTO records(ID, Title, _f_Title) VALUES(9, 'x', 'X')", 9, 9,
       10},
      {"a free number asked for between others", {1, 2, 5}, nullptr, 5, 3, 3},
      {"a free number asked for above the highest", {1, 2, 5}, nullptr, 5, 40, 40},
      {"a taken number asked for", {1, 2, 5}, nullptr, 5, 2, 6},
  };
  Case run{"a taken number asked for before a long run of taken ones", {}, nullptr, 20002, 3, 20003};
  for (int id = 3; id <= 20002; ++id) run.ids.push_back(id);
  cases.push_back(run);
  auto other = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(other);
  int title = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM records")));
    {
      rt::WriteTransaction write({&songs()});
      for (int id : c.ids) add({song("A", QString::number(++title), id)});
      ASSERT_TRUE(write.commit());
    }
    if (c.change) ASSERT_TRUE(other->exec(QString::fromLatin1(c.change)));
    std::optional<qint64> highest;
    ASSERT_TRUE(songs().highest(SongRec::KeyID, highest)) << rt::errorMessage().toStdString();
    EXPECT_EQ(highest, c.highest);
    SongRec next = song("B", QString::number(++title), c.wanted);
    ASSERT_TRUE(songs().freeNumber(next, SongRec::KeyID)) << rt::errorMessage().toStdString();
    EXPECT_EQ(next.ID, c.given);
    EXPECT_TRUE(songs().add(next)) << rt::errorMessage().toStdString();
  }
  songs().close();
  std::optional<qint64> highest{1};
  EXPECT_FALSE(songs().highest(SongRec::KeyID, highest));
  EXPECT_EQ(rt::errorCode(), rt::err::NotOpen);
  EXPECT_FALSE(highest);
  SongRec r = song("C", "c", 3);
  EXPECT_FALSE(songs().freeNumber(r, SongRec::KeyID));
  EXPECT_EQ(rt::errorCode(), rt::err::NotOpen);
}

// Places numbered within a list: a key whose number, one byte, counts among the records of the list.
#define T_PLACE(F, M, K) F(List, LONG, 4) F(Place, BYTE, 1) K(KeyPlace, Primary | NoEmpty, List, Place)
RT_RECORD(PlaceRec, T_PLACE)
RT_LAYOUT(PlaceRec, T_PLACE)
rt::Table& places() {
  static rt::Table t("Places", "PLC", "places", 1, PlaceRec::layout());
  return t;
}
RT_RECORD_TABLE(PlaceRec, places())

// A new number is always one the field holds and no record holds. Below the top of the range it is the one
// asked for while free, else the highest + 1; at the top, the lowest free one from the one asked for (in a
// run, the one after the number given last), else from the first, and with none left the file is full.
// Records another program stored out of the field's range, with a fraction, or below zero take no number
// away and move none.
TEST_F(Store, ANewNumberIsOneTheFieldHoldsAndNoRecordHolds) {
  constexpr qint64 top = std::numeric_limits<qint32>::max();
  struct Case {
    const char* what;
    std::vector<QString> stored;  // the IDs of the records there, as SQL values
    qint64 asked;                 // the record's own number
    rt::Numbering numbering;
    qint64 given;                 // 0: none, the file is full
  };
  const auto ids = [](std::initializer_list<qint64> l) {
    std::vector<QString> out;
    for (qint64 id : l) out.push_back(QString::number(id));
    return out;
  };
  const Case cases[] = {
      {"an empty table", {}, 0, {}, 1},
      {"an empty table whose first number is 2", {}, 0, {.first = 2}, 2},
      {"a free number asked for", ids({1, 2, 5}), 3, {}, 3},
      {"a taken number asked for", ids({1, 2, 5}), 2, {}, 6},
      {"the highest record just below the top", ids({1, top - 1}), 0, {}, top},
      {"the highest at the top, gaps below", ids({1, 2, 3, 5, 9, top}), 0, {}, 4},
      {"the highest at the top, a taken number asked for", ids({1, 2, 3, 5, 6, 7, 9, top}), 5, {}, 8},
      {"the highest at the top, the next of a run free", ids({1, 2, 3, 5, 9, top}), 0, {.after = 5}, 6},
      {"the highest at the top, a run past it", ids({1, 2, 3, 5, 9, top}), 0, {.after = top}, 4},
      {"the highest at the top, no gap above the one asked for", ids({1, 2, 4, top - 1, top}), top - 1, {}, 3},
      {"the first record at the top", ids({top}), 0, {}, 1},
      {"a damaged record past the top", ids({1, 2, 3000000000}), 0, {}, 3},
      {"only a damaged record past the top", ids({3000000000}), 0, {}, 1},
      {"a damaged record below zero", ids({-5}), 0, {}, 1},
      {"a number with a fraction in a run at the top", {"1", "1.5", "2", QString::number(top)}, 0, {}, 3},
      {"a narrower last number, a gap below", ids({1, 2, 3, 4, 6, 7, 8, 9, 10}), 0, {.last = 10}, 5},
      {"a narrower last number, a record past it", ids({1, 2, 40}), 0, {.last = 10}, 3},
      {"every number up to the last taken", ids({1, 2, 3, 4, 5, 9}), 0, {.last = 5}, 0},
      {"every number from the first to the last taken", ids({1, 2, 3}), 0, {.first = 2, .last = 3}, 0},
  };
  auto other = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(other->exec(QStringLiteral("DELETE FROM records")));
    for (const QString& id : c.stored) ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO records(ID) VALUES(%1)").arg(id)));
    SongRec r = song("New", "New", int(c.asked));
    const bool numbered = songs().freeNumber(r, SongRec::KeyID, c.numbering);
    if (c.given == 0) {
      EXPECT_FALSE(numbered);
      EXPECT_EQ(rt::errorCode(), rt::err::NoFreeNumber);
      EXPECT_EQ(rt::lastError().key, "SNG:KeyID");
      continue;
    }
    ASSERT_TRUE(numbered) << rt::errorMessage().toStdString();
    EXPECT_EQ(r.ID, c.given);
    EXPECT_TRUE(songs().add(r)) << rt::errorMessage().toStdString();
  }

  // Within the records that share the other parts of the key: one list full, the next empty.
  ASSERT_TRUE(places().create());
  ASSERT_TRUE(places().open());
  {
    rt::WriteTransaction write({&places()});
    for (int place = 1; place <= 255; ++place) {
      PlaceRec p;
      p.List = 7;
      p.Place = quint8(place);
      ASSERT_TRUE(places().add(p));
    }
    ASSERT_TRUE(write.commit());
  }
  PlaceRec p;
  p.List = 7;
  EXPECT_FALSE(places().freeNumber(p, PlaceRec::KeyPlace));
  EXPECT_EQ(rt::errorCode(), rt::err::NoFreeNumber);
  EXPECT_EQ(rt::errorText(rt::errorCode()), "File Is Full: No Free Number Left");
  p.List = 8;
  ASSERT_TRUE(places().freeNumber(p, PlaceRec::KeyPlace));
  EXPECT_EQ(p.Place, 1);
  PlaceRec gone;
  gone.List = 7;
  gone.Place = 200;
  ASSERT_TRUE(places().get(gone, PlaceRec::KeyPlace) && places().remove(gone));
  p.List = 7;
  ASSERT_TRUE(places().freeNumber(p, PlaceRec::KeyPlace));
  EXPECT_EQ(p.Place, 200) << "the one place left in the list";
  places().close();
}

// A scoped write transaction keeps what it committed, and nothing of a scope left any other way (a return, an
// exception), with the error that led out still there afterwards.
TEST_F(Store, AScopedWriteTransactionKeepsOnlyWhatItCommitted) {
  enum class Leave { Commit, Return, Throw, Refused };
  auto write = [&](int id, Leave leave) {
    rt::WriteTransaction w({&songs()});
    ASSERT_TRUE(w.begun());
    SongRec r = song("A", QStringLiteral("Title %1").arg(id), id);
    ASSERT_TRUE(songs().add(r));
    if (leave == Leave::Throw) throw std::runtime_error("left");
    if (leave == Leave::Refused) {
      SongRec twin = song("B", QStringLiteral("Title %1").arg(id), id);
      EXPECT_FALSE(songs().add(twin));
      return;
    }
    if (leave == Leave::Commit) EXPECT_TRUE(w.commit());
  };
  write(1, Leave::Commit);
  write(2, Leave::Return);
  EXPECT_THROW(write(3, Leave::Throw), std::runtime_error);
  write(4, Leave::Refused);
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey) << "the error that left the scope is kept";
  EXPECT_FALSE(rt::inTransaction());
  EXPECT_EQ(titles(SongRec::KeyID), QStringList({"Title 1"}));
}

TEST_F(Store, OpenReportsEachConditionOfTheFile) {
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::AlreadyOpen);
  songs().close();

  songs().setFileName("missing");
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::NotFound);
  EXPECT_TRUE(rt::lastError().file.endsWith("/missing.tps"));

  box.writeFile("junk.tps", QByteArray(5000, 'x'));
  songs().setFileName("junk");
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);

  songs().setFileName("songs");
  EXPECT_FALSE(songsV1().open());  // same file, another declaration
  EXPECT_EQ(rt::errorCode(), rt::err::LayoutDiffers);

  {
    auto c = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
    ASSERT_TRUE(c->exec(QStringLiteral("DROP INDEX records_ByTitle")));
  }
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::KeysInvalid);
  ASSERT_TRUE(songs().rebuildKeys());
  ASSERT_TRUE(songs().open());

  songs().inject(rt::Table::Op::Open, rt::StoreError{rt::err::FileSystem, {}, "28", "No space left on device", {}, {}});
  songs().close();
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::lastError().driverCode, "28");
  EXPECT_EQ(rt::lastError().driverMessage, "No space left on device");
  EXPECT_TRUE(songs().open());  // the injection was used up
}

// SQLite's own text of a refused write ("disk I/O error") does not say why: the error carries what the
// system said. The file stays whole and takes the records once it may grow again.
TEST_F(Store, AWriteTheSystemRefusesIsToldInTheSystemsWords) {
  bool written = true;
  {
    rt::test::FileSizeLimit limit(QFileInfo(box.path("songs.tps")).size());
    rt::WriteTransaction write({&songs()});
    ASSERT_TRUE(write.begun());
    for (int i = 1; written && i <= 2000; ++i) {
      SongRec r = song("A", QStringLiteral("T%1").arg(i), i);
      written = songs().add(r);
    }
    written = written && write.commit();
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(rt::errorCode(), rt::err::FileSystem);
  EXPECT_TRUE(rt::lastError().driverMessage.endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG))))
      << rt::lastError().driverMessage.toStdString();
  EXPECT_EQ(songs().records(), 0);
  add({song("A", "T1", 1), song("B", "T2", 2)});
  EXPECT_EQ(titles(SongRec::KeyID), QStringList({"T1", "T2"}));
}

// A write the disk refuses makes SQLite roll the whole transaction back by itself. The transaction stays
// its owner's to end: nothing written after that goes to the file on its own once there is room again,
// and the commit says what the system said instead of "no transaction is active".
TEST_F(Store, ATransactionARefusedWriteEndedWritesNothingMoreAndItsCommitSaysWhy) {
  rt::test::FullDisk::eachKind(box.path("disk"), [&](rt::test::FullDisk& disk) {
    songs().close();
    rt::Paths::setDataDir(disk.directory());
    ASSERT_TRUE(songs().create());
    ASSERT_TRUE(songs().open());
    add({song("A", "Kept", 1)});

    rt::WriteTransaction write({&songs()});
    ASSERT_TRUE(write.begun());
    disk.fill();
    bool written = true;
    for (int i = 2; written && i <= 5000; ++i) {
      SongRec r = song("A", QStringLiteral("T%1").arg(i), i);
      written = songs().add(r);
    }
    ASSERT_FALSE(written);
    const rt::StoreError refused = rt::lastError();
    EXPECT_TRUE(refused.driverMessage.endsWith(QStringLiteral(": ") + disk.systemText())) << refused.driverMessage.toStdString();

    disk.makeRoom();
    SongRec after = song("A", "After", 9999);
    EXPECT_FALSE(songs().add(after)) << "no write of the transaction goes to the file on its own";
    EXPECT_EQ(rt::lastError().driverMessage.toStdString(), refused.driverMessage.toStdString());
    EXPECT_FALSE(write.commit());
    EXPECT_EQ(rt::lastError().driverMessage.toStdString(), refused.driverMessage.toStdString());
    EXPECT_FALSE(rt::inTransaction());

    EXPECT_EQ(titles(SongRec::KeyID), QStringList({"Kept"}));
    add({song("B", "Later", 2)});
    EXPECT_EQ(titles(SongRec::KeyID), QStringList({"Kept", "Later"}));
    songs().close();
    rt::Paths::setDataDir(box.dataDir());
    ASSERT_TRUE(songs().open());
  });
}

TEST_F(Store, ExclusiveOpenLocksOutOtherStations) {
  songs().close();
  ASSERT_TRUE(songs().open(rt::ExclusiveAccess));
  rt::Table other("Songs", "SNG", "songs", 2, SongRec::layout());
  other.send("Recover=1");
  EXPECT_FALSE(other.open());
  EXPECT_EQ(rt::errorCode(), rt::err::Locked);
  songs().close();
  EXPECT_TRUE(other.open());
}

TEST_F(Store, DriverCommandsAreAccepted) {
  EXPECT_EQ(songs().send("QUICKSCAN=on"), "on");
  EXPECT_TRUE(songs().quickScan());
  EXPECT_EQ(songs().send("quickscan=OFF"), "off");
  EXPECT_EQ(songs().send("Recover=10"), "10");
  EXPECT_EQ(songs().send("FULLBUILD=on"), "on");
  EXPECT_EQ(songs().send("IGNORESTATUS=ON"), "on");
  EXPECT_EQ(songs().send("HELD"), "off");
  add({song("a", "1", 1)});
  songs().close();
  ASSERT_TRUE(songs().rebuildKeys());  // with FULLBUILD the file is rebuilt as well
  ASSERT_TRUE(songs().open());
  EXPECT_EQ(songs().records(), 1);
}

// A file whose creation the disk refuses is not left behind empty or half made, where every later open
// would take it for a damaged file: once there is room it is made whole. A file holding another table that
// is refused the new one keeps what it held.
TEST(StoreCreate, AFileTheDiskHasNoRoomForIsNotLeftBehindAndIsMadeOnceThereIsRoom) {
  rt::test::Sandbox box;
  rt::test::FullDisk::eachKind(box.path("disk"), [&](rt::test::FullDisk& disk) {
    rt::Paths::setDataDir(disk.directory());
    rt::Table first("First", "SNG", "pair\\!first", 2, SongRec::layout());
    rt::Table second("Second", "SNG", "pair\\!second", 2, SongRec::layout());
    ASSERT_TRUE(first.create());
    ASSERT_TRUE(first.open());
    SongRec kept(first);
    kept.ID = 1;
    kept.Title = "Kept";
    ASSERT_TRUE(first.add(kept));
    first.close();
    const auto files = [&] { return QDir(disk.directory()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString(); };
    const std::string before = files();

    disk.fill();
    for (rt::Table* t : {&songs(), &second}) {
      SCOPED_TRACE(t->label().toStdString());
      EXPECT_FALSE(t->create());
      EXPECT_EQ(rt::errorCode(), rt::err::FileSystem);
      EXPECT_TRUE(rt::lastError().driverMessage.endsWith(disk.systemText())) << rt::lastError().driverMessage.toStdString();
      EXPECT_EQ(rt::lastError().file, t->physicalName());
    }
    disk.makeRoom();
    EXPECT_EQ(files(), before) << "nothing of the refused creations stays";
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(first.get(kept, SongRec::KeyID));
    EXPECT_EQ(kept.Title, "Kept");
    first.close();

    for (rt::Table* t : {&songs(), &second}) {
      SCOPED_TRACE(t->label().toStdString());
      ASSERT_TRUE(t->create()) << rt::errorMessage().toStdString();
      ASSERT_TRUE(t->open()) << rt::errorMessage().toStdString();
      SongRec r(*t);
      r.ID = 2;
      r.Title = "Added";
      EXPECT_TRUE(t->add(r));
      EXPECT_EQ(t->records(), 1);
      t->close();
    }
  });
}

// Stations creating at once the same missing file, with one table or each with a table of its own: each
// creation succeeds, and the file holds every table once.
TEST(StoreCreate, StationsCreatingOneFileAtOnceAllSucceedAndEachTableIsThereOnce) {
  for (const bool ownTables : {false, true}) {
    SCOPED_TRACE(ownTables ? "a table each" : "one table");
    rt::test::Sandbox box;
    constexpr int kStations = 6;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> stations;
    for (int i = 0; i < kStations; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        char word;
        if (::read(go[0], &word, 1) < 0) ::_exit(2);
        rt::Table t(QStringLiteral("T%1").arg(i), "SNG", ownTables ? QStringLiteral("shared\\!t%1").arg(i) : "shared", 2,
                    SongRec::layout());
        ::_exit(t.create() && t.open() ? 0 : 1);
      }
      stations.push_back(child);
    }
    ::close(go[0]);
    // One word for all: every station starts on its closed pipe.
    ::close(go[1]);
    for (pid_t child : stations) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a station's creation failed";
    }
    EXPECT_EQ(QDir(box.dataDir()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(),
              "shared.tps shared.tps-stations");
    auto c = rt::Connection::open(box.path("shared.tps"), rt::Connection::Mode::ReadOnly);
    ASSERT_TRUE(c);
    rt::Statement st(*c, QStringLiteral("SELECT count(*), count(DISTINCT name) FROM _tables"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), ownTables ? kStations : 1);
    EXPECT_EQ(st.integer(1), st.integer(0));
  }
}

}  // namespace
