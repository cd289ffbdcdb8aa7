#pragma once
// The jobs that join songs to albums through TUN:AlbumID, as progress processes.
//
// CreateAlbumsFromSongs asks first, then reads the songs in identifier order: a song whose album is
// missing loses its album identifier; a song without one joins the album of its title and artist, or,
// following a song of the same title, that song's album re-artisted to "Various" (or the "Various"
// album of the title, also where it is there already), or else a new album made from the song. A song
// whose album cannot be written stays without one, and the end of the run says how many did.
// TestLinkIntegrity reads the songs in album-title order and joins each song without album to the album
// of its title and artist (or the "Various" one) when it exists; a song without identifier gets the next
// free one.
#include <memory>

#include "runtime/ui/Procedure.h"
#include "tools/ProgressProcess.h"

namespace tvp {

void CreateAlbumsFromSongs(rt::Invocation how = rt::Invocation::Called);
void TestLinkIntegrity(rt::Invocation how = rt::Invocation::Called);

// The jobs as processes not yet run (CreateAlbumsFromSongs without its question).
std::unique_ptr<ProgressProcess> AlbumsFromSongsProcess();
std::unique_ptr<ProgressProcess> LinkIntegrityProcess();

}  // namespace tvp
