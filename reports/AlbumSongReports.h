#pragma once
// Songs under their albums: the songs of the album in hand (from the album list's Print), and every album in
// file-number order with its songs, narrowed by the query wizard.
namespace tvp {

struct ListReportMember;

const ListReportMember& AlbumSongsReport();
const ListReportMember& AlbumsWithSongsReport();

// The procedures "PrintAlbumSongs" and "PrintByFileNumber".
void PrintAlbumSongs();
void PrintByFileNumber();

}  // namespace tvp
