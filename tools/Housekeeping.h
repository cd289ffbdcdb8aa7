#pragma once
// The housekeeping jobs: each applies one rule to every record of one table as a progress process.
//
//   tvp::FixSongSides();                               // called: returns when its window has closed
//   tvp::CalculateAlbumTimes(rt::Invocation::Started); // the frame's command: its own logical thread
//
// Rules: a song on side 0 goes to side 1; a release date held as a day number (above 3000) becomes its
// year; a file number of one to five digits (blanks around them allowed) becomes six digits with leading
// zeros; an album without a total time gets the sum of its songs' stored times when that is not 0.
#include <memory>

#include "runtime/ui/Procedure.h"
#include "tools/ProgressProcess.h"

namespace tvp {

void FixSongSides(rt::Invocation how = rt::Invocation::Called);
void ConvertAlbumDates(rt::Invocation how = rt::Invocation::Called);
void ConvertSongDates(rt::Invocation how = rt::Invocation::Called);
// Runs FixAlbumFileNumbers when it has ended, however it ended.
void FixSongFileNumbers(rt::Invocation how = rt::Invocation::Called);
void FixAlbumFileNumbers(rt::Invocation how = rt::Invocation::Called);
void CalculateAlbumTimes(rt::Invocation how = rt::Invocation::Called);

// The jobs as processes not yet run, for ProgressProcess::run or for driving tick by tick.
std::unique_ptr<ProgressProcess> SongSidesProcess();
std::unique_ptr<ProgressProcess> AlbumDatesProcess();
std::unique_ptr<ProgressProcess> SongDatesProcess();
std::unique_ptr<ProgressProcess> SongFileNumbersProcess();
std::unique_ptr<ProgressProcess> AlbumFileNumbersProcess();
std::unique_ptr<ProgressProcess> AlbumTimesProcess();

}  // namespace tvp
