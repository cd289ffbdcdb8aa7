// A page of 30 rows of the song list's view (songs with their album and category, outer-joined) read from a
// random position, beside the raw SQLite statement reading the same page, on generated catalogues of 10k,
// 100k and 1M songs:
//   ByArtist   ordered by TUN:SongsByArtist, filtered by UPPER(TUN:Media) = 'CD' (one song in ten);
//   InRange    ordered by TUN:SongsByMedia with the same filter as the range of the sort (CD songs only);
//   InProcess  ordered by artist, filtered by SUB(UPPER(TUN:Media), 1, 2) = 'CD' (the same rows as ByArtist),
//              which SQL cannot say, so the evaluator tests every row met; its raw side is ByArtist's;
//   Reopened   ByArtist's page read after closing and opening the view again and setting it to key values;
//   ByTitleText  ordered by the order text UPPER(TUN:Title), as a list ordered by a column header;
//   ByTimeText   ordered by the order text -TUN:Time, a field no key leads with.
// Both sides turn every column of the three records into a QString or an integer and use the same page
// cache and memory map. Peak memory is reported with each result.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <vector>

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

void viewPage(benchmark::State& st, int key, const char* filter, bool cdOnly, const char* order = "") {
  const int rows = int(st.range(0));
  openTables(rows);
  SongView b(key, filter, order);
  rt::View& v = b.v;
  if (!v.open()) st.SkipWithError(v.error().text().toStdString().c_str());
  std::vector<rt::ViewPosition> at;
  for (int i : probes(rows, cdOnly)) {
    b.tun.ID = i + 1;
    tvp::Tunavist.get(b.tun, Tun::KeyID);
    at.push_back(v.position());
  }
  size_t i = 0;
  int read = 0;
  for (auto _ : st) {
    v.setAt(at[i++ % at.size()]);
    for (int k = 0; k < kPage && v.next(); ++k) ++read;
    benchmark::DoNotOptimize(b.tun.ID);
  }
  v.close();
  closeTables();
  st.counters["rows_per_page"] = double(read) / double(st.iterations());
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

// The raw side: one connection with the three files, and the values of a row as record reads keep them.
class Raw {
 public:
  explicit Raw(int rows) {
    const QString dir = bench::useViewCatalogue(rows);
    sqlite3_open_v2((dir + "/tvpdata.tps").toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    exec("PRAGMA mmap_size = 268435456; PRAGMA cache_size = -16384");
    exec(("ATTACH DATABASE '" + dir + "/tvpalbum.tps' AS alb").toUtf8().constData());
    exec(("ATTACH DATABASE '" + dir + "/TVPCAT.tps' AS cat").toUtf8().constData());
  }
  ~Raw() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  void prepare(const QString& where, const QString& order) {
    const QString sql = "SELECT " + tvp::Tunavist.selectList("s") + ", " + tvp::Album.selectList("a") + ", " +
                        tvp::Categories.selectList("c") +
                        " FROM main.records AS s"
                        " LEFT JOIN alb.records AS a ON a.AlbumID = s.AlbumID AND (a.AlbumID <> 0)"
                        " LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND (c.CategoryID <> 0)"
                        " WHERE " + where + " ORDER BY " + order + " LIMIT 30";
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(db_);
  }
  const std::string& error() const { return error_; }
  sqlite3_stmt* statement() const { return st_; }
  void bind(int p, const QString& text) {
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text(st_, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  }
  // Steps through the page, converting every column; returns the rows read.
  int readPage() {
    int n = 0;
    while (sqlite3_step(st_) == SQLITE_ROW) {
      int c = 0;
      for (const rt::Table* t : tables()) {
        c += 2;
        for (const rt::FieldDef& f : t->layout().fields()) {
          if (f.isText())
            text_ = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)), sqlite3_column_bytes(st_, c));
          else
            number_ += sqlite3_column_int64(st_, c);
          ++c;
        }
      }
      ++n;
    }
    sqlite3_reset(st_);
    return n;
  }

 private:
  void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::string error_;
  QString text_;
  qint64 number_ = 0;
};

void ByArtist_View(benchmark::State& st) { viewPage(st, Tun::SongsByArtist, "UPPER(TUN:Media) = 'CD'", false); }

