/*
 * Binds names to the code that opens the catalogue's windows, forms and tools, so that they can be
 * started by text. One function fills two registries: rt::Procedures gets a callable for a name,
 * and rt::NameUses gets a function that yields the names a list or form definition uses. No window
 * is opened and no definition built here; the stored callables do that when they run. Code such as
 * the category button of SelectFileNumber reaches its target through these strings, so
 * registration has to come before the first such call.
 */
#include "catalogue/Register.h"

#include <utility>

#include "catalogue/AlbumFields.h"
#include "catalogue/BrowseAlbums.h"
#include "catalogue/BrowseAlbumsAndSongs.h"
#include "catalogue/BrowseArtists.h"
#include "catalogue/BrowseCategories.h"
#include "catalogue/BrowseMedia.h"
#include "catalogue/BrowseSongs.h"
#include "catalogue/BrowseTips.h"
#include "catalogue/CreateArtistDatabase.h"
#include "catalogue/SelectAlbum.h"
#include "catalogue/SelectFileNumber.h"
#include "catalogue/TipEditor.h"
#include "catalogue/ToolMultiCompilationWizard.h"
#include "catalogue/UpdateAlbum.h"
#include "catalogue/UpdateArtists.h"
#include "catalogue/UpdateCategories.h"
#include "catalogue/UpdateMedia.h"
#include "catalogue/UpdateSong.h"
#include "catalogue/XploreAlbums.h"
#include "catalogue/XploreSongs.h"
#include "runtime/store/NameUses.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

// The names are matched as text at run time: changing one here but not in its callers, such as
// "SelectAlbum" in SongForm::DefaultWithAlbum, still compiles. Lambdas that leave rt::Invocation
// unnamed drop the difference between called and started; the others pass it on.
void registerCatalogueProcedures() {
  rt::Procedures::add(QStringLiteral("CreateArtistDatabase"), [](rt::Invocation) { CreateArtistDatabase(); });
  rt::Procedures::add(QStringLiteral("BrowseCategories"), [](rt::Invocation how) { BrowseCategories(how); });
  rt::Procedures::add(QStringLiteral("UpdateCategories"), [](rt::Invocation) { UpdateCategories(); });
  rt::Procedures::add(QStringLiteral("BrowseMedia"), [](rt::Invocation how) { BrowseMedia(how); });
  rt::Procedures::add(QStringLiteral("UpdateMedia"), [](rt::Invocation) { UpdateMedia(); });
  rt::Procedures::add(QStringLiteral("BrowseArtists"), [](rt::Invocation how) { BrowseArtists(how); });
  rt::Procedures::add(QStringLiteral("UpdateArtists"), [](rt::Invocation) { UpdateArtists(); });
  rt::Procedures::add(QStringLiteral("BrowseSongs"), [](rt::Invocation how) { BrowseSongs(how); });
  rt::Procedures::add(QStringLiteral("UpdateSong"), [](rt::Invocation) { UpdateSong(); });
  rt::Procedures::add(QStringLiteral("SelectFileNumber"), [](rt::Invocation how) { SelectFileNumber(how); });
  rt::Procedures::add(QStringLiteral("BrowseTips"), BrowseTips);
  rt::Procedures::add(QStringLiteral("UpdateTVPTips"), UpdateTVPTips);
  rt::Procedures::add(QStringLiteral("BrowseAlbums"), [](rt::Invocation how) { rt::openWindow<BrowseAlbumsWindow>(how); });
  rt::Procedures::add(QStringLiteral("UpdateAlbum"), [](rt::Invocation) { UpdateAlbum(); });
  rt::Procedures::add(QStringLiteral("ToolMultiCompilationWizard"), ToolMultiCompilationWizard);
  // XploreSongsList() is evaluated inside the lambda, so the list is asked for at each opening and
  // not once at registration.
  rt::Procedures::add(QStringLiteral("XploreSongs"),
                      [](rt::Invocation how) { rt::openWindow<XploreBrowseWindow>(how, XploreSongsList()); });
  rt::Procedures::add(QStringLiteral("XploreAlbums"),
                      [](rt::Invocation how) { rt::openWindow<XploreBrowseWindow>(how, XploreAlbumsList()); });
  rt::Procedures::add(QStringLiteral("SelectAlbum"), [](rt::Invocation how) { rt::openWindow<SelectAlbumWindow>(how); });
  rt::Procedures::add(QStringLiteral("BrowseAlbumsAndSongs"),
                      [](rt::Invocation how) { rt::openWindow<BrowseAlbumsAndSongsWindow>(how); });

  // The array holds plain function pointers without parameters. AlbumListDefinition takes two
  // arguments, so lambdas without captures, which convert to such a pointer, supply them.
  const std::pair<const char*, BrowseDefinition (*)()> lists[] = {
      {"BrowseSongs", BrowseSongsDefinition},           {"BrowseCategories", BrowseCategoriesDefinition},
      {"BrowseMedia", BrowseMediaDefinition},           {"BrowseArtists", BrowseArtistsDefinition},
      {"BrowseTips", BrowseTipsList},                   {"SelectFileNumber", SelectFileNumberDefinition},
      {"BrowseAlbums", [] { return AlbumListDefinition(QStringLiteral("BrowseAlbums"), true); }},
      {"SelectAlbum", [] { return AlbumListDefinition(QStringLiteral("SelectAlbum"), false); }},
  };
  // The array ends with this function, so the stored lambda needs its own copy of the pointer. The
  // copy is spelled out because C++ before C++20 does not let a lambda capture a structured
  // binding by its plain name.
  for (const auto& [name, define] : lists)
    rt::NameUses::add(QString::fromLatin1(name), [define = define] { return NamesOf(define()); });
  // Forms need an array of their own because their functions return a FormDefinition, a different
  // pointer type from the lists above.
  const std::pair<const char*, FormDefinition (*)()> forms[] = {
      {"UpdateCategories", UpdateCategoriesDefinition},
      {"UpdateMedia", UpdateMediaDefinition},
      {"UpdateArtists", UpdateArtistsDefinition},
  };
  for (const auto& [name, define] : forms)
    rt::NameUses::add(QString::fromLatin1(name), [define = define] { return NamesOf(define()); });
}

}  // namespace tvp
