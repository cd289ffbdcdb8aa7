// A page-loaded list of 30 rows over the songs beside the raw SQLite statements that fetch the same rows, on
// generated catalogues of 10k, 100k and 1M songs: opening on the first page (page and the thumb table's two
// end reads), page down, locating a typed letter (and taking it back), a thumb jump to the middle, and
// switching between the artist and the title tab; and the Explorer song list opened in its opening
// column order (Artist, which an index serves) and in the order of a column no index serves (Time). The
// Explorer list's open restores and saves its layout in its INI file as a user's does; in the Time order
// it sorts the songs once for the pages to come, where the raw side reads the same rows the shortest way,
// each with a scan that keeps only the rows it returns. Every row read on both sides becomes QStrings and
// integers. Both sides read through the settings of the store's read connections (no page map,
// SQLite's default page cache). Each benchmark checks what it read: the list shows a full page and the raw
// side read rows, and before paging down both sides' pages are compared. Peak memory is reported with
// each result.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <vector>

#include "bench/raw/RawDb.h"
#include "bench/support/SongGenerator.h"
#include "foundation/PageLoadedBrowse.h"
#include "catalogue/XploreSongs.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/devices/ProgramHeap.h"
#include "runtime/store/Connection.h"
#include "runtime/ui/Keys.h"