// The raw page: `where` and `order` over the joined tables, the probe song's `fields` (texts folded) and
// its row bound in that order.
void rawPage(benchmark::State& st, const QString& where, const QString& order, const QStringList& fields, bool cdOnly) {
  const int rows = int(st.range(0));
  Raw raw(rows);
  raw.prepare(where, order);
  if (!raw.error().empty()) st.SkipWithError(raw.error().c_str());
  std::vector<Tun> at(kProbes);
  std::vector<int> ids = probes(rows, cdOnly);
  for (size_t k = 0; k < at.size(); ++k) bench::makeSong(rows, ids[k], at[k]);
  size_t i = 0;
  int read = 0;
  for (auto _ : st) {
    const size_t k = i++ % at.size();
    int p = 1;
    for (const QString& f : fields) {
      const rt::Value v = at[k].get(f);
      if (v.isText())
        raw.bind(p++, rt::fold(v.toText()));
      else
        sqlite3_bind_int64(raw.statement(), p++, v.toInt());
    }
    sqlite3_bind_int64(raw.statement(), p, ids[k] + 1);  // songs were added in order: row = ID
    read += raw.readPage();
  }
  st.counters["rows_per_page"] = double(read) / double(st.iterations());
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void ByArtist_Raw(benchmark::State& st) {
  rawPage(st, "+s._f_Media = 'CD' AND (s._f_Artist, s._f_Title, s._f_Mix, s._id) >= (?, ?, ?, ?)",
          "s._f_Artist, s._f_Title, s._f_Mix, s._id", {"Artist", "Title", "Mix"}, false);
}

void InRange_View(benchmark::State& st) { viewPage(st, Tun::SongsByMedia, "UPPER(TUN:Media) = 'CD'", true); }

void InRange_Raw(benchmark::State& st) {
  rawPage(st, "s._f_Media = 'CD' AND (s._f_FileNumber, s._f_Title, s._id) >= (?, ?, ?)",
          "s._f_Media, s._f_FileNumber, s._f_Title, s._id", {"FileNumber", "Title"}, true);
}

// What a list does when the user drags the thumb or types in a locator: the view is closed, opened again
// and positioned at key values, and a page is read.
void Reopened_View(benchmark::State& st) {
  const int rows = int(st.range(0));
  openTables(rows);
  SongView b(Tun::SongsByArtist, "UPPER(TUN:Media) = 'CD'");
  rt::View& v = b.v;
  std::vector<Tun> at(kProbes);
  std::vector<int> ids = probes(rows, false);
  for (size_t k = 0; k < at.size(); ++k) bench::makeSong(rows, ids[k], at[k]);
  size_t i = 0;
  int read = 0;
  for (auto _ : st) {
    if (!v.open()) st.SkipWithError(v.error().text().toStdString().c_str());
    b.tun = at[i++ % at.size()];
    v.set();
    for (int k = 0; k < kPage && v.next(); ++k) ++read;
    v.close();
  }
  closeTables();
  st.counters["rows_per_page"] = double(read) / double(st.iterations());
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void InProcess_View(benchmark::State& st) {
  viewPage(st, Tun::SongsByArtist, "SUB(UPPER(TUN:Media), 1, 2) = 'CD'", false);
}

void ByTitleText_View(benchmark::State& st) { viewPage(st, -1, "", false, "UPPER(TUN:Title)"); }

void ByTitleText_Raw(benchmark::State& st) {
  rawPage(st, "(s._f_Title, s._id) >= (?, ?)", "s._f_Title, s._id", {"Title"}, false);
}

void ByTimeText_View(benchmark::State& st) { viewPage(st, -1, "", false, "-TUN:Time"); }

void ByTimeText_Raw(benchmark::State& st) {
  rawPage(st, "(s.Time < ?1 OR (s.Time = ?1 AND s._id >= ?2))", "s.Time DESC, s._id", {"Time"}, false);
}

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
BENCHMARK(Reopened_View)->Apply(sizes);
BENCHMARK(ByTitleText_View)->Apply(sizes);
BENCHMARK(ByTitleText_Raw)->Apply(sizes);
BENCHMARK(ByTimeText_View)->Apply(sizes);
BENCHMARK(ByTimeText_Raw)->Apply(sizes);

BENCHMARK_MAIN();
