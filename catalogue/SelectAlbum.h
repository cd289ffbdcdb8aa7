#pragma once
// The album picker: a caller sets RequestCode to 4 and calls it; it opens on the caller's album (the one
// the album buffer names, in the order of the opening tab) and returns with the album that was current in
// the album buffer, ResponseCode 1 when the user chose it, 2 when the picker was closed. Called with any
// other request it only lists the albums for changing them.
//
//   tvp::ALB().FileNumber = typed;
//   rt::RequestCode() = rt::RequestSelect;
//   rt::Procedures::call("SelectAlbum");
//   if (rt::ResponseCode() == rt::ResponseCompleted) entry = tvp::ALB().FileNumber;
#include "foundation/BrowseWindow.h"
#include "foundation/PageLoadedBrowse.h"

namespace tvp {

class SelectAlbum : public QObject {
  Q_OBJECT
 public:
  explicit SelectAlbum(int request, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                       QObject* parent = nullptr);
  PageLoadedBrowse& list() { return *list_; }

 private:
  BrowseDefinition definition();
  PageLoadedBrowse* list_ = nullptr;
};

class SelectAlbumWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit SelectAlbumWindow(QWidget* parent = nullptr);
};

}  // namespace tvp
