#pragma once
// The album lists by category, file number, album and artist: each standard report (two lines per album,
// with its release date and sound file) and its brief twin (one line per album).
namespace tvp {

struct ListReportMember;

const ListReportMember& AlbumsByCategoryReport();
const ListReportMember& BriefAlbumsByCategoryReport();
const ListReportMember& AlbumsByFileNumberReport();
const ListReportMember& BriefAlbumsByFileNumberReport();
const ListReportMember& AlbumsByAlbumReport();
const ListReportMember& BriefAlbumsByAlbumReport();
const ListReportMember& AlbumsByArtistReport();
const ListReportMember& BriefAlbumsByArtistReport();

// The procedures of the same names.
void PrintAlbumsByCategory();
void BriefAlbumsByCategory();
void PrintAlbumsByFileNumber();
void BriefAlbumsByFileNumber();
void PrintAlbumsByAlbum();
void BriefAlbumsByAlbum();
void PrintAlbumsByArtist();
void BriefAlbumsByArtist();

}  // namespace tvp
