#include "disc/Register.h"

#include "catalogue/DiscServices.h"
#include "disc/AddWizard.h"
#include "disc/AlbumWizard.h"
#include "disc/CDDBDiscID.h"
#include "disc/CDDBSubmissionWizard.h"
#include "disc/CDSetup.h"
#include "disc/FetchCDDBEntry.h"
#include "disc/IntegratedCDPlayer.h"
#include "disc/LoadFromClipboard.h"
#include "disc/LoadFromDirectory.h"
#include "disc/LoadSongsFromClipboard.h"
#include "disc/ReadCompactDisc.h"
#include "disc/RenameWAVMP3Files.h"
#include "disc/TrackQueue.h"
#include "disc/UpdateAddWizard.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

void registerDiscProcedures() {
  // The album form's CDDB action calls it on the form's thread.
  rt::Procedures::add(QStringLiteral("FetchCDDBEntry"), [](rt::Invocation) { FetchCDDBEntry(); });
  rt::Procedures::add(QStringLiteral("IntegratedCDPlayer"), IntegratedCDPlayer);
  rt::Procedures::add(QStringLiteral("CDSetup"), [](rt::Invocation) { CDSetup(); });
  rt::Procedures::add(QStringLiteral("CDDBSubmissionWizard"), CDDBSubmissionWizard);
  // The album wizards call it on their own thread; the frame starts the window on a thread of its own.
  rt::Procedures::add(QStringLiteral("LoadSongsFromClipboard"), [](rt::Invocation) { LoadSongsFromClipboard(); });
  rt::Procedures::add(QStringLiteral("LoadFromClipboard"), LoadFromClipboard);
  rt::Procedures::add(QStringLiteral("AlbumWizard"), AlbumWizard);
  rt::Procedures::add(QStringLiteral("CDDBWizard"), CDDBWizard);
  rt::Procedures::add(QStringLiteral("RenameWAVMP3Files"), RenameWAVMP3Files);
  rt::Procedures::add(QStringLiteral("LoadFromDirectory"), LoadFromDirectory);

  // The frame starts the add wizards on threads of their own; the song form and the Explorer album list
  // call them on theirs.
  rt::Procedures::add(QStringLiteral("AddSingleArtist"), [](rt::Invocation how) { AddSingleArtist(how); });
  rt::Procedures::add(QStringLiteral("AddCompilation"), [](rt::Invocation how) { AddCompilation(how); });
  rt::Procedures::add(QStringLiteral("UpdateAddWizard"), [](rt::Invocation) { UpdateAddWizard(); });
  rt::Procedures::add(QStringLiteral("UpdateAddWizardNoArtist"), [](rt::Invocation) { UpdateAddWizardNoArtist(); });

  DiscServices& disc = discServices();
  disc.readDiscAndSongs = [] { return ReadCompactDisc(ReadAndWriteSongs, false) == 1; };
  disc.identifyDisc = [] { return ReadCompactDisc(IdentifyOnly, false) == 1; };
  disc.discId = [](qint32& playingTime) { return CDDBDiscID(PQUEUE(), playingTime); };
  disc.fetchEntry = FetchCDDBEntry;
}

}  // namespace tvp
