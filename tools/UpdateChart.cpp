/*
 * Copies the present place of each entry of a playlist into that entry's notes, once the user has
 * agreed. The progress job calls fetch to read the next entry and work to change it, and both use
 * the shared PLA buffer, so work depends on the record fetch has just left there. Writes gather in
 * a batch that is settled after each full tick, at the end and after an error; a failure sets a
 * flag that makes the next fetch end the run.
 */
#include "tools/UpdateChart.h"

#include <memory>

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/ReadAhead.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"
#include "tools/PlaylistEntries.h"

namespace tvp {
namespace {

constexpr int kEntriesPerTick = 25;
// Each entry counts two percent.
constexpr int kEntriesForFull = 50;

class ChartUpdate {
 public:
  int run() {
    const TableUse tables{&PlaylistDetails, &PlaylistMaster};
    const rt::ReadAhead scan({&PlaylistDetails});
    // Kept apart from the PLD buffer, so that the end test in fetch does not depend on what that
    // buffer holds later.
    playlist_ = PLD().PlaylistID;
    PlaylistDetailsRecord& entry = PLA();
    entry.clear();
    entry.PlaylistID = playlist_;
    cursor_ = std::make_unique<rt::Cursor>(PlaylistDetails, PlaylistDetailsRecord::KeyPlaylistID);
    cursor_->set(entry);
    rt::ProgressWindow progress(QStringLiteral("UpdateChart"), QStringLiteral("Processing Records"),
                                QStringLiteral("Updating Chart"));
    progress.setCompletedText(QStringLiteral("Process Completed"));
    progress.job().setup(kEntriesForFull, kEntriesPerTick, [this] { return fetch(); }, [this] { work(); });
    const int response = progress.run(rt::Invocation::Called);
    // A cancelled run may leave writes of an unfinished tick, which are settled here.
    batch_.settle();
    // The cursor is a member and would outlast the table use above, which ends with this function.
    cursor_.reset();
    return response;
  }

 private:
  bool fetch() {
    if (stopped_) return false;
    PlaylistDetailsRecord& entry = PLA();
    const bool read = cursor_->next(entry);
    // Worked out before settle, whose own store calls could change the error code. Running out of
    // records is the normal end, as is the first entry of another playlist.
    const bool failed = !read && rt::errorCode() != rt::err::NoRecord;
    if (read && entry.PlaylistID == playlist_) return true;
    settle();
    if (failed) StandardWarning(Warning::RecordRetrievalError, PlaylistDetails.label());
    return false;
  }

  // The writes of a tick are stored together before the window lets anything else happen.
  void settle() {
    inTick_ = 0;
    if (!batch_.settle()) {
      StandardWarning(Warning::ProcessError, Operation::Put, QStringLiteral("Process:View"));
      stopped_ = true;
    }
  }

  // A write that fails ends the run; the entries written so far keep their new notes.
  void work() {
    PlaylistDetailsRecord& entry = PLA();
    entry.PlaylistNotes = WithLastWeekMarker(entry.PlaylistNotes.text(), entry.PlaylistSeq);
    batch_.record();
    if (!PlaylistDetails.put(entry)) {
      settle();
      StandardWarning(Warning::ProcessError, Operation::Put, QStringLiteral("Process:View"));
      stopped_ = true;
      return;
    }
    // With 60 entries this settles after 25 and 50, and fetch settles the last 10.
    if (++inTick_ == kEntriesPerTick) settle();
  }

  qint32 playlist_ = 0;
  std::unique_ptr<rt::Cursor> cursor_;
  rt::WriteBatch batch_{{&PlaylistDetails}};
  int inTick_ = 0;
  bool stopped_ = false;
};

}  // namespace

int UpdateChart() {
  rt::ResponseCode() = rt::ResponseCancelled;
  if (rt::messageBox(QStringLiteral("Warning"),
                     QStringLiteral("This will copy the current chart standings into the notes field to be used as "
                                    "\"last week's chart positions\"."),
                     rt::Icon::Exclamation, rt::ButtonOk | rt::ButtonCancel, rt::ButtonOk) != rt::ButtonOk)
    return rt::ResponseCancelled;
  rt::ResponseCode() = ChartUpdate().run();
  return rt::ResponseCode();
}

}  // namespace tvp
