#pragma once
// The song lists of one chosen category, by beats per minute, by the user-defined key and by chart number:
// each standard report (two lines per song) and its brief twin (one line per song).
#include <QString>

namespace tvp {

struct ListReportMember;

const ListReportMember& SongsByCategoryReport();
const ListReportMember& BriefSongsByCategoryReport();
const ListReportMember& SongsByBPMReport();
const ListReportMember& BriefSongsByBPMReport();
const ListReportMember& SongsByUDKReport();
const ListReportMember& BriefSongsByUDKReport();
const ListReportMember& SongsByChartNumberReport();
const ListReportMember& BriefSongsByChartNumberReport();

// What the criteria window of the user-defined-key report asks for: the key's caption in lower case, made
// plural ("customs").
QString UDKNoun();

// The procedures "PrintByCategory", "BriefByCategory", "PrintTUN:SongsByBPM", "BriefTUN:SongsByBPM",
// "PrintTUN:SongsByUDK", "BriefTUN:SongsByUDK", "PrintTUN:SongsByChartNumber", "BriefTUN:SongsByChartNumber".
void PrintByCategory();
void BriefByCategory();
void PrintSongsByBPM();
void BriefSongsByBPM();
void PrintSongsByUDK();
void BriefSongsByUDK();
void PrintSongsByChartNumber();
void BriefSongsByChartNumber();

}  // namespace tvp
