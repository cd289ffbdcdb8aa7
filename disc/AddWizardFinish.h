#pragma once
// The add wizards' OK: what the wizard holds becomes catalogue data. The form record (this thread's song
// buffer) gives the album's and every song's fields; the scratch rows of the wizard's instance
// (ThreadInstance), in track order, give one song each, and are removed as their songs are written.
// With AutoAddToAlbums on a new album is written as well (the album buffer's CD identity with it, unless
// another album holds it; " (Copy)" after a title that artist already has); with it off the songs join the
// album of that artist and title, if there is one. A compilation's album artist is "Various" and each of
// its songs keeps its track's artist.
//
// The album, the songs and the removal of the rows are one transaction: when a write fails nothing of it
// is stored, the rows stay, the user is told, and the result is false. Afterwards the song buffer holds
// the form record again (as stored, when it is) and the album buffer the album written or found.
//
//   tvp::ThreadInstance() = instance;     // the wizard's
//   if (tvp::FinishAddWizard(tvp::AddWizardKind::Compilation)) ... the wizard closes
#include <QString>
#include <QtGlobal>

namespace tvp {

enum class AddWizardKind { SingleArtist, Compilation };

bool FinishAddWizard(AddWizardKind kind);

// The songs' AdditionalInformation1 for a track time: minutes and seconds ("03:25").
QString TrackTimeNote(qint32 time);

}  // namespace tvp
