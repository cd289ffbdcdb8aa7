#include "catalogue/Register.h"

#include "catalogue/BrowseAlbums.h"
#include "catalogue/BrowseAlbumsAndSongs.h"
#include "catalogue/BrowseTips.h"
#include "catalogue/CreateArtistDatabase.h"
#include "catalogue/SelectAlbum.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerCatalogueProcedures() {
  rt::Procedures::add(QStringLiteral("CreateArtistDatabase"), [](rt::Invocation) { CreateArtistDatabase(); });
  rt::Procedures::add(QStringLiteral("BrowseTips"), BrowseTips);
  rt::Procedures::add(QStringLiteral("BrowseAlbums"), [](rt::Invocation how) { rt::openWindow<BrowseAlbumsWindow>(how); });
  rt::Procedures::add(QStringLiteral("SelectAlbum"), [](rt::Invocation how) { rt::openWindow<SelectAlbumWindow>(how); });
  rt::Procedures::add(QStringLiteral("BrowseAlbumsAndSongs"),
                      [](rt::Invocation how) { rt::openWindow<BrowseAlbumsAndSongsWindow>(how); });
}

}  // namespace tvp
