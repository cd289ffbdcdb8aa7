/*
 * Supplies the explorer's album list as data: the columns, and a function that builds the browse
 * definition with its sort, form, buttons and popup menu. XploreAlbumsList() ties them together in
 * one shared object, and the buttons reach the running list only when they need it.
 */
#include "catalogue/XploreAlbums.h"

#include "catalogue/AlbumFields.h"
#include "catalogue/BrowseAlbums.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

// clang-format off
const std::vector<XploreColumnDesign> kColumns = {
  {"ALB:Album", "Album", 200, "Album", "@s50", 'L', true, false, false, 1, 1},
  {"ALB:Artist", "Artist", 200, "Artist", "@s50", 'L', true, false, false, 1, 1},
  {"ALB:Media", "Media", 80, "Media", "@s20", 'L', true, false, false, 1, 1},
  {"ALB:FileNumber", "File Number", 80, "File Number", "@s20", 'L', true, false, false, 1, 1},
  {"ALB:ReleaseDate", "Release", 16, "Release Date", "@d2", 'L', true, false, false, 1, 1},
  {"ALB:XCCD", "CDDB Number (Internet)", 128, "XCCD", "@s32", 'L', true, false, false, 1, 1},
};
// clang-format on

BrowseDefinition definition(XploreBrowse& self) {
  // Finds the list when a button is pressed instead of while the definition is being built. It
  // holds `self` by reference, so the browse must outlive the buttons that copy this function.
  const ListAccess list = [&self]() -> PageLoadedBrowse& { return self.list(); };
  BrowseDefinition d;
  d.procedure = QStringLiteral("XploreAlbums");
  d.title = QStringLiteral("Albums");
  d.helpTopic = QStringLiteral("BrowseAlbums");
  d.designSize = {328, 162};
  d.minimumSize = {250, 140};
  d.main = &Album;
  // The six columns stand in the same order as the first six entries of d.fields and use the same
  // pictures as kColumns; a column added or moved here must be matched in both.
  d.format = QStringLiteral(
      "80L(2)|M~Album~@s50@80L(2)|M~Artist~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@45L(2)|M~Release "
      "Date~@d2@128R(2)|M~XCCD~C(1)@s32@");
  // ALB:AlbumID comes last and has no column in the format, so the rows carry it without showing
  // it.
  d.fields = {{QStringLiteral("ALB:Album")},       {QStringLiteral("ALB:Artist")}, {QStringLiteral("ALB:Media")},
              {QStringLiteral("ALB:FileNumber")},  {QStringLiteral("ALB:ReleaseDate")}, {QStringLiteral("ALB:XCCD")},
              {QStringLiteral("ALB:AlbumID")}};
  BrowseSort byAlbum;
  byAlbum.tab = QStringLiteral("Album");
  byAlbum.key = QStringLiteral("ALB:KeyAlbum");
  byAlbum.locator = LocatorKind::Incremental;
  byAlbum.locatorField = QStringLiteral("ALB:Album");
  byAlbum.thumbField = QStringLiteral("ALB:Album");
  // Matches the 50 characters of the album column's @s50 picture.
  byAlbum.thumbKeyLength = 50;
  byAlbum.thumbFlags = ThumbLetters | ThumbPunctuation | ThumbDigits;
  d.sorts = {byAlbum};
  d.titleText = AlbumsTitle;
  d.insertCaption = QStringLiteral("&Add");
  d.picture = QStringLiteral("TRUMPET.GIF");
  d.form = QStringLiteral("UpdateAlbum");

  // The wizard's name appears twice, once for the call and once for the whenRegistered condition,
  // and the two must stay the same.
  BrowseButton singleArtist{QStringLiteral("SingleArtistWizard"), QStringLiteral("Single Artist Wi&zard"),
                            [list] { CallAlbumWizard(list(), QStringLiteral("AddSingleArtist")); },
                            whenRegistered(QStringLiteral("AddSingleArtist"))};
  BrowseButton compilation{QStringLiteral("CompilationWizard"), QStringLiteral("Compilation Wizard"),
                           [list] { CallAlbumWizard(list(), QStringLiteral("AddCompilation")); },
                           whenRegistered(QStringLiteral("AddCompilation"))};
  d.buttons = {CopyAlbumButton(list), singleArtist, compilation, CreateLabelEntry(),
               QuickCDEntry(QStringLiteral("QuickCDInsert"), QStringLiteral("Quick CD Insert"), true)};
  // Entries such as SingleArtistWizard and QuickCDInsert repeat the button names given above, so
  // renaming a button means changing it here as well; "-" marks a separator.
  d.popup = {QStringLiteral("Insert"),      QStringLiteral("Change"),
             QStringLiteral("Delete"),      QStringLiteral("-"),
             QStringLiteral("Copy"),        QStringLiteral("-"),
             QStringLiteral("SingleArtistWizard"), QStringLiteral("CompilationWizard"),
             QStringLiteral("-"),           QStringLiteral("CreateLabel"),
             QStringLiteral("QuickCDInsert"), QStringLiteral("-"),
             QStringLiteral("ViewProperties")};
  return d;
}

}  // namespace

const XploreList& XploreAlbumsList() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference. It reads kColumns, so it must not be called from another file's static initializer.
  static const XploreList list{QStringLiteral("XploreAlbums"), definition, kColumns, QStringLiteral("?Browse:1"), true};
  return list;
}

}  // namespace tvp
