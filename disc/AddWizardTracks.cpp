/*
 * Runs the track list of an add wizard: it describes the list to PageLoadedBrowse and does the
 * work behind the buttons added to it. The constructor builds the list from definition(), whose
 * hooks lead back into this object. MoveTrack and EditAllSongs first read the wizard's tracks with
 * instanceTracks and then work from that copy. The record buffer AW() carries the selected row in
 * and a moved row out. ThreadInstance() must hold the wizard's number before the list is opened,
 * since both the list's range and the reads here depend on it.
 */
#include "disc/AddWizardTracks.h"

#include <vector>

#include "disc/ReadCompactDisc.h"
#include "foundation/CallerContext.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

namespace {

const QString kArtistFormat = QStringLiteral(
    "25R(2)|M~Track~C(0)@n3@101L(2)|M~Artist~@s50@111L(2)|M~Title~@s50@30L(2)|M~Time~@s8@");
const QString kTitleFormat = QStringLiteral("25R(2)|M~Track~C(0)@n3@166L(2)|M~Title~@s50@30L(2)|M~Time~@s8@");

// One entry of kMoves: the button's name, the text used as its caption, and the move that a press
// hands to MoveTrack.
struct MoveButton {
  const char* name;
  const char* tip;
  AddWizardTracks::Move move;
};
constexpr MoveButton kMoves[] = {{"MoveUp", "Move record up one", AddWizardTracks::UpOne},
                                 {"MoveTop", "Move record to the top", AddWizardTracks::ToTop},
                                 {"MoveDown", "Move record down one", AddWizardTracks::DownOne},
                                 {"MoveBottom", "Move record to the bottom", AddWizardTracks::ToBottom}};

// The rows of the instance on side 1 in track order; false when a read failed.
bool instanceTracks(std::vector<AddWizardRecord>& rows) {
  rows.clear();
  AddWizardRecord row;
  row.Instance = ThreadInstance();
  row.Side = 1;
  rt::Cursor c(AddWizard, AddWizardRecord::KeyInstance);
  c.set(row);
  for (;;) {
    // Running off the end of the table is the normal finish for the highest instance, so NoRecord
    // counts as success and any other error as a failed read.
    if (!c.next(row)) return rt::errorCode() == rt::err::NoRecord;
    // The cursor is given a start but no end, so the first row of another instance or side has to
    // stop the loop.
    if (row.Instance != ThreadInstance() || row.Side != 1) return true;
    rows.push_back(row);
  }
}

// A move's write failed: nothing of the move is kept.
bool swapFailed(rt::WriteTransaction& write, const AddWizardRecord& row, const QString& section) {
  // The text is taken before the rollback, so that the rollback cannot replace the error to be
  // shown.
  const QString error = rt::errorMessage();
  write.rollback();
  const QChar cr = QLatin1Char('\n');
  rt::messageBox(QStringLiteral("Error!"),
                 QStringLiteral("Record swap error: ") + cr + error + cr + QStringLiteral("AddWizard, AW:KeyInstance") + cr +
                     QStringLiteral("Key Field AW:Instance = ") + QString::number(row.Instance) + cr +
                     QStringLiteral("Key Field AW:Side = ") + QString::number(row.Side) + cr +
                     QStringLiteral("Key Field AW:Track = ") + QString::number(row.Track) + cr +
                     QStringLiteral("Section = \"") + section + QStringLiteral("\"") + cr);
  return false;
}

}  // namespace

AddWizardTracks::AddWizardTracks(AddWizardKind kind, QObject* parent) : QObject(parent), kind_(kind) {
  // The list is created in the body, once kind_ and names_ exist: definition() reads the one and
  // stores the address of the other.
  list_ = new PageLoadedBrowse(definition(), 0, QStringLiteral(".\\POSITION.INI"), this);
}

AddWizardTracks::~AddWizardTracks() = default;

QString AddWizardTracks::trackForm() const {
  return kind_ == AddWizardKind::Compilation ? QStringLiteral("UpdateAddWizard") : QStringLiteral("UpdateAddWizardNoArtist");
}

