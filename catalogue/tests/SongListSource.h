#pragma once
// The song list as a user drags songs from it to a form: started on a logical thread of its own, as the frame
// starts it, tall enough to show every song, beside the list the form is called from (started on the test's
// thread, so that the form holds that list and not the song list). A song is dragged from its row by hand,
// with real mouse events, and the data the drag carried is kept for the drop.
//
//   SongListSource songs(QStringLiteral("BrowsePlayLists"), 6);   // the caller's name, the songs to show
//   rt::test::onNextModal([&](QDialog* form) {
//     rt::test::dropOn(target, songs.drag(QStringLiteral("Song 2")));
//     songs.press(QStringLiteral("Song 2"), QStringLiteral("Delete"));
//   });
#include <gtest/gtest.h>

#include <QPointer>
#include <QTableView>
#include <QTest>
#include <memory>

#include "catalogue/BrowseSongs.h"
#include "foundation/BrowseWindow.h"
#include "runtime/testsupport/Drag.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"

namespace tvp::test {

class SongListSource {
 public:
  SongListSource(const QString& caller, int songs) {
    rt::Thread::start([this] {
      list_ = new BrowseWindow(BrowseSongsDefinition());
      list_->run(rt::Invocation::Started);
      list_->resize(list_->width(), 600);  // room for every song
    });
    EXPECT_TRUE(rt::test::waitUntil([&] { return list_ && list_->table()->model()->rowCount() == songs; }));
    EXPECT_TRUE(list_ && QTest::qWaitForWindowExposed(list_));
    if (list_) caught_ = std::make_unique<rt::test::DragCatcher>(list_->findChild<BrowseListView*>());
    caller_ = new rt::Window(caller);
    caller_->run(rt::Invocation::Started);
    // Side by side as in the frame: shown while the song list was active, the caller would be that list's,
    // and a form held to the caller would hold the song list with it.
    if (caller_->windowHandle()) caller_->windowHandle()->setTransientParent(nullptr);
  }
  ~SongListSource() {
    if (caller_) caller_->reject();
    if (list_) rt::test::click(list_, QStringLiteral("Close"));
    EXPECT_TRUE(rt::test::waitUntil([&] { return list_.isNull() && caller_.isNull(); }));
  }

  // Drags the song shown with that title from its row; what the drag carried (nothing when no drag started).
  const QMimeData& drag(const QString& title) {
    static const QMimeData none;
    const QPoint inRow = rowCentre(title);
    if (inRow.isNull()) return none;
    const QPoint at = list_->table()->viewport()->mapTo(list_, inRow);
    const int before = caught_->count();
    rt::test::handDrag(list_->windowHandle(), at, at + QPoint(60, -40));
    if (caught_->count() == before + 1) return caught_->data();
    ADD_FAILURE() << "no drag from " << title.toStdString();
    return none;
  }

  // Clicks the song's row, then the list's button of that name (Delete, Change ...).
  void press(const QString& title, const QString& button) {
    const QPoint at = rowCentre(title);
    if (at.isNull()) return;
    rt::test::clickOn(list_->table()->viewport(), at);
    rt::test::click(list_, button);
  }

 private:
  // The middle of the row showing the song with that title, in the list's viewport; null when no row shows it.
  QPoint rowCentre(const QString& title) {
    QTableView* table = list_ ? list_->table() : nullptr;
    for (int row = 0; table && row < table->model()->rowCount(); ++row)
      if (table->model()->index(row, 1).data().toString().trimmed() == title)
        return table->visualRect(table->model()->index(row, 0)).center();
    ADD_FAILURE() << "no row " << title.toStdString();
    return {};
  }

  QPointer<BrowseWindow> list_;
  QPointer<rt::Window> caller_;
  std::unique_ptr<rt::test::DragCatcher> caught_;
};

}  // namespace tvp::test
