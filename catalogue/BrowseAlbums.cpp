/*
 * Builds the album list on top of the shared AlbumListDefinition and supplies button makers that
 * other album lists can use too. The makers are free functions that reach their list through a
 * ListAccess, which they call only when a button is pressed or its state is asked for. A press
 * hands its work to a named procedure through shared state (the request code, the record buffers,
 * the file number range), so that state has to be set before the procedure is called.
 */
#include "catalogue/BrowseAlbums.h"

#include "catalogue/AlbumFields.h"
#include "catalogue/FileNumberRange.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

// Looks the procedure up at each call rather than once, so a button made before its procedure was
// registered still becomes enabled.
std::function<bool()> whenRegistered(const QString& procedure) {
  return [procedure] { return rt::Procedures::has(procedure); };
}

BrowseButton SelectCategoryButton(const QString& caption, ListAccess list) {
  BrowseButton b;
  b.name = QStringLiteral("SelectCategory");
  b.caption = caption;
  b.press = [list] {
    list().GetSelectedRecord();
    rt::RequestCode() = rt::RequestSelect;
    rt::Procedures::call(QStringLiteral("BrowseCategories"));
  };
  b.enabled = whenRegistered(QStringLiteral("BrowseCategories"));
  b.visible = [list] {
    const PageLoadedBrowse& l = list();
    // tab() counts from 1 and sorts from 0: tab 1 reads sorts[0]. The button shows only while the
    // current tab's sort has a range to choose.
    return l.definition().sorts[size_t(l.tab() - 1)].ranged();
  };
  return b;
}

BrowseButton CopyAlbumButton(ListAccess list) {
  BrowseButton b;
  b.name = QStringLiteral("Copy");
  b.caption = QStringLiteral("Cop&y");
  b.press = [list] { list().copy(rt::RequestInsert); };
  // Copy follows the state of the Change button, since both start from an existing album.
  b.enabled = [list] { return list().enabled(PageLoadedBrowse::ButtonChange); };
  return b;
}

void CallAlbumWizard(PageLoadedBrowse& list, const QString& procedure) {
  list.GetSelectedRecord();
  // Only AlbumWizard gets the insert request; CDDBWizard is called with the request code as it
  // stands.
  if (procedure == QLatin1String("AlbumWizard")) rt::RequestCode() = rt::RequestInsert;
  rt::Procedures::call(procedure);
  // The first refresh puts the row that was current back into the buffers; the second reads the page
  // again around it.
  list.RefreshWindow();
  list.forceRefresh();
  list.RefreshWindow();
}

BrowseButton CreateLabelEntry() {
  BrowseButton b;
  b.name = QStringLiteral("CreateLabel");
  b.caption = QStringLiteral("Create Label...");
  b.press = [] { rt::Procedures::call(QStringLiteral("LabelWizard")); };
  b.enabled = whenRegistered(QStringLiteral("LabelWizard"));
  b.popupOnly = true;
  return b;
}

BrowseButton QuickCDEntry(const QString& name, const QString& caption, bool byFileNumber) {
  BrowseButton b;
  b.name = name;
  b.caption = caption;
  b.press = [byFileNumber] {
    // Start and end get the same text, so an album with file number 12 gives the range 12 to 12.
    // Without byFileNumber both are -1 and the album's number plays no part.
    StartingFileNumber() = byFileNumber ? ALB().FileNumber.text() : QStringLiteral("-1");
    EndingFileNumber() = StartingFileNumber();
    BinderPageStyle() = QStringLiteral("Flap");
    rt::Procedures::call(QStringLiteral("PrintCDFlapPages"));
  };
  b.enabled = whenRegistered(QStringLiteral("PrintCDFlapPages"));
  b.popupOnly = true;
  return b;
}

// ------------------------------------------------------------------------------------------ the list

BrowseAlbums::BrowseAlbums(int request, const QString& positionIni, QObject* parent) : QObject(parent) {
  list_ = new PageLoadedBrowse(definition(), request, positionIni, this);
}

BrowseDefinition BrowseAlbums::definition() {
  // definition() runs while list_ is still null, as its result is needed to make the list. The
  // function reads list_ through this at each call, so it must not be called before the
  // constructor has finished.
  const ListAccess list = [this]() -> PageLoadedBrowse& { return *list_; };
  BrowseDefinition d = AlbumListDefinition(QStringLiteral("BrowseAlbums"), true);
  d.title = QStringLiteral("Albums");
  d.picture = QStringLiteral("TRUMPET.GIF");
  d.designSize = {341, 187};
  d.format = QStringLiteral(
      "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@49R(2)|M~Released~C(1)"
      "@d2@81L(1)|M~Category~@s30@128L(1)|M~XCCD~@s32@");
  d.titleText = AlbumsTitle;

  BrowseButton albumWizard{QStringLiteral("AlbumWizard"), QStringLiteral("Album Wi&zard"),
                           [list] { CallAlbumWizard(list(), QStringLiteral("AlbumWizard")); },
                           whenRegistered(QStringLiteral("AlbumWizard"))};
  BrowseButton cddbWizard{QStringLiteral("CDDBWizard"), QStringLiteral("CDDB W&izard"),
                          [list] { CallAlbumWizard(list(), QStringLiteral("CDDBWizard")); },
                          whenRegistered(QStringLiteral("CDDBWizard"))};
  BrowseButton print{QStringLiteral("Print"), QStringLiteral("&Print"),
                     [list] {
                       list().GetSelectedRecord();
                       rt::Procedures::call(QStringLiteral("PrintAlbumSongs"));
                     },
                     whenRegistered(QStringLiteral("PrintAlbumSongs"))};
  d.buttons = {CopyAlbumButton(list),
               albumWizard,
               cddbWizard,
               print,
               SelectCategoryButton(QStringLiteral("Select Cate&gory"), list),
               CreateLabelEntry(),
               QuickCDEntry(QStringLiteral("QuickCDCover"), QStringLiteral("Quick CD Cover"))};
  // Entries refer to buttons by name and "-" is a separator, so a button renamed above has to be
  // renamed here as well.
  d.popup = {QStringLiteral("Insert"),      QStringLiteral("Change"), QStringLiteral("Delete"),      QStringLiteral("-"),
             QStringLiteral("Copy"),        QStringLiteral("-"),      QStringLiteral("AlbumWizard"), QStringLiteral("-"),
             QStringLiteral("Print"),       QStringLiteral("-"),      QStringLiteral("CreateLabel"),
             QStringLiteral("QuickCDCover")};
  return d;
}

BrowseAlbumsWindow::BrowseAlbumsWindow(QWidget* parent) : BrowseWindow(QStringLiteral("BrowseAlbums"), parent) {
  // The list has to exist before setUp can show it; the request and the position file come from
  // the window.
  albums_ = new BrowseAlbums(request(), positionIniName(), this);
  setUp(&albums_->list());
}

}  // namespace tvp
