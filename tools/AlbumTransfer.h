#pragma once
// Copying the albums of a file-number range (AlbumRange.h), each with its songs and memos, between the
// catalogue and a second catalogue: another directory holding "tvpalbum.tps" and "tvpdata.tps", opened as
// the tables ImportAlbums and ImportSongs. The export copies from the catalogue into the second one, the
// import the other way. Every album copied gets the next album identifier of the target, every song the
// next song identifier and its album's new identifier.
//
//   tvp::SetImportAlbumsName(tvp::SecondCatalogueFile(dir, "tvpalbum.tps"));
//   tvp::SetImportSongsName(tvp::SecondCatalogueFile(dir, "tvpdata.tps"));
//   tvp::RunAlbumExport();      // progress window; ResponseCode 1 done, 2 cancelled or nothing in range
//
// An album goes into the target with all its songs or not at all; the albums of one slice of the progress
// window go in as one transaction. An album the target refuses as a duplicate is passed over and the run
// goes on: the import tells of them once its window has closed, the albums refused alike in one message;
// the export says nothing. Any other failed write ends the run, saying which album was not copied and how
// many were.
// The export creates a missing second catalogue; the import needs one. Neither works on the catalogue's
// own files, nor on a second catalogue another window has open.
#include <QLineEdit>
#include <memory>

#include "runtime/ui/Window.h"
#include "tools/AlbumRange.h"
#include "tools/ProgressProcess.h"

namespace tvp {

enum class TransferDirection { Export, Import };

// A file of the second catalogue in a directory, with a separator put between them when the directory
// lacks one.
QString SecondCatalogueFile(const QString& directory, const QString& file);

// The transfer not yet run; null (after a message saying why) when the second catalogue cannot be used.
std::unique_ptr<ProgressProcess> AlbumTransfer(TransferDirection direction);

void RunAlbumExport(rt::Invocation how = rt::Invocation::Called);
void RunAlbumImport(rt::Invocation how = rt::Invocation::Called);

// "Export Albums and Related Songs" / "Import Albums and Related Songs": the directory, the range, OK
// (names the second catalogue's files, runs the transfer, then closes) and Cancel.
class AlbumsSelectionWindow : public rt::Window {
  Q_OBJECT

 public:
  explicit AlbumsSelectionWindow(TransferDirection direction);

  QLineEdit* path() const { return path_; }
  void Run();

 private:
  TransferDirection direction_;
  QLineEdit* path_;
  AlbumRangeEntries range_;
};

void ExportAlbumsSelection(rt::Invocation how = rt::Invocation::Called);
void ImportAlbumsSelection(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
