/*
 * Registers the report procedures under the names they are run by, and the field names that the
 * reports use. One table ties names to functions; the other lists the report descriptions from
 * which NamesOf collects its names. Nothing links the two tables, so a new list report has to be
 * entered in both.
 */
#include "reports/Register.h"

#include <utility>

#include "reports/AlbumReports.h"
#include "reports/AlbumSongReports.h"
#include "reports/CDBinderPages.h"
#include "reports/ListReport.h"
#include "reports/PrintCDFlapPages.h"
#include "reports/SongLogReports.h"
#include "reports/SongReports.h"
#include "reports/SongReportsByKey.h"
#include "reports/WizardReports.h"
#include "runtime/store/NameUses.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerReportsProcedures() {
  // The string is the key and need not match the function: "PrintTUN:SongsByArtist" runs
  // PrintSongsByArtist. Changing a string changes the name a caller must use.
  const std::pair<const char*, void (*)()> procedures[] = {
      {"PrintTUN:SongsByArtist", PrintSongsByArtist}, {"BriefTUN:SongsByArtist", BriefSongsByArtist},
      {"PrintTUN:SongsByAlbum", PrintSongsByAlbum},   {"BriefTUN:SongsByAlbum", BriefSongsByAlbum},
      {"PrintTUN:SongsByTitle", PrintSongsByTitle},   {"BriefTUN:SongsByTitle", BriefSongsByTitle},
      {"PrintTUN:SongsByMedia", PrintSongsByMedia},   {"BriefTUN:SongsByMedia", BriefSongsByMedia},
      {"PrintByCategory", PrintByCategory},           {"BriefByCategory", BriefByCategory},
      {"PrintTUN:SongsByBPM", PrintSongsByBPM},       {"BriefTUN:SongsByBPM", BriefSongsByBPM},
      {"PrintTUN:SongsByUDK", PrintSongsByUDK},       {"BriefTUN:SongsByUDK", BriefSongsByUDK},
      {"PrintTUN:SongsByChartNumber", PrintSongsByChartNumber},
      {"BriefTUN:SongsByChartNumber", BriefSongsByChartNumber},
      {"PrintAlbumsByCategory", PrintAlbumsByCategory},     {"BriefAlbumsByCategory", BriefAlbumsByCategory},
      {"PrintAlbumsByFileNumber", PrintAlbumsByFileNumber}, {"BriefAlbumsByFileNumber", BriefAlbumsByFileNumber},
      {"PrintAlbumsByAlbum", PrintAlbumsByAlbum},           {"BriefAlbumsByAlbum", BriefAlbumsByAlbum},
      {"PrintAlbumsByArtist", PrintAlbumsByArtist},         {"BriefAlbumsByArtist", BriefAlbumsByArtist},
      {"PrintAlbumSongs", PrintAlbumSongs},                 {"PrintByFileNumber", PrintByFileNumber},
      {"PrintDJLog", PrintDJLog},                           {"PrintSmallSongsByTitle", PrintSmallSongsByTitle},
      {"PrintSmallSongsByArtist", PrintSmallSongsByArtist},
      {"PrintCDFlapPages", PrintCDFlapPages},
      {"PrintWizardSongs", PrintWizardSongs},         {"PrintWizardAlbums", PrintWizardAlbums},
      {"PrintWizardPlaylist", PrintWizardPlaylist},
  };
  // The lambda copies the function pointer, so it does not depend on the local table after this
  // function returns. The capture is written out because C++17 does not let a lambda capture a
  // structured binding by its plain name. The invocation is dropped, as these functions take no
  // argument.
  for (const auto& [name, run] : procedures)
    rt::Procedures::add(QString::fromLatin1(name), [run = run](rt::Invocation) { run(); });
  // Handed over without the wrapper, so the invocation is not dropped here.
  rt::Procedures::add(QStringLiteral("CDBinderPages"), CDBinderPages);

  // The reports described by a ListReportMember; the flap and binder pages are not among them.
  const ListReportMember* const members[] = {
      &SongsByArtistReport(),      &BriefSongsByArtistReport(),      &SongsByAlbumReport(),
      &BriefSongsByAlbumReport(),  &SongsByTitleReport(),            &BriefSongsByTitleReport(),
      &SongsByMediaReport(),       &BriefSongsByMediaReport(),       &SongsByCategoryReport(),
      &BriefSongsByCategoryReport(), &SongsByBPMReport(),            &BriefSongsByBPMReport(),
      &SongsByUDKReport(),         &BriefSongsByUDKReport(),         &SongsByChartNumberReport(),
      &BriefSongsByChartNumberReport(), &AlbumsByCategoryReport(),   &BriefAlbumsByCategoryReport(),
      &AlbumsByFileNumberReport(), &BriefAlbumsByFileNumberReport(), &AlbumsByAlbumReport(),
      &BriefAlbumsByAlbumReport(), &AlbumsByArtistReport(),          &BriefAlbumsByArtistReport(),
      &AlbumSongsReport(),         &AlbumsWithSongsReport(),         &DJLogReport(),
      &SmallSongsByTitleReport(),  &SmallSongsByArtistReport(),
  };
  // The lambda keeps a pointer, so the description must live as long as the entry. The report is
  // laid out when the lambda is called, and a column that no table declares throws rt::UnknownName
  // then.
  for (const ListReportMember* m : members) rt::NameUses::add(m->name, [m] { return NamesOf(*m); });
  // The wizard reports share a single entry for their columns.
  rt::NameUses::add(QStringLiteral("Report wizard columns"), WizardReportNames);
}

}  // namespace tvp
