#pragma once
// The reports whose columns the user lays out in the report wizard: songs, albums, and the entries of one
// playlist. Each shows the wizard first and ends at once when it is cancelled; songs and albums then offer
// the query wizard, the playlist asks whether to preview. While it prints, the playlist report numbers the
// playlist's entries 1 to n in the order it lists them and marks each with last week's chart position
// (from "LW:" in its notes) and the direction it moved.
//
// Each leaves its status in ResponseCode: 1 when the pages were previewed and printed or sent to the
// printer, 2 otherwise.
#include <QString>

#include "runtime/store/NameUses.h"

namespace tvp {

void PrintWizardSongs();
void PrintWizardAlbums();
// The playlist in this logical thread's PlaylistMaster buffer.
void PrintWizardPlaylist();

// Last week's position as an entry's notes give it: the two characters after the first "LW:" that starts
// at the 1st, 4th, 7th, ... character; "--" when there is none.
QString PlaylistLastWeek(const QString& notes);
// How an entry moved to position n from last week's w: "*" up by more than ten places, "^" up, "=" the
// same place, blank otherwise (down, or new).
QString PlaylistDirection(int n, const QString& lastWeek);

// The columns the three reports offer, each an expression over the catalogue and the report's own values.
rt::NameUseList WizardReportNames();

}  // namespace tvp
