#pragma once
// The song lists by artist, album, title and media: each standard report (two lines per song, with category,
// file number, release date, track and chart number) and its brief twin (one line per song).
namespace tvp {

struct ListReportMember;

const ListReportMember& SongsByArtistReport();
const ListReportMember& BriefSongsByArtistReport();
const ListReportMember& SongsByAlbumReport();
const ListReportMember& BriefSongsByAlbumReport();
const ListReportMember& SongsByTitleReport();
const ListReportMember& BriefSongsByTitleReport();
const ListReportMember& SongsByMediaReport();
const ListReportMember& BriefSongsByMediaReport();

// The procedures "PrintTUN:SongsBy..." and "BriefTUN:SongsBy...".
void PrintSongsByArtist();
void BriefSongsByArtist();
void PrintSongsByAlbum();
void BriefSongsByAlbum();
void PrintSongsByTitle();
void BriefSongsByTitle();
void PrintSongsByMedia();
void BriefSongsByMedia();

}  // namespace tvp
