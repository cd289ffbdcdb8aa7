#pragma once
// The fields the query-driven reports offer the query wizard, as the field-list text it reads: the song's
// thirty fields, the DJ log's category ahead of them, and the albums-with-songs list's fifteen album fields
// ahead of them.
#include <QString>

namespace tvp {

QString SongReportQueryFields();
QString DJLogQueryFields();
QString AlbumsWithSongsQueryFields();

}  // namespace tvp
