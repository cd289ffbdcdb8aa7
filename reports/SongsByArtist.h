#pragma once
// The songs by artist: the standard report (two lines per song, with category, file number, release date,
// track and chart number) and its brief twin (one line per song).
namespace tvp {

struct ListReportMember;

const ListReportMember& SongsByArtistReport();
const ListReportMember& BriefSongsByArtistReport();

// The procedures "PrintTUN:SongsByArtist" and "BriefTUN:SongsByArtist".
void PrintSongsByArtist();
void BriefSongsByArtist();

}  // namespace tvp
