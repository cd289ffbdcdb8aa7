// Release and last-played dates in the song and album lists: a year and a day number side by side on one
// page, each shown as the user expects under the date format.
#include <QStringList>
#include <functional>
#include <memory>

#include "catalogue/BrowseAlbums.h"
#include "catalogue/BrowseAlbumsAndSongs.h"
#include "catalogue/BrowseSongs.h"
#include "foundation/BrowseWindow.h"
#include "catalogue/SelectAlbum.h"
#include "catalogue/SelectFileNumber.h"
#include "catalogue/XploreAlbums.h"
#include "catalogue/XploreBrowse.h"
#include "catalogue/XploreSongs.h"
#include "catalogue/tests/SongFixture.h"
#include "foundation/Settings.h"
#include "runtime/values/Date.h"

using namespace tvp;
using namespace tvp::test;

namespace {

const qint32 kDay = rt::dayNumber(2001, 10, 31);

// A list as its window opens it; `owner` keeps it (and whatever holds it) alive.
struct Opened {
  std::unique_ptr<QObject> owner;
  PageLoadedBrowse* list = nullptr;
};

Opened opened(std::unique_ptr<QObject> owner, PageLoadedBrowse& list) {
  list.setVisibleRows(10);
  list.windowOpened();
  return {std::move(owner), &list};
}

Opened plain(BrowseDefinition d) {
  auto list = std::make_unique<PageLoadedBrowse>(std::move(d), 0);
  PageLoadedBrowse& l = *list;
  return opened(std::move(list), l);
}

Opened xplore(const XploreList& kind) {
  auto x = std::make_unique<XploreBrowse>(kind, 0);
  XploreLayout designed;
  designed.width = 300;
  designed.height = 120;
  x->open(designed);
  PageLoadedBrowse& l = x->list();
  return opened(std::move(x), l);
}

// A list of an object that holds one or two: `opens` gets the first refresh, `shown` is looked at (the
// albums-and-songs window's songs follow its albums).
template <class L>
Opened owned(PageLoadedBrowse& (L::*opens)(), PageLoadedBrowse& (L::*shown)() = nullptr) {
  auto holder = std::make_unique<L>(0);
  PageLoadedBrowse& first = ((*holder).*opens)();
  PageLoadedBrowse& looked = shown ? ((*holder).*shown)() : first;
  looked.setVisibleRows(10);
  Opened o = opened(std::move(holder), first);
  o.list = &looked;
  return o;
}

// The texts of the column under that header on the list's page, as the list control shows them, sorted.
QStringList column(const PageLoadedBrowse& list, const QString& header) {
  BrowsePageModel model(list);
  for (int c = 0; c < model.columnCount(); ++c) {
    if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != header) continue;
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, c).data().toString().trimmed();
    texts.sort();
    return texts;
  }
  ADD_FAILURE() << "no column " << header.toStdString();
  return {};
}

class DateColumnsTest : public SongTest {
 protected:
  void SetUp() override {
    SongTest::SetUp();
    addAlbum(1, "Abba", "Arrival", [](AlbumRecord& a) { a.ReleaseDate = 1998; });
    addAlbum(2, "Blur", "Blur", [](AlbumRecord& a) { a.ReleaseDate = kDay; });
    addSong(1, [](TunavistRecord& s) {
      s.AlbumID = 1;
      s.TrackNumber = 1;
      s.ReleaseDate = 1998;
      s.LastPlayed = 1998;
    });
    addSong(2, [](TunavistRecord& s) {
      s.AlbumID = 1;
      s.TrackNumber = 2;
      s.ReleaseDate = kDay;
      s.LastPlayed = kDay;
    });
  }
};

}  // namespace

TEST_F(DateColumnsTest, AYearShowsAsTheYearAndADayThroughTheDateFormatInEverySongAndAlbumList) {
  struct List {
    const char* name;
    std::function<Opened()> open;
    std::vector<const char*> headers;
  } const lists[] = {
      {"BrowseSongs", [] { return plain(BrowseSongsDefinition()); }, {"Released", "Last Played"}},
      {"SelectFileNumber", [] { return plain(SelectFileNumberDefinition()); }, {"Release Date"}},
      {"XploreSongs", [] { return xplore(XploreSongsList()); }, {"Release Date", "Last Played"}},
      {"BrowseAlbums", [] { return owned(&BrowseAlbums::list); }, {"Released"}},
      {"SelectAlbum", [] { return owned(&SelectAlbum::list); }, {"Released"}},
      {"XploreAlbums", [] { return xplore(XploreAlbumsList()); }, {"Release Date"}},
      {"BrowseAlbumsAndSongs albums", [] { return owned(&BrowseAlbumsAndSongs::albums); }, {"Released"}},
      {"BrowseAlbumsAndSongs songs",
       [] { return owned(&BrowseAlbumsAndSongs::albums, &BrowseAlbumsAndSongs::songs); },
       {"Release Date"}},
  };
  // Both texts sorted as column() sorts them.
  struct Format {
    const char* dateFormat;
    QStringList shown;
  } const formats[] = {
      {"d2", {"10/31/2001", "1998"}},
      {"d4", {"1998", "October 31, 2001"}},
      {"", {"1998", "2001"}},  // year only
      {"n4b", {"1998", "2001"}},
  };
  for (const Format& f : formats) {
    AppSettings.DateFormat = QString::fromLatin1(f.dateFormat);
    for (const List& l : lists) {
      const Opened o = l.open();
      ASSERT_EQ(o.list->rows().size(), 2u) << l.name;
      for (const char* header : l.headers)
        EXPECT_EQ(column(*o.list, QString::fromLatin1(header)), f.shown)
            << l.name << " " << header << " " << f.dateFormat;
    }
  }
}
