// A page of 30 rows of the song list's view (songs with their album and category, outer-joined) read from a
// random position, beside the raw SQLite statement reading the same page, on generated catalogues of 10k,
// 100k and 1M songs:
//   ByArtist   ordered by TUN:SongsByArtist, filtered by UPPER(TUN:Media) = 'CD' (one song in ten);
//   InRange    ordered by TUN:SongsByMedia with the same filter as the range of the sort (CD songs only);
//   InProcess  ordered by artist, filtered by SUB(UPPER(TUN:Media), 1, 2) = 'CD' (the same rows as ByArtist),
//              which the view does not give to SQL, so the evaluator tests every row met; its raw side
//              has the test in its SQL;
//   Reopened   ByArtist's page read after closing and opening the view again and setting it to the probe
//              song's key values; its raw side starts its statement at the same key values (its statement
//              stays prepared, as the view's connection pool keeps the view's);
//   ByTitleKey   ordered by TUN:SongsByTitle, unfiltered: the keyed page a column order is held to;
//   ByTitleText  ordered by the order text UPPER(TUN:Title), as a list ordered by a column header;
//   ByTimeKept   ordered by the order text -TUN:Time, a field no key leads with, each side sorting the songs
//                once before the timed pages (first_page_ms, the first in the process) and reading every page
//                from that kept order: the view's first page sorts them into its ordering; the raw side
//                reads every song's time and row and sorts them in memory, and reads a page's 30 songs by
//                their rows;
//   ByTimeSorted the same order with the songs file changed before every page (as when another station
//                saved a song; the change is not timed), so that each side sorts for every page: the view
//                sorts its ordering again, the raw side asks SQLite for the page with its ORDER BY and LIMIT.
// Otherwise the raw side is SQLite alone (bench/raw), one statement with its WHERE, ORDER BY and LIMIT 30 a page.
// Both sides turn every column of the three records into a QString or an integer, and read with the
// settings of the program's short reads (no page map, SQLite's default page cache). Before
// timing, each side's pages at the first probes are checked against the other's; rows per page are
// reported and a benchmark reading none fails. Peak memory is reported with each result.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <map>
#include <sqlite3.h>
#include <utility>
#include <vector>

#include "bench/raw/RawSongPage.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "foundation/Tables.h"
#include "runtime/view/View.h"