// Describes the list for the wizard's kind. The hooks capture this object and d.names points into
// it, so the list must not be used after it is gone.
BrowseDefinition AddWizardTracks::definition() {
  const bool compilation = kind_ == AddWizardKind::Compilation;
  BrowseDefinition d;
  d.procedure = compilation ? QStringLiteral("AddCompilation") : QStringLiteral("AddSingleArtist");
  d.main = &AddWizard;
  d.format = compilation ? kArtistFormat : kTitleFormat;
  // The fields follow the columns of the format: Track, Artist, Title and time for a compilation,
  // the same without Artist otherwise. AW:Instance and AW:Side come after the last column and are
  // not displayed.
  d.fields = {{QStringLiteral("AW:Track")}};
  if (compilation) d.fields.push_back({QStringLiteral("AW:Artist")});
  d.fields.insert(d.fields.end(), {{QStringLiteral("AW:Title")},
                                   {QStringLiteral("FormattedTime"), [] {
                                      // The time is formatted into the shared FormattedTime()
                                      // text, so it is set from the row in the buffer immediately
                                      // before being read.
                                      SetFormattedTime(AW().Time, false);
                                      return rt::Value(FormattedTime());
                                    }},
                                   {QStringLiteral("AW:Instance")},
                                   {QStringLiteral("AW:Side")}});
  // Each wizard lists only its own tracks: those of the instance it holds (not the row that holds it).
  BrowseSort byTrack;
  byTrack.key = QStringLiteral("AW:KeyInstance");
  byTrack.rangeField = QStringLiteral("AW:Instance");
  byTrack.rangeSource = QStringLiteral("AW:Instance");
  byTrack.rangeVariable = QStringLiteral("ThreadInstance");
  // The range on AW:Instance alone would also take in the row on side 0, so the filter leaves that
  // one out.
  byTrack.rangeFilter = QStringLiteral("(AW:Instance=ThreadInstance) AND (AW:Side<>0)");
  byTrack.primeRange = [] { AW().Instance = ThreadInstance(); };
  d.sorts = {byTrack};
  d.formHook = [this] { CallTrackForm(); };
  d.insertCaption = QStringLiteral("&Add");
  d.names = &names_;
  for (const MoveButton& m : kMoves) {
    BrowseButton b;
    b.name = QString::fromLatin1(m.name);
    b.caption = QString::fromLatin1(m.tip);
    // The move is copied into the closure because m refers to the loop's current entry.
    b.press = [this, move = m.move] { MoveTrack(move); };
    d.buttons.push_back(b);
  }
  BrowseButton read;
  read.name = QStringLiteral("ReadCD");
  read.caption = QStringLiteral("&Read Compact Disc Information");
  read.press = [this] { ReadCompactDiscInformation(); };
  BrowseButton editAll;
  editAll.name = QStringLiteral("EditAll");
  editAll.caption = QStringLiteral("Edit All Son&gs");
  editAll.press = [this] { EditAllSongs(); };
  d.buttons.insert(d.buttons.end(), {read, editAll});
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete")};
  return d;
}

QString AddWizardTracks::caption(const QString& name) const { return list_->caption(name); }

// A completed add asks for the next track at once, once the list shows the one just added.
void AddWizardTracks::CallTrackForm() {
  // The request is kept before the form runs, so the test below does not depend on what the form
  // leaves in RequestCode().
  const int request = rt::RequestCode();
  rt::Procedures::call(trackForm());
  // The press is queued, so this call returns before the form opens again and a long run of added
  // tracks does not nest. A form closed without completing ends the run.
  if (request == rt::RequestInsert && rt::ResponseCode() == rt::ResponseCompleted)
    QMetaObject::invokeMethod(this, [this] { list_->press(PageLoadedBrowse::ButtonInsert); }, Qt::QueuedConnection);
}

