/*
 * Builds the album picker by taking the shared album list definition and replacing its title,
 * columns, buttons and popup. SelectAlbum owns the resulting PageLoadedBrowse as a QObject child,
 * and SelectAlbumWindow parents a SelectAlbum to itself and sets itself up with that list, so
 * destroying the window frees both.
 */
#include "catalogue/SelectAlbum.h"

#include "catalogue/AlbumFields.h"
#include "catalogue/BrowseAlbums.h"
#include "foundation/Tables.h"

namespace tvp {

SelectAlbum::SelectAlbum(int request, const QString& positionIni, QObject* parent) : QObject(parent) {
  list_ = new PageLoadedBrowse(definition(), request, positionIni, this);
}

BrowseDefinition SelectAlbum::definition() {
  BrowseDefinition d = AlbumListDefinition(QStringLiteral("SelectAlbum"), false);
  d.title = QStringLiteral("Select Album");
  d.picture = QStringLiteral("TRUMPET.GIF");
  d.designSize = {328, 153};
  d.format = QStringLiteral(
      "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@49R(2)|M~Released~C(1)"
      "@d2@128R(2)|M~XCCD~C(1)@s32@");
  d.titleText = [] { return QStringLiteral("Select Album - ") + QString::number(ListedAlbums()) + QStringLiteral(" entries"); };
  d.without = {QStringLiteral("Insert"), QStringLiteral("Delete")};
  // The lambda must read list_ when it runs, not now: the constructor calls definition() before it
  // assigns list_, so the pointer is still null here.
  d.buttons = {SelectCategoryButton(QStringLiteral("Select Cate&gory"), [this]() -> PageLoadedBrowse& { return *list_; })};
  d.popup = {QStringLiteral("Change"), QStringLiteral("-"), QStringLiteral("Select")};
  d.boldTab = true;
  return d;
}

SelectAlbumWindow::SelectAlbumWindow(QWidget* parent) : BrowseWindow(QStringLiteral("SelectAlbum"), parent) {
  setUp(&(new SelectAlbum(request(), positionIniName(), this))->list());
}

}  // namespace tvp