namespace {

constexpr int kPage = 30;
constexpr int kProbes = 1024;
using Tun = tvp::TunavistRecord;

const std::vector<rt::Table*>& tables() {
  static const std::vector<rt::Table*> t{&tvp::Tunavist, &tvp::Album, &tvp::Categories};
  return t;
}

// Random songs to start pages at; with `cdOnly`, songs on CD.
std::vector<int> probes(int rows, bool cdOnly) {
  std::vector<int> out;
  quint32 seed = 99;
  while (out.size() < size_t(kProbes)) {
    seed = seed * 1664525u + 1013904223u;
    const int i = int(seed % quint32(rows));
    if (!cdOnly || bench::mediumOf(i) == QLatin1String("CD")) out.push_back(i);
  }
  return out;
}

// The song list's view, reading into its own buffers, a page at a time.
struct SongView {
  tvp::TunavistRecord tun;
  tvp::AlbumRecord alb;
  tvp::CategoriesRecord cat;
  rt::View v{tvp::Tunavist, tun};
  SongView(int key, const char* filter, const char* order = "") {
    v.join(tvp::Album, alb, tvp::AlbumRecord::KeyAlbumID, {QStringLiteral("TUN:AlbumID")});
    v.join(tvp::Categories, cat, tvp::CategoriesRecord::KeyCategoryID, {QStringLiteral("TUN:CategoryID")});
    v.setKey(key);
    v.setOrder(QString::fromLatin1(order));
    v.setFilter(QString::fromLatin1(filter));
    v.readAhead(kPage);
  }
};

void openTables(int rows) {
  bench::useViewCatalogue(rows);
  for (rt::Table* t : tables()) t->open();
}

void closeTables() {
  for (rt::Table* t : tables()) t->close();
}

// How a page ordered by a field no key serves is had: from an order sorted before the pages are timed, or
// sorted again for every page.
enum class Sorting { None, Kept, EveryPage };

// One page read both ways: the view's key, filter and order, and the raw statement's `where` and `order`
// over the joined tables with the probe song's `fields` (texts folded) and its row bound in that order.
struct Case {
  int key;
  const char* filter;
  bool cdOnly;
  const char* order;
  QString where, rawOrder;
  QStringList fields;
  bool atRow = true;  // the raw side binds the probe song's row after its fields
  Sorting sorting = Sorting::None;
};

// A change to the songs file that leaves every song as it was, committed by a connection of its own: the
// file's change counter moves, as it does when another station saves a song. (SQLite writes nothing for an
// update to the values a row already has, so the number in the file's header the program leaves alone is
// turned over instead.)
bool changeSongsFile(int rows) {
  static int turn = 0;
  turn = 1 - turn;
  sqlite3* db = nullptr;
  const QByteArray file = (bench::useViewCatalogue(rows) + QStringLiteral("/tvpdata.tps")).toUtf8();
  bool changed = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (changed) {
    sqlite3_busy_timeout(db, 2000);
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(turn);
    changed = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return changed;
}

class RawPages {
 public:
  RawPages(const Case& c, int rows) : c_(c), page_(bench::useViewCatalogue(rows)) {
    Tun song;
    for (int i : probes(rows, c.cdOnly)) {
      bench::makeSong(rows, i, song);
      QVariantList keys;
      for (const QString& f : c.fields) {
        const rt::Value v = song.get(f);
        keys << (v.isText() ? QVariant(v.toText()) : QVariant(v.toInt()));
      }
      if (c.atRow) keys << QVariant(qint64(i + 1));  // songs were added in order: row = ID
      keys_.push_back(keys);
    }
  }
  const std::string& error() const { return page_.error(); }
  int page(size_t k, std::vector<qint64>* ids = nullptr) {
    if (!prepared_) {
      prepared_ = true;
      if (c_.sorting == Sorting::Kept)
        page_.keepOrder(QStringLiteral("Time"), true);
      else
        page_.prepare(c_.where, c_.rawOrder);
    }
    if (!page_.error().empty()) return 0;
    return c_.sorting == Sorting::Kept ? page_.readKept(keys_[k], ids) : page_.read(keys_[k], ids);
  }

 private:
  const Case& c_;
  bench::RawSongPage page_;
  bool prepared_ = false;
  std::vector<QVariantList> keys_;
};

// The view side, its positions at the probes taken from the songs' buffers.
class ViewPages {
 public:
  ViewPages(const Case& c, int rows) : b_(c.key, c.filter, c.order) {
    openTables(rows);
    if (!b_.v.open()) error_ = b_.v.error().text().toStdString();
    for (int i : probes(rows, c.cdOnly)) {
      b_.tun.ID = i + 1;
      tvp::Tunavist.get(b_.tun, Tun::KeyID);
      at_.push_back(b_.v.position());
    }
  }
  ~ViewPages() {
    b_.v.close();
    closeTables();
  }
  const std::string& error() const { return error_; }
  int page(size_t k, std::vector<qint64>* ids = nullptr) {
    b_.v.setAt(at_[k % at_.size()]);
    int n = 0;
    for (; n < kPage && b_.v.next(); ++n)
      if (ids) ids->push_back(b_.tun.position().row());
    return n;
  }

 private:
  SongView b_;
  std::vector<rt::ViewPosition> at_;
  std::string error_;
};

// The first page (for a column order, the sort) timed on its own, then the side's pages at the first
// probes compared with its counterpart's: a side that reads other rows measures other work.
template <class Side, class Counterpart>
bool firstPagesAgree(benchmark::State& st, const Case& c, Side& side) {
  if (!side.error().empty()) {
    st.SkipWithError(side.error().c_str());
    return false;
  }
  QElapsedTimer first;
  first.start();
  side.page(0);
  // The benchmark runs its function more than once: the first page of the process is the one reported.
  static std::map<std::pair<const Case*, int64_t>, double> firstOfProcess;  // for each side: by case and size
  const double ms = firstOfProcess.try_emplace({&c, st.range(0)}, double(first.nsecsElapsed()) / 1e6).first->second;
  st.counters["first_page_ms"] = ms;
  Counterpart other(c, int(st.range(0)));
  for (size_t k = 0; k < 8; ++k) {
    std::vector<qint64> a, b;
    side.page(k, &a);
    other.page(k, &b);
    if (a != b || a.empty()) {
      st.SkipWithError("the view and the raw statement read different rows");
      return false;
    }
  }
  return true;
}

template <class Side, class Counterpart>
void pages(benchmark::State& st, const Case& c) {
  Side side(c, int(st.range(0)));
  if (!firstPagesAgree<Side, Counterpart>(st, c, side)) return;
  size_t i = 0;
  qint64 read = 0;
  for (auto _ : st) {
    if (c.sorting == Sorting::EveryPage) {
      st.PauseTiming();
      const bool changed = changeSongsFile(int(st.range(0)));
      st.ResumeTiming();
      if (!changed) {
        st.SkipWithError("the songs file could not be changed");
        return;
      }
    }
    const int n = side.page(i++ % kProbes);
    if (n < 0) {
      st.SkipWithError("a file changed under the sorted table");
      return;
    }
    read += n;
  }
  if (read == 0) st.SkipWithError("no rows read");
  st.counters["rows_per_page"] = double(read) / double(st.iterations());
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

const Case kByArtist{Tun::SongsByArtist, "UPPER(TUN:Media) = 'CD'", false, "",
                     "+s._f_Media = 'CD' AND (s._f_Artist, s._f_Title, s._f_Mix, s._id) >= (?, ?, ?, ?)",
                     "s._f_Artist, s._f_Title, s._f_Mix, s._id", {"Artist", "Title", "Mix"}};
const Case kInRange{Tun::SongsByMedia, "UPPER(TUN:Media) = 'CD'", true, "",
                    "s._f_Media = 'CD' AND (s._f_FileNumber, s._f_Title, s._id) >= (?, ?, ?)",
                    "s._f_Media, s._f_FileNumber, s._f_Title, s._id", {"FileNumber", "Title"}};
const Case kInProcess{Tun::SongsByArtist, "SUB(UPPER(TUN:Media), 1, 2) = 'CD'", false, "",
                      "substr(upper(s.Media), 1, 2) = 'CD' AND (s._f_Artist, s._f_Title, s._f_Mix, s._id) >= (?, ?, ?, ?)",
                      kByArtist.rawOrder, kByArtist.fields};
const Case kReopened{Tun::SongsByArtist, kByArtist.filter, false, "",
                     "+s._f_Media = 'CD' AND (s._f_Artist, s._f_Title, s._f_Mix) >= (?, ?, ?)", kByArtist.rawOrder,
                     kByArtist.fields, false};
const Case kByTitleKey{Tun::SongsByTitle, "", false, "", "(s._f_Title, s._f_Artist, s._id) >= (?, ?, ?)",
                       "s._f_Title, s._f_Artist, s._id", {"Title", "Artist"}};
const Case kByTitleText{-1, "", false, "UPPER(TUN:Title)", "(s._f_Title, s._id) >= (?, ?)", "s._f_Title, s._id", {"Title"}};
const Case kByTimeKept{-1, "", false, "-TUN:Time", {}, {}, {"Time"}, true, Sorting::Kept};
const Case kByTimeSorted{-1, "", false, "-TUN:Time", "(s.Time < ?1 OR (s.Time = ?1 AND s._id >= ?2))", "s.Time DESC, s._id",
                         {"Time"}, true, Sorting::EveryPage};

void ByArtist_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kByArtist); }
void ByArtist_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kByArtist); }
void InRange_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kInRange); }
void InRange_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kInRange); }
void InProcess_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kInProcess); }
void InProcess_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kInProcess); }
void ByTitleKey_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kByTitleKey); }
void ByTitleKey_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kByTitleKey); }
void ByTitleText_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kByTitleText); }
void ByTitleText_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kByTitleText); }
void ByTimeKept_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kByTimeKept); }
void ByTimeKept_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kByTimeKept); }
void ByTimeSorted_View(benchmark::State& st) { pages<ViewPages, RawPages>(st, kByTimeSorted); }
void ByTimeSorted_Raw(benchmark::State& st) { pages<RawPages, ViewPages>(st, kByTimeSorted); }

