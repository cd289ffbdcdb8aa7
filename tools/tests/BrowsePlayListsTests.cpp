// The list of playlists: what its popup offers, the current playlist each action works on, generation from
// the popup, and the frame's playlist commands.
#include <QLineEdit>

#include "foundation/FrameCommandTable.h"
#include "tools/BrowsePlayLists.h"
#include "tools/Register.h"
#include "tools/tests/PlaylistFixture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

// The fixture registers the tools procedures before each test and opens the list without a window
// around it. Tests then drive the list by button name and key and read its rows directly.
struct PlaylistList : PlaylistTest {
  void SetUp() override {
    PlaylistTest::SetUp();
    registerToolsProcedures();
  }
  std::unique_ptr<PageLoadedBrowse> open() {
    // The definition is built before the list it refers to exists, so its callback captures the
    // fixture and looks up shownList only when called. That pointer has to be set before the list
    // is put to use, and the fixture does not own the list.
    auto list = std::make_unique<PageLoadedBrowse>(
        BrowsePlayListsDefinition([this]() -> PageLoadedBrowse& { return *shownList; }), 0);
    shownList = list.get();
    list->setVisibleRows(10);
    list->windowOpened();
    return list;
  }
  PageLoadedBrowse* shownList = nullptr;
  static QStringList shown(const PageLoadedBrowse& list) {
    QStringList out;
    for (const BrowseRow& r : list.rows()) out << r.values[0].toText();
    return out;
  }
  static QString selected(const PageLoadedBrowse& list) {
    // selected() counts from one and gives zero when no row is highlighted, hence the minus one
    // and the empty string.
    return list.selected() ? list.rows()[size_t(list.selected() - 1)].values[0].toText() : QString();
  }
};

}  // namespace

TEST_F(PlaylistList, AnEmptyListOffersNoChangeAndPrintsNothing) {
  auto list = open();
  EXPECT_TRUE(list->rows().empty());
  // A leading ~ marks an entry as disabled; the test below shows the same entries without it once
  // there are playlists.
  EXPECT_EQ(list->popupText(), "&Add|~&Change|~&Delete|&Print|&Top 40|~Report Wizard|-|Generate Play List");
  addSong(1, "A", "a");
  // Playlist 7 gets a real entry, so a print that used the stale buffer would find something and
  // the last prompt would differ.
  addEntry(7, 1, 1);
  PLD().PlaylistID = 7;  // whatever the buffer held: an empty list prints a cleared playlist
  prompts.answer(rt::ButtonNo).answer(rt::ButtonOk);
  list->press("Top40");
  EXPECT_EQ(prompts.captions(), QStringList({"Preview", "NOTE..."}));
  EXPECT_EQ(prompts.shown().back().text, "Nothing to Print.");
}

TEST_F(PlaylistList, TheReportWizardEntryCallsItsPrintForTheHighlightedPlaylistOnceThere) {
  addPlaylist(1, "Car");
  addPlaylist(2, "Party");
  qint32 printed = 0;
  rt::Procedures::add(QStringLiteral("PrintWizardPlaylist"), [&printed](rt::Invocation) { printed = PLD().PlaylistID; });
  auto list = open();
  EXPECT_EQ(shown(*list), QStringList({"Car", "Party"}));
  EXPECT_EQ(list->popupText(), "&Add|&Change|&Delete|&Print|&Top 40|Report Wizard|-|Generate Play List");
  // Typing a letter moves the highlight to the playlist starting with it, here from Car to Party,
  // whose ID is 2.
  list->key('p', QStringLiteral("p"));
  EXPECT_EQ(selected(*list), "Party");
  PLD().PlaylistID = 1;  // another window's doing: the list reads the highlighted playlist again
  list->press("ReportWizard");
  EXPECT_EQ(printed, 2);
}

TEST_F(PlaylistList, GenerationFromThePopupAddsANumberedPlaylist) {
  for (qint32 id = 1; id <= 3; ++id) addSong(id, "A", QStringLiteral("s%1").arg(id));
  addPlaylist(1, "Car");
  auto list = open();
  // The handler is set before the press because the dialog is modal and has to be answered while
  // press() is still running.
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Generate Play List");
        rt::test::type(d, "Size", "4");
        rt::test::click(d, "OK");
      },
      "GeneratePlaylist");
  list->press("Generate");
  // Three songs have to fill four places, so a song may repeat. The new playlist takes ID 2, the
  // number its name shows.
  EXPECT_EQ(places(2).size(), 4);
  EXPECT_EQ(shown(*list), QStringList({"Car", "Play List #2"}));
}

TEST(PlaylistCommands, TheFramesPlaylistCommandsStartTheList) {
  tvp::registerToolsProcedures();
  QList<int> reached;
  for (const FrameCommand& c : FrameCommandTable())
    if (c.procedure && QString::fromLatin1(c.procedure) == QLatin1String("BrowsePlayLists")) {
      EXPECT_EQ(c.action, FrameAction::Start);
      EXPECT_TRUE(FrameCommandAvailable(c));
      reached << c.control;
    }
  // Sorting makes the comparison independent of the order of the command table.
  std::sort(reached.begin(), reached.end());
  EXPECT_EQ(reached, QList<int>({-80, -66, -42}));
}
