#pragma once
// The song list of the Explorer interface style: every song with its category, ordered by a clicked
// column (by artist at first), searched through the query wizard, changed through the song form, with
// import, export, the frame's Reports menu and songs dragged out by their TUN:ID.
//
//   rt::Procedures::start("XploreSongs");   // the frame, in the Explorer style; XploreSongsWindow is the window
#include "catalogue/XploreBrowse.h"

namespace tvp {

class XploreSongs : public QObject {
  Q_OBJECT
 public:
  explicit XploreSongs(int request, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                       QObject* parent = nullptr);
  XploreBrowse& xplore() { return *xplore_; }
  PageLoadedBrowse& list() { return xplore_->list(); }

 private:
  BrowseDefinition definition();
  XploreBrowse* xplore_ = nullptr;
};

class XploreSongsWindow : public XploreBrowseWindow {
  Q_OBJECT
 public:
  explicit XploreSongsWindow(QWidget* parent = nullptr);
  XploreSongs& songs() { return *songs_; }

 private:
  XploreSongs* songs_;
};

}  // namespace tvp
