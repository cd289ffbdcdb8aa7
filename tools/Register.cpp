/*
 * Makes the tools known to the runtime under their names and tells it which names two of the forms
 * and the two export definitions use. Other code starts a tool by its string: the entry list of
 * the playlist window, for one, calls "UpdatePlaylistDetails" through rt::Procedures::call. A
 * string changed here must therefore be changed at its callers too.
 */
#include "tools/Register.h"

#include "runtime/store/NameUses.h"
#include "runtime/ui/Procedure.h"
#include "tools/AlbumLinking.h"
#include "tools/AlbumTransfer.h"
#include "tools/AssignImportFields.h"
#include "tools/BrowsePlayLists.h"
#include "tools/DeleteAlbums.h"
#include "tools/DeleteWAVMP3Files.h"
#include "tools/ExportFields.h"
#include "tools/FileManager.h"
#include "tools/GeneratePlaylist.h"
#include "tools/Housekeeping.h"
#include "tools/PutSongsOnClipboard.h"
#include "tools/UpdatePlaylist.h"
#include "tools/UpdatePlaylistDetails.h"

namespace tvp {

void registerToolsProcedures() {
  rt::Procedures::add(QStringLiteral("FixSongSides"), FixSongSides);
  rt::Procedures::add(QStringLiteral("ConvertAlbumDates"), ConvertAlbumDates);
  rt::Procedures::add(QStringLiteral("ConvertSongDates"), ConvertSongDates);
  rt::Procedures::add(QStringLiteral("FixSongFileNumbers"), FixSongFileNumbers);
  rt::Procedures::add(QStringLiteral("FixAlbumFileNumbers"), FixAlbumFileNumbers);
  rt::Procedures::add(QStringLiteral("CalculateAlbumTimes"), CalculateAlbumTimes);
  rt::Procedures::add(QStringLiteral("CreateAlbumsFromSongs"), CreateAlbumsFromSongs);
  rt::Procedures::add(QStringLiteral("TestLinkIntegrity"), TestLinkIntegrity);
  rt::Procedures::add(QStringLiteral("FileManager"), FileManager);
  rt::Procedures::add(QStringLiteral("ChooseSongExportFields"), ChooseSongExportFields);
  rt::Procedures::add(QStringLiteral("ChooseAlbumExportFields"), ChooseAlbumExportFields);
  rt::Procedures::add(QStringLiteral("AssignImportFields"), AssignImportFields);
  // A tool that takes no rt::Invocation is wrapped in a lambda that drops the argument, as is done
  // for three of the playlist tools below.
  rt::Procedures::add(QStringLiteral("UndoUnfinishedImport"), [](rt::Invocation) { UndoUnfinishedImport(); });
  rt::Procedures::add(QStringLiteral("PutSongsOnClipboard"), PutSongsOnClipboard);
  rt::Procedures::add(QStringLiteral("DeleteWAVMP3Files"), DeleteWAVMP3Files);
  rt::Procedures::add(QStringLiteral("DeleteAlbumsSelection"), DeleteAlbumsSelection);
  rt::Procedures::add(QStringLiteral("DeleteAlbumsProcess"), DeleteAlbumsProcess);
  rt::Procedures::add(QStringLiteral("ExportAlbumsSelection"), ExportAlbumsSelection);
  rt::Procedures::add(QStringLiteral("ImportAlbumsSelection"), ImportAlbumsSelection);
  rt::Procedures::add(QStringLiteral("RunAlbumExport"), RunAlbumExport);
  rt::Procedures::add(QStringLiteral("RunAlbumImport"), RunAlbumImport);
  // There is no plain function to register here, so the lambda opens the window itself and passes
  // the caller's Invocation on.
  rt::Procedures::add(QStringLiteral("BrowsePlayLists"), [](rt::Invocation how) { rt::openWindow<BrowsePlayListsWindow>(how); });
  rt::Procedures::add(QStringLiteral("UpdatePlaylist"), [](rt::Invocation) { UpdatePlaylist(); });
  rt::Procedures::add(QStringLiteral("UpdatePlaylistDetails"), [](rt::Invocation) { UpdatePlaylistDetails(); });
  rt::Procedures::add(QStringLiteral("GeneratePlaylist"), [](rt::Invocation) { GeneratePlaylist(); });

  // The definition is built when the lambda runs, not at registration.
  rt::NameUses::add(QStringLiteral("UpdatePlaylist"), [] { return NamesOf(UpdatePlaylistDefinition()); });
  rt::NameUses::add(QStringLiteral("UpdatePlaylistDetails"), [] { return NamesOf(UpdatePlaylistDetailsDefinition()); });
  // The lambda keeps only the pointer, so the definitions that SongExport and AlbumExport refer to
  // must live as long as the registration. Each is entered under its own procedure name.
  for (const ExportDefinition* d : {&SongExport(), &AlbumExport()})
    rt::NameUses::add(d->procedure, [d] {
      // The list is made anew from the definition's fields at each call.
      rt::NameUseList names;
      for (const ExportField& f : d->fields) names.push_back({rt::NameUse::Kind::Field, f.name});
      return names;
    });
}

}  // namespace tvp
