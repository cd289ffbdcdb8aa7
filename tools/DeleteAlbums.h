#pragma once
// Deleting every album whose file number lies in the range (AlbumRange.h) together with its songs.
//
//   tvp::StartingFileNumber() = "000100";  tvp::EndingFileNumber() = "000199";
//   tvp::DeleteAlbumsProcess();            // progress window; returns when it has closed
//
// Each album goes with its songs in one transaction through the referential-integrity delete, so an album
// is never left half deleted, and an album whose songs a playlist still names is kept whole (the warning
// names the playlist table); the albums kept are listed when the run ends.
#include <memory>

#include "runtime/ui/Window.h"
#include "tools/AlbumRange.h"
#include "tools/ProgressProcess.h"

namespace tvp {

std::unique_ptr<ProgressProcess> AlbumRangeDeletion();
void DeleteAlbumsProcess(rt::Invocation how = rt::Invocation::Called);

// The window "Delete Albums and Related Songs": the range, OK (runs the deletion, then closes) and Cancel.
class DeleteAlbumsSelectionWindow : public rt::Window {
  Q_OBJECT

 public:
  DeleteAlbumsSelectionWindow();
  const AlbumRangeEntries& range() const { return range_; }

 private:
  AlbumRangeEntries range_;
};

void DeleteAlbumsSelection(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
