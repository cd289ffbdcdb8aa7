#pragma once
// The song lists narrowed by the query wizard: the DJ log (by media, with each song's category, notes and
// year) and the two small-type paper savers by title and by artist.
namespace tvp {

struct ListReportMember;

const ListReportMember& DJLogReport();
const ListReportMember& SmallSongsByTitleReport();
const ListReportMember& SmallSongsByArtistReport();

// The procedures "PrintDJLog", "PrintSmallSongsByTitle" and "PrintSmallSongsByArtist".
void PrintDJLog();
void PrintSmallSongsByTitle();
void PrintSmallSongsByArtist();

}  // namespace tvp
