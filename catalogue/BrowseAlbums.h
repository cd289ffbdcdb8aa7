#pragma once
// The standard album list: every album in one of five orders, with its category, changed through the
// album form, with the album and CDDB wizards, the songs of the current album printed, a label or a quick
// CD cover made from it. Below it, the actions the album picker and the albums-and-songs list share.
//
//   rt::Procedures::start("BrowseAlbums");   // the frame; BrowseAlbumsWindow is the window
#include <functional>

#include "foundation/BrowseWindow.h"
#include "foundation/PageLoadedBrowse.h"

namespace tvp {

// An album list's own buttons reach their list through this, as they are made before it.
using ListAccess = std::function<PageLoadedBrowse&()>;

// Enabled only while the procedure is there to call (the wizards, reports and label design).
std::function<bool()> whenRegistered(const QString& procedure);
// Shown on the Category and Cat/Art tabs: the category picker's choice becomes the tab's range.
BrowseButton SelectCategoryButton(const QString& caption, ListAccess list);
// The form's insert, starting from the current album.
BrowseButton CopyAlbumButton(ListAccess list);
// The album wizard (asked for an insert) or the CDDB wizard; afterwards the page is rebuilt around the album
// that was current before, not around the one the wizard added.
void CallAlbumWizard(PageLoadedBrowse& list, const QString& procedure);
// Popup entries: Create Label..., and the flap page of the album in the album buffer, or (byFileNumber) of
// every album with its file number.
BrowseButton CreateLabelEntry();
BrowseButton QuickCDEntry(const QString& name, const QString& caption, bool byFileNumber = false);

// BrowseAlbums as the frame starts it, without its window.
class BrowseAlbums : public QObject {
  Q_OBJECT
 public:
  explicit BrowseAlbums(int request, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                        QObject* parent = nullptr);
  PageLoadedBrowse& list() { return *list_; }

 private:
  BrowseDefinition definition();
  PageLoadedBrowse* list_ = nullptr;
};

class BrowseAlbumsWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit BrowseAlbumsWindow(QWidget* parent = nullptr);
  BrowseAlbums& albums() { return *albums_; }

 private:
  BrowseAlbums* albums_;
};

}  // namespace tvp