// The tracks are taken before the first is edited; each is read again, with change detection, just before
// its form opens.
void AddWizardTracks::EditAllSongs() {
  std::vector<AddWizardRecord> rows;
  if (!instanceTracks(rows))
    rt::messageBox(QStringLiteral("Unexpected Error"), rt::errorMessage() + QLatin1Char('\n') + AddWizard.physicalName());
  bool walked = true;
  for (const AddWizardRecord& row : rows) {
    AddWizardRecord& aw = AW();
    aw = row;
    // Change detection is switched on ahead of the read it is meant for.
    AddWizard.watch();
    // A track that can no longer be read is passed over and the walk goes on.
    if (!AddWizard.get(aw, AddWizardRecord::KeyInstance)) continue;
    rt::RequestCode() = rt::RequestChange;
    rt::Procedures::call(trackForm());
    // Any result but OK stops the walk, and the closing message is then left out.
    if (SongFormResult() != QLatin1String("OK")) {
      walked = false;
      break;
    }
  }
  if (walked) rt::messageBox(QStringLiteral("Information"), QStringLiteral("End of songs on this album."));
  rt::ResponseCode() = rt::ResponseCancelled;
  list_->forceRefresh();
}

void AddWizardTracks::ReadCompactDiscInformation() {
  if (ReadCompactDisc(ReadAndWriteSongs, true) == 1) list_->forceRefresh();
}

// The moved track first goes to a spare number above the last, so that no two rows ever share a track;
// every other track of the chain then takes the number the one before it freed. The writes of one move
// are kept together or not at all.
void AddWizardTracks::MoveTrack(Move move) {
  if (list_->rows().empty()) return;
  // The selected row is known by its track number and looked up again among the rows read inside
  // the transaction, so its place on the list's page does not matter.
  const qint64 selected = AW().Track;
  rt::WriteTransaction write({&AddWizard});
  if (!write.begun()) {
    RISaveError();
    StandardWarning(Warning::TransactionFramingError, Operation::Update, AddWizard.label());
    return;
  }
  std::vector<AddWizardRecord> rows;
  if (!instanceTracks(rows)) {
    swapFailed(write, AW(), QStringLiteral("Test Range"));
    return;
  }
  size_t at = 0;
  while (at < rows.size() && rows[at].Track != selected) ++at;
  const bool backward = move == UpOne || move == ToTop;
  const bool oneStep = move == UpOne || move == DownOne;
  // False when the selected track is no longer there, or has nothing beyond it in the direction of
  // the move, such as the first track going up.
  const bool neighbour = at < rows.size() && (backward ? at > 0 : at + 1 < rows.size());
  if (!neighbour) return;
  AddWizardRecord& moving = rows[at];
  qint64 freed = moving.Track;
  // When the moved track is itself the last, the spare number is its own plus one.
  moving.Track = rows.back().Track + 1;
  if (!AddWizard.put(moving)) {
    swapFailed(write, moving, QStringLiteral("Put Swap Out"));
    return;
  }
  // Numbers are passed along and not recounted, so gaps stay. With tracks 2, 5 and 9, moving 9 to
  // the top puts it at 10, then 5 becomes 9, 2 becomes 5, and the moved track ends at 2. Moving it
  // up one stops after 5 became 9, and it ends at 5.
  for (size_t j = at; backward ? j > 0 : j + 1 < rows.size();) {
    j = backward ? j - 1 : j + 1;
    const qint64 next = rows[j].Track;
    rows[j].Track = freed;
    if (!AddWizard.put(rows[j])) {
      swapFailed(write, rows[j], QStringLiteral("Put Swap"));
      return;
    }
    freed = next;
    if (oneStep) break;
  }
  moving.Track = freed;
  if (!AddWizard.put(moving)) {
    swapFailed(write, moving, QStringLiteral("Final Put"));
    return;
  }
  if (!write.commit()) {
    swapFailed(write, moving, QStringLiteral("Final Put"));
    return;
  }
  // The buffer gets the moved row under its new number before the list reloads.
  AW() = moving;
  list_->forceRefresh();
}

}  // namespace tvp
