#pragma once
// The album list of the Explorer interface style: every album, ordered by a clicked column (by album at
// first), changed through the album form, with the single-artist and compilation wizards, a label or the
// flap pages of the albums sharing the highlighted album's file number.
//
//   rt::Procedures::start("XploreAlbums");   // the frame, in the Explorer style; XploreAlbumsWindow is the window
#include "catalogue/XploreBrowse.h"

namespace tvp {

class XploreAlbums : public QObject {
  Q_OBJECT
 public:
  explicit XploreAlbums(int request, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                        QObject* parent = nullptr);
  XploreBrowse& xplore() { return *xplore_; }
  PageLoadedBrowse& list() { return xplore_->list(); }

 private:
  BrowseDefinition definition();
  XploreBrowse* xplore_ = nullptr;
};

class XploreAlbumsWindow : public XploreBrowseWindow {
  Q_OBJECT
 public:
  explicit XploreAlbumsWindow(QWidget* parent = nullptr);
  XploreAlbums& albums() { return *albums_; }

 private:
  XploreAlbums* albums_;
};

}  // namespace tvp