namespace {

constexpr int kPage = 30;
using Tun = tvp::TunavistRecord;

tvp::BrowseDefinition songList() {
  tvp::BrowseDefinition d;
  d.procedure = QStringLiteral("BenchSongs");
  d.main = &tvp::Tunavist;
  d.format = QStringLiteral("80L(2)|M~Artist~@s50@80L(2)|M~Title~@s50@60L(2)|M~Album~@s50@");
  d.fields = {{QStringLiteral("TUN:Artist")}, {QStringLiteral("TUN:Title")}, {QStringLiteral("TUN:Album")},
              {QStringLiteral("TUN:Mix")},    {QStringLiteral("TUN:ID")}};
  tvp::BrowseSort byArtist;
  byArtist.tab = QStringLiteral("By Artist");
  byArtist.key = QStringLiteral("TUN:SongsByArtist");
  byArtist.locator = tvp::LocatorKind::Incremental;
  byArtist.locatorField = QStringLiteral("TUN:Artist");
  byArtist.thumbField = QStringLiteral("TUN:Artist");
  byArtist.thumbFlags = tvp::ThumbLetters | tvp::ThumbDigits;
  tvp::BrowseSort byTitle;
  byTitle.tab = QStringLiteral("By Title");
  byTitle.key = QStringLiteral("TUN:SongsByTitle");
  byTitle.locator = tvp::LocatorKind::Incremental;
  byTitle.locatorField = QStringLiteral("TUN:Title");
  byTitle.thumbField = QStringLiteral("TUN:Title");
  d.sorts = {byArtist, byTitle};
  return d;
}

// The list's side: the songs table kept open across iterations, as the frame's other windows would.
struct Store {
  explicit Store(int rows) {
    bench::useCatalogue(rows);
    tvp::UseTable(tvp::Tunavist);
  }
  ~Store() { tvp::ReleaseTable(tvp::Tunavist); }
  std::unique_ptr<tvp::PageLoadedBrowse> open() {
    auto list = std::make_unique<tvp::PageLoadedBrowse>(songList(), 0);
    list->setVisibleRows(kPage);
    list->windowOpened();
    return list;
  }
};

// The raw side: one connection on the same file.
struct Raw {
  explicit Raw(int rows) {
    const QString file = bench::useCatalogue(rows) + QStringLiteral("/tvpdata.tps");
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::readSettings(db, QStringLiteral("main"));
  }
  ~Raw() {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  sqlite3_stmt* prepare(const QString& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    statements.push_back(s);
    return s;
  }
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
};

struct Key {
  QString a, b, c;
  qint64 id = 0;
};

// Reads every row of a statement as a record read would; returns the key of the last row (columns 0-3),
// with id 0 when there was none.
Key run(sqlite3_stmt* s, std::vector<QString>& texts, int* count = nullptr, std::vector<qint64>* ids = nullptr) {
  Key last;
  const int columns = sqlite3_column_count(s);
  int n = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++n;
    last.id = sqlite3_column_int64(s, 0);
    if (ids) ids->push_back(last.id);
    for (int c = 1; c < columns; ++c)
      texts[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    last.a = texts[1];
    last.b = texts[2];
    last.c = columns > 3 ? texts[3] : QString();
  }
  sqlite3_reset(s);
  if (count) *count = n;
  return last;
}

void bind(sqlite3_stmt* s, int p, const QString& v) {
  const QByteArray u = v.toUtf8();
  sqlite3_bind_text(s, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Rows as the list reads them: key columns first, then the rest of the song.
QString select(const QString& keyColumns) {
  return QStringLiteral("SELECT _id, ") + keyColumns + QStringLiteral(", ") + tvp::Tunavist.selectList({}) +
         QStringLiteral(" FROM records ");
}

const QString kArtistKey = QStringLiteral("_f_Artist, _f_Title, _f_Mix");
const QString kTitleKey = QStringLiteral("_f_Title, _f_Artist");

struct RawList {
  explicit RawList(Raw& raw)
      : first(raw.prepare(select(kArtistKey) + "ORDER BY " + kArtistKey + ", _id LIMIT " + QString::number(kPage))),
        lowest(raw.prepare(select(kArtistKey) + "ORDER BY " + kArtistKey + ", _id LIMIT 1")),
        highest(raw.prepare(select(kArtistKey) + "ORDER BY _f_Artist DESC, _f_Title DESC, _f_Mix DESC, _id DESC LIMIT 1")),
        after(raw.prepare(select(kArtistKey) + "WHERE (" + kArtistKey + ", _id) > (?, ?, ?, ?) ORDER BY " + kArtistKey +
                          ", _id LIMIT " + QString::number(kPage))),
        atOrAfter(raw.prepare(select(kArtistKey) + "WHERE (" + kArtistKey + ") >= (?, ?, ?) ORDER BY " + kArtistKey +
                              ", _id LIMIT " + QString::number(kPage))),
        byRow(raw.prepare(select(kArtistKey) + "WHERE _id = ?")),
        titleAt(raw.prepare(select(kTitleKey) + "WHERE (" + kTitleKey + ") >= (?, ?) ORDER BY " + kTitleKey +
                            ", _id LIMIT " + QString::number(kPage))),
        titleLowest(raw.prepare(select(kTitleKey) + "ORDER BY " + kTitleKey + ", _id LIMIT 1")),
        titleHighest(raw.prepare(select(kTitleKey) + "ORDER BY _f_Title DESC, _f_Artist DESC, _id DESC LIMIT 1")) {}
  sqlite3_stmt *first, *lowest, *highest, *after, *atOrAfter, *byRow, *titleAt, *titleLowest, *titleHighest;
  std::vector<QString> texts = std::vector<QString>(64);

  // A page at or after an artist, as a locate reads it.
  Key locate(const QString& artist, const QString& title = {}, const QString& mix = {}) {
    bind(atOrAfter, 1, artist.toUpper());
    bind(atOrAfter, 2, title.toUpper());
    bind(atOrAfter, 3, mix.toUpper());
    return run(atOrAfter, texts);
  }
  Key openFirstPage() {
    const Key last = run(first, texts);
    run(highest, texts);
    run(lowest, texts);
    return last;
  }
};

// The rows the list shows.
std::vector<qint64> shown(const tvp::PageLoadedBrowse& list) {
  std::vector<qint64> rows;
  for (const tvp::BrowseRow& r : list.rows()) rows.push_back(r.position.rows().front());
  return rows;
}

// `read` counts the iterations that read what they should (a full page shown, a row found).
void finish(benchmark::State& st, qint64 read) {
  if (read != qint64(st.iterations())) st.SkipWithError("an iteration read nothing");
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

bool fullPage(const tvp::PageLoadedBrowse& list) { return list.rows().size() == size_t(kPage) && list.selected() > 0; }

// --- opening on the first page

void OpenFirstPage_List(benchmark::State& st) {
  Store store(int(st.range(0)));
  qint64 read = 0;
  for (auto _ : st) read += fullPage(*store.open());
  finish(st, read);
}

void OpenFirstPage_Raw(benchmark::State& st) {
  Raw raw(int(st.range(0)));
  RawList list(raw);
  qint64 read = 0;
  for (auto _ : st) read += list.openFirstPage().id != 0;
  finish(st, read);
}

// --- page down; where a page down finds no more rows, both sides start again from the top

// The list pages down; at its end it reads its first page again.
bool pageDown(tvp::PageLoadedBrowse& list) {
  const qint64 last = list.rows().back().position.rows().front();
  list.scroll(tvp::PageLoadedBrowse::PageDown);
  if (list.rows().back().position.rows().front() == last) list.scroll(tvp::PageLoadedBrowse::Top);
  return fullPage(list);
}

// The raw page after `last`; at the end the first page again. The rows read land in `ids`.
Key pageDown(RawList& list, const Key& last, std::vector<qint64>* ids = nullptr) {
  bind(list.after, 1, last.a.toUpper());
  bind(list.after, 2, last.b.toUpper());
  bind(list.after, 3, last.c.toUpper());
  sqlite3_bind_int64(list.after, 4, last.id);
  int n = 0;
  const Key next = run(list.after, list.texts, &n, ids);
  return n ? next : run(list.first, list.texts, nullptr, ids);
}

// Both sides page down from the top (past the end and back to the top where the catalogue is small
// enough): the raw page read must be the last rows the list shows.
bool samePagesDown(benchmark::State& st) {
  const int rows = int(st.range(0));
  Store store(rows);
  auto shownList = store.open();
  Raw raw(rows);
  RawList list(raw);
  Key last = run(list.first, list.texts);
  for (int p = 0; p < std::min(rows / kPage + 3, 400); ++p) {
    std::vector<qint64> rawRows;
    last = pageDown(list, last, &rawRows);
    pageDown(*shownList);
    const std::vector<qint64> listRows = shown(*shownList);
    if (rawRows.empty() || rawRows.size() > listRows.size() ||
        !std::equal(rawRows.begin(), rawRows.end(), listRows.end() - qsizetype(rawRows.size()))) {
      st.SkipWithError("the list and the raw statements show different rows");
      return false;
    }
  }
  return true;
}

void PageDown_List(benchmark::State& st) {
  if (!samePagesDown(st)) return;
  Store store(int(st.range(0)));
  auto list = store.open();
  qint64 read = 0;
  for (auto _ : st) read += pageDown(*list);
  finish(st, read);
}

void PageDown_Raw(benchmark::State& st) {
  if (!samePagesDown(st)) return;
  Raw raw(int(st.range(0)));
  RawList list(raw);
  Key last = run(list.first, list.texts);
  qint64 read = 0;
  for (auto _ : st) {
    last = pageDown(list, last);
    read += last.id != 0;
  }
  finish(st, read);
}

// --- a typed letter locates, Backspace takes it back

const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";

void LocateTypedText_List(benchmark::State& st) {
  Store store(int(st.range(0)));
  auto list = store.open();
  size_t i = 0;
  qint64 read = 0;
  for (auto _ : st) {
    const char c = kLetters[i++ % 26];
    list->key(QChar(c).toUpper().unicode(), QString(QChar(c)));
    list->key(rt::key::Backspace);
    read += fullPage(*list);
  }
  finish(st, read);
}

void LocateTypedText_Raw(benchmark::State& st) {
  Raw raw(int(st.range(0)));
  RawList list(raw);
  size_t i = 0;
  qint64 read = 0;
  for (auto _ : st) {
    list.locate(QString(QChar(kLetters[i++ % 26])));
    read += list.locate(QString()).id != 0;
  }
  finish(st, read);
}

// --- a thumb jump to the middle

void ThumbJumpToMiddle_List(benchmark::State& st) {
  Store store(int(st.range(0)));
  auto list = store.open();
  int at = 50;
  qint64 read = 0;
  for (auto _ : st) {
    list->thumbReleased(at);
    at = at == 50 ? 49 : 50;
    read += fullPage(*list);
  }
  finish(st, read);
}

void ThumbJumpToMiddle_Raw(benchmark::State& st) {
  Store store(int(st.range(0)));
  const QString middle[] = {store.open()->thumbTable()[49].toText(), store.open()->thumbTable()[48].toText()};
  Raw raw(int(st.range(0)));
  RawList list(raw);
  int i = 0;
  qint64 read = 0;
  for (auto _ : st) read += list.locate(middle[i++ % 2]).id != 0;
  finish(st, read);
}

// --- switching between the artist and the title tab

void SwitchSortTab_List(benchmark::State& st) {
  Store store(int(st.range(0)));
  auto list = store.open();
  list->thumbReleased(50);
  int tab = 1;
  qint64 read = 0;
  for (auto _ : st) {
    tab = 3 - tab;
    list->selectTab(tab);
    read += fullPage(*list);
  }
  finish(st, read);
}

void SwitchSortTab_Raw(benchmark::State& st) {
  Store store(int(st.range(0)));
  auto middle = store.open();
  middle->thumbReleased(50);
  const qint64 row = tvp::TUN().position().row();
  Raw raw(int(st.range(0)));
  RawList list(raw);
  bool toTitle = true;
  qint64 read = 0;
  for (auto _ : st) {
    sqlite3_bind_int64(list.byRow, 1, row);
    const Key k = run(list.byRow, list.texts);
    if (toTitle) {
      bind(list.titleAt, 1, k.b.toUpper());
      bind(list.titleAt, 2, k.a.toUpper());
      read += run(list.titleAt, list.texts).id != 0;
      run(list.titleHighest, list.texts);
      run(list.titleLowest, list.texts);
    } else {
      read += list.locate(k.a, k.b, k.c).id != 0;
      run(list.highest, list.texts);
      run(list.lowest, list.texts);
    }
    toTitle = !toTitle;
  }
  finish(st, read);
}

// --- the Explorer song list opened in a column's order

// Columns of the Explorer song list, with the raw side's order for each.
struct XploreColumn {
  int position;
  const char* order;
  bool sorted;  // no index serves the order: the list sorts every row once, a long read
};
constexpr XploreColumn kXploreColumns[] = {{1, "s._f_Artist", false}, {7, "s.Time", true}};

const XploreColumn& xploreColumn(int position) {
  return *std::find_if(std::begin(kXploreColumns), std::end(kXploreColumns),
                       [&](const XploreColumn& c) { return c.position == position; });
}

// The list's side: songs and categories kept open; the list's layout in a file of the catalogue's
// directory, one for each column, saved there in the column's order before the benchmark (the list opens
// in the order it was left in), so that no other benchmark run in between changes the order it opens in.
struct XploreStore {
  XploreStore(int rows, int column)
      : ini(bench::useCatalogue(rows) + QStringLiteral("/XPLORE-%1.INI").arg(column)) {
    tvp::UseTable(tvp::Tunavist);
    tvp::UseTable(tvp::Categories);
    auto list = open();
    if (list->order().sortColumn() != column) list->headerClicked(column);
  }
  ~XploreStore() {
    tvp::ReleaseTable(tvp::Categories);
    tvp::ReleaseTable(tvp::Tunavist);
  }
  std::unique_ptr<tvp::XploreBrowse> open() const {
    auto x = std::make_unique<tvp::XploreBrowse>(tvp::XploreSongsList(), 0, ini);
    tvp::XploreLayout designed;
    designed.width = 374;
    designed.height = 187;
    x->open(designed);
    x->list().setVisibleRows(kPage);
    x->list().windowOpened();
    return x;
  }
  bool opened(tvp::XploreBrowse& x, int column) const {
    return x.order().byColumn() && x.order().sortColumn() == column && fullPage(x.list()) &&
           !x.list().thumbTable().empty();
  }
  QString ini;
};

// The raw side: the first page with the row after it and the last row (the first page's first row and
// the last row are the ends the thumb runs between), each song with its category.
struct RawXplore {
  RawXplore(Raw& raw, int rows, const XploreColumn& c) {
    const QString categories = bench::useCatalogue(rows) + QStringLiteral("/TVPCAT.tps");
    sqlite3_stmt* attach = raw.prepare(QStringLiteral("ATTACH ? AS c"));
    bind(attach, 1, categories);
    sqlite3_step(attach);
    bench::readSettings(raw.db, QStringLiteral("c"));
    if (c.sorted) bench::longReadSettings(raw.db, true);
    // The rows are chosen by their order alone and then read whole with their categories: a join in the
    // choosing statement takes SQLite off the index when it reads backward.
    const QString o = QString::fromLatin1(c.order);
    auto statement = [&](const QString& order, int limit) {
      return raw.prepare(QStringLiteral("SELECT s._id, ") + o + QStringLiteral(", ") +
                         tvp::Tunavist.selectList(QStringLiteral("s")) + QStringLiteral(", ") +
                         tvp::Categories.selectList(QStringLiteral("j")) +
                         QStringLiteral(" FROM (SELECT s._id FROM records AS s ORDER BY ") + order +
                         QStringLiteral(" LIMIT ") + QString::number(limit) +
                         QStringLiteral(") AS k CROSS JOIN records AS s ON s._id = k._id LEFT JOIN c.records AS j ON "
                                        "j.CategoryID = s.CategoryID AND j.CategoryID <> 0 ORDER BY ") + order);
    };
    page = statement(o + QStringLiteral(", s._id"), kPage + 1);
    last = statement(o + QStringLiteral(" DESC, s._id DESC"), 1);
  }
  bool open(std::vector<qint64>* ids = nullptr) {
    int n = 0;
    run(page, texts, &n, ids);
    return n == kPage + 1 && run(last, texts).id != 0;
  }
  sqlite3_stmt *page = nullptr, *last = nullptr;
  std::vector<QString> texts = std::vector<QString>(128);
};

// Both sides show the same first page.
bool sameXplorePage(benchmark::State& st, const XploreStore& store, RawXplore& raw) {
  const int column = int(st.range(0));
  auto list = store.open();
  std::vector<qint64> rawRows;
  if (!store.opened(*list, column) || !raw.open(&rawRows) ||
      shown(list->list()) != std::vector<qint64>(rawRows.begin(), rawRows.begin() + kPage)) {
    st.SkipWithError("the list and the raw statements show different rows");
    return false;
  }
  return true;
}

void XploreOpen_List(benchmark::State& st) {
  const int column = int(st.range(0)), rows = int(st.range(1));
  XploreStore store(rows, column);
  Raw raw(rows);
  RawXplore check(raw, rows, xploreColumn(column));
  if (!sameXplorePage(st, store, check)) return;
  qint64 read = 0;
  for (auto _ : st) read += store.opened(*store.open(), column);
  finish(st, read);
}

void XploreOpen_Raw(benchmark::State& st) {
  const int column = int(st.range(0)), rows = int(st.range(1));
  Raw raw(rows);
  RawXplore list(raw, rows, xploreColumn(column));
  {
    XploreStore store(rows, column);
    if (!sameXplorePage(st, store, list)) return;
  }
  qint64 read = 0;
  for (auto _ : st) read += list.open();
  finish(st, read);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

void xploreSizes(benchmark::internal::Benchmark* b) {
  for (const XploreColumn& c : kXploreColumns)
    for (int n : {10000, 100000, 1000000}) b->Args({c.position, n});
  b->ArgNames({"column", "songs"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(OpenFirstPage_List)->Apply(sizes);
BENCHMARK(OpenFirstPage_Raw)->Apply(sizes);
BENCHMARK(PageDown_List)->Apply(sizes);
BENCHMARK(PageDown_Raw)->Apply(sizes);
BENCHMARK(LocateTypedText_List)->Apply(sizes);
BENCHMARK(LocateTypedText_Raw)->Apply(sizes);
BENCHMARK(ThumbJumpToMiddle_List)->Apply(sizes);
BENCHMARK(ThumbJumpToMiddle_Raw)->Apply(sizes);
BENCHMARK(SwitchSortTab_List)->Apply(sizes);
BENCHMARK(SwitchSortTab_Raw)->Apply(sizes);
BENCHMARK(XploreOpen_List)->Apply(xploreSizes);
BENCHMARK(XploreOpen_Raw)->Apply(xploreSizes);

}  // namespace

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