// What a list does when the user drags the thumb or types in a locator: the view is closed, opened again
// and set to the probe song's key values, and a page is read.
class ReopenedPages {
 public:
  ReopenedPages(const Case& c, int rows) : b_(c.key, c.filter, c.order), at_(kProbes) {
    openTables(rows);
    const std::vector<int> ids = probes(rows, c.cdOnly);
    for (size_t k = 0; k < at_.size(); ++k) bench::makeSong(rows, ids[k], at_[k]);
  }
  ~ReopenedPages() { closeTables(); }
  const std::string& error() const { return error_; }
  int page(size_t k, std::vector<qint64>* ids = nullptr) {
    if (!b_.v.open()) {
      error_ = b_.v.error().text().toStdString();
      return 0;
    }
    b_.tun = at_[k % at_.size()];
    b_.v.set();
    int n = 0;
    for (; n < kPage && b_.v.next(); ++n)
      if (ids) ids->push_back(b_.tun.position().row());
    b_.v.close();
    return n;
  }

 private:
  SongView b_;
  std::vector<Tun> at_;
  std::string error_;
};

void Reopened_View(benchmark::State& st) { pages<ReopenedPages, RawPages>(st, kReopened); }
void Reopened_Raw(benchmark::State& st) { pages<RawPages, ReopenedPages>(st, kReopened); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(ByArtist_View)->Apply(sizes);
BENCHMARK(ByArtist_Raw)->Apply(sizes);
BENCHMARK(InRange_View)->Apply(sizes);
BENCHMARK(InRange_Raw)->Apply(sizes);
BENCHMARK(InProcess_View)->Apply(sizes);
BENCHMARK(InProcess_Raw)->Apply(sizes);
BENCHMARK(Reopened_View)->Apply(sizes);
BENCHMARK(Reopened_Raw)->Apply(sizes);
BENCHMARK(ByTitleKey_View)->Apply(sizes);
BENCHMARK(ByTitleKey_Raw)->Apply(sizes);
BENCHMARK(ByTitleText_View)->Apply(sizes);
BENCHMARK(ByTitleText_Raw)->Apply(sizes);
BENCHMARK(ByTimeKept_View)->Apply(sizes);
BENCHMARK(ByTimeKept_Raw)->Apply(sizes);
BENCHMARK(ByTimeSorted_View)->Apply(sizes);
BENCHMARK(ByTimeSorted_Raw)->Apply(sizes);

BENCHMARK_MAIN();
