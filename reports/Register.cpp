#include "reports/Register.h"

#include "reports/SongsByArtist.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerReportsProcedures() {
  rt::Procedures::add(QStringLiteral("PrintTUN:SongsByArtist"), [](rt::Invocation) { PrintSongsByArtist(); });
  rt::Procedures::add(QStringLiteral("BriefTUN:SongsByArtist"), [](rt::Invocation) { BriefSongsByArtist(); });
}

}  // namespace tvp
