#pragma once
// The two prints of the playlist in this thread's PLD buffer, each after the preview question, in a progress
// window the user can cancel, ending in the preview or on the printer as every report does:
// - ChartReport: this week's place, last week's (from the entry's notes) and the movement mark of every
//   entry; once the run has ended the entries printed are stored under the places 1..m they printed
//   under, all together or not at all.
// - PlaylistReport: every entry with its song's details, and the total time of the songs printed.
// Each answers ResponseCode 1 when the pages were previewed and printed or sent to the printer, else 2.
namespace tvp {

int ChartReport();
int PlaylistReport();

}  // namespace tvp
