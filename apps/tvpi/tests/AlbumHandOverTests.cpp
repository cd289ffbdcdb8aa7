// What the frame hands to a procedure it starts that works on "the album last held": the album of the
// window the user last worked in, since each window keeps its own record buffers.
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "apps/tvpi/tests/FrameFixture.h"
#include "foundation/BrowseWindow.h"
#include "runtime/report/Page.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"

namespace {

struct AlbumHandOver : tvpitest::FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    tvp::AlbumRecord second;
    second.AlbumID = 2;
    second.Artist = "Band";
    second.Album = "Second";
    second.FileNumber = "2";
    ASSERT_TRUE(tvp::Album.add(second));
    tvp::TunavistRecord song;
    song.ID = 9;
    song.AlbumID = 2;
    song.Artist = "Band";
    song.Album = "Second";
    song.Title = "Closing Time";
    song.Side = 1;
    song.TrackNumber = 1;
    ASSERT_TRUE(tvp::Tunavist.add(song));
  }

  // A window of that procedure once it is open.
  static rt::Window* opened(const QString& procedure) {
    rt::Window* found = nullptr;
    rt::test::waitUntil([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<rt::Window*>(w); window && window->objectName() == procedure && window->isVisible())
          found = window;
      return found != nullptr;
    });
    return found;
  }

  // The album list, with the second album (by title) highlighted by a click on its row.
  static tvp::BrowseWindow* albumListOnSecond() {
    rt::Procedures::start(QStringLiteral("BrowseAlbums"));
    auto* list = static_cast<tvp::BrowseWindow*>(opened(QStringLiteral("BrowseAlbums")));
    if (!list) return nullptr;
    QTableView* table = list->findChild<QTableView*>();
    rt::test::waitUntil([table] { return table->model()->rowCount() >= 2; });
    const QRect row = table->visualRect(table->model()->index(1, 0));
    rt::test::clickOn(table->viewport(), row.center());
    return list;
  }
};

// The album highlighted last outlives the list it was highlighted in: closing the list before the command
// hands over the same album.
TEST_F(AlbumHandOver, TheLabelWizardFromTheMenuFillsFromTheAlbumHighlightedInTheAlbumList) {
  for (const bool listClosed : {false, true}) {
    SCOPED_TRACE(listClosed ? "list closed" : "list open");
    const size_t before = prompts.shown().size();
    tvp::BrowseWindow* list = albumListOnSecond();
    ASSERT_NE(list, nullptr);
    if (listClosed) closeWindow(list);
    prompts.answer(rt::ButtonOk);  // "The text has been updated to use this information."
    frame.command(-39);            // Wizards > Add Label
    rt::Window* wizard = opened(QStringLiteral("LabelWizard"));
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.shown().size() > before; }));
    EXPECT_EQ(prompts.shown().back().caption, "Processing Complete");
    EXPECT_EQ(wizard->findChild<QLineEdit*>("LAB:LabelDescription")->text().trimmed(), "Second - Band");
    prompts.answer(rt::ButtonYes);  // "Update Cancelled": the generated texts are given up
    closeWindow(wizard);
    if (!listClosed) closeWindow(list);
  }
}

TEST_F(AlbumHandOver, CDBinderPagesAfterAQuickCoverPrintTheAlbumCoveredAlsoOnceTheListIsClosed) {
  tvp::AppSettings.ForcePreview = 1;
  tvp::BrowseWindow* list = albumListOnSecond();
  ASSERT_NE(list, nullptr);
  std::vector<rt::report::Page> covered, binder;
  auto keepPreview = [](std::vector<rt::report::Page>& into) {
    rt::test::onNextModal(
        [&into](QDialog* d) {
          into = static_cast<rt::report::PrintPreviewWindow*>(d)->pages().pages();
          d->reject();
        },
        QStringLiteral("PrintPreview"));
  };
  keepPreview(covered);
  {
    rt::Thread::Scope in(*rt::Thread::owner(list));
    list->list().press(QStringLiteral("QuickCDCover"));
  }
  ASSERT_EQ(covered.size(), 1u);
  closeWindow(list);

  frame.command(-60);  // Reports > Albums > CD Binder Pages
  rt::Window* pages = opened(QStringLiteral("CDBinderPages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->findChild<QLineEdit*>("StartingFileNumber")->text().trimmed(), "-1");
  keepPreview(binder);
  rt::test::click(pages, "OK");
  ASSERT_EQ(binder.size(), 1u) << "the album in hand, not \"A file number is required\"";
  EXPECT_TRUE(binder[0].texts().contains("Second - Band"));
  EXPECT_EQ(binder[0].texts().filter(QRegularExpression("^Closing Time\\.+$")).size(), 1) << "its song, dotted to its time";
}

}  // namespace
