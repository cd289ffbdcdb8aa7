#include "reports/Register.h"

#include <utility>

#include "reports/CDBinderPages.h"
#include "reports/PrintCDFlapPages.h"
#include "reports/SongReports.h"
#include "reports/WizardReports.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerReportsProcedures() {
  const std::pair<const char*, void (*)()> procedures[] = {
      {"PrintTUN:SongsByArtist", PrintSongsByArtist}, {"BriefTUN:SongsByArtist", BriefSongsByArtist},
      {"PrintTUN:SongsByAlbum", PrintSongsByAlbum},   {"BriefTUN:SongsByAlbum", BriefSongsByAlbum},
      {"PrintTUN:SongsByTitle", PrintSongsByTitle},   {"BriefTUN:SongsByTitle", BriefSongsByTitle},
      {"PrintTUN:SongsByMedia", PrintSongsByMedia},   {"BriefTUN:SongsByMedia", BriefSongsByMedia},
      {"PrintCDFlapPages", PrintCDFlapPages},
      {"PrintWizardSongs", PrintWizardSongs},         {"PrintWizardAlbums", PrintWizardAlbums},
      {"PrintWizardPlaylist", PrintWizardPlaylist},
  };
  for (const auto& [name, run] : procedures)
    rt::Procedures::add(QString::fromLatin1(name), [run = run](rt::Invocation) { run(); });
  rt::Procedures::add(QStringLiteral("CDBinderPages"), CDBinderPages);
}

}  // namespace tvp
