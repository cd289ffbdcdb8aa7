/*
 * Edits one playlist in a window that holds both its record and its ordered entries. PlaylistForm
 * takes care of the record and the total time, PlaylistEntryList of the entries and their places,
 * and the window joins the two. They meet in shared buffers: PLD holds the playlist, whose number
 * limits the list, and PLA the entry being worked on. Adding, changing and deleting run through
 * CallEntry, the arrow buttons through Move and dragged songs through Drop; each then emits
 * entriesChanged, at which the window counts the time again and redraws.
 */
#include "tools/UpdatePlaylist.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

#include "foundation/BrowseWindow.h"
#include "foundation/RecordFormWindow.h"
#include "catalogue/SongFields.h"
#include "foundation/ReferentialIntegrity.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "tools/UpdateChart.h"

namespace tvp {

namespace {

// The index of the place among a row's values: PLA:PlaylistSeq must stay first in the fields of
// PlaylistEntryList::definition.
constexpr size_t kPlaceValue = 0;
const QString kEntriesFormat = QStringLiteral(
    "23R(2)|M~Seq~C(0)@n_5@80L(2)|M~Artist~L(0)@s50@80L(2)|M~Title~L(0)@s50@35R(2)|M~Time~@t4@80L(2)|M~Notes~@s50@");

}  // namespace

// Built anew at each call, for the form below and for the name list in tools/Register.cpp. The
// control names must agree with those the window's build gives its fields.
FormDefinition UpdatePlaylistDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdatePlaylist");
  d.table = &PlaylistMaster;
  d.insertCaption = QStringLiteral("Adding a Playlist Record");
  d.changeCaption = QStringLiteral("Changing a Playlist Record");
  d.identifierKey = QStringLiteral("PLD:KeyPlaylistID");
  d.uniqueKeys = {{QStringLiteral("PLD:KeyPlaylistID"), {}}, {QStringLiteral("PLD:KeyPlaylistDescription"), QStringLiteral("Playlists")}};
  d.recallKey = rt::key::CtrlBackquote;
  d.controls = {{QStringLiteral("PLD:PlaylistDescription"), QStringLiteral("PLD:PlaylistDescription"), QStringLiteral("@S20"), {}},
                {QStringLiteral("PLD:Notes"), QStringLiteral("PLD:Notes"), QStringLiteral("@s1000"), {}},
                {QStringLiteral("PLD:LastEditDate"), QStringLiteral("PLD:LastEditDate"), QStringLiteral("@d17"), {}}};
  return d;
}

// ------------------------------------------------------------------------------------------ the form

PlaylistForm::PlaylistForm(int request, QObject* parent)
    : RecordForm(UpdatePlaylistDefinition(), request, parent), tables_({&Tunavist, &PlaylistDetails}) {}

// The total is a stored figure that does not follow the entries by itself, so this has to run
// after they change and before the window shows it.
void PlaylistForm::countTime() { total_ = PlaylistTime(PLD().PlaylistID); }

// The date goes into the buffer before the save, so it is stored together with the user's changes.
bool PlaylistForm::beforeSave() {
  PLD().LastEditDate = rt::today();
  return true;
}

// The entries the new playlist got before it was given up would otherwise turn up in the next new playlist,
// which takes the same number.
bool PlaylistForm::removeCancelled(rt::Record& added) {
  // The delete takes no argument and works on the PLD buffer, so the record given up has to be put
  // there first.
  PLD().assign(added);
  return RIDeletePlaylistMaster() == RIDone;
}

// ------------------------------------------------------------------------------------------ the entries

PlaylistEntryList::PlaylistEntryList(QObject* parent) : QObject(parent) {
  // The definition is made before list_ is set. It may hand out lambdas that use the list later,
  // but must not touch the list itself.
  list_ = new PageLoadedBrowse(definition(), 0, QStringLiteral(".\\POSITION.INI"), this);
}

BrowseDefinition PlaylistEntryList::definition() {
  BrowseDefinition d;
  d.procedure = QStringLiteral("UpdatePlaylist");
  d.main = &PlaylistDetails;
  // An entry holds the number of its song; artist, title and time are read from the song record
  // through this join.
  d.joins = {{&Tunavist, QStringLiteral("TUN:KeyID"), {QStringLiteral("PLA:ID")}}};
  d.format = kEntriesFormat;
  // The first five fields fill the five columns of kEntriesFormat in this order. The playlist and
  // song numbers at the end have no column.
  d.fields = {{QStringLiteral("PLA:PlaylistSeq")}, {QStringLiteral("TUN:Artist")},      {QStringLiteral("TUN:Title")},
              {QStringLiteral("TUN:Time")},        {QStringLiteral("PLA:PlaylistNotes")}, {QStringLiteral("PLA:PlaylistID")},
              {QStringLiteral("TUN:ID")}};
  BrowseSort byPlace;
  byPlace.key = QStringLiteral("PLA:KeyPlaylistID");
  byPlace.rangeField = QStringLiteral("PLA:PlaylistID");
  byPlace.rangeSource = QStringLiteral("PLD:PlaylistID");
  byPlace.rangeVariable = QStringLiteral("BRW1::Sort1:Reset:PLD:PlaylistID");
  // Built from the variable's name, so it must come after the line that sets it.
  byPlace.rangeFilter = QStringLiteral("PLA:PlaylistID = ") + byPlace.rangeVariable;
  byPlace.locator = LocatorKind::Step;
  byPlace.locatorField = QStringLiteral("PLA:PlaylistSeq");
  byPlace.thumbField = QStringLiteral("PLA:PlaylistSeq");
  d.sorts = {byPlace};
  d.formHook = [this] { CallEntry(); };
  d.insertCaption = QStringLiteral("&Add");
  // The window's build uses the same four names for its arrow buttons and shows these captions as
  // their tips, so a name has to be changed in both places.
  const struct {
    const char* name;
    const char* tip;
    EntryMove move;
  } moves[] = {{"MoveUp", "Move record up one", EntryMove::UpOne},
               {"MoveTop", "Move record to the top", EntryMove::ToTop},
               {"MoveDown", "Move record down one", EntryMove::DownOne},
               {"MoveBottom", "Move record to the bottom", EntryMove::ToBottom}};
  for (const auto& m : moves) {
    BrowseButton b;
    b.name = QString::fromLatin1(m.name);
    b.caption = QString::fromLatin1(m.tip);
    // The move is captured by value, because the table it comes from is gone by the time the
    // button is pressed.
    b.press = [this, move = m.move] { Move(move); };
    d.buttons.push_back(b);
  }
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete")};
  return d;
}

QString PlaylistEntryList::caption(const QString& name) const { return list_->caption(name); }

// A new entry goes directly after the selected one; a deleted one leaves no gap.
void PlaylistEntryList::CallEntry() {
  // The request and the selected place are taken before the call, since the entry form may change
  // the shared codes and a deleted entry can no longer give its place. Rows count from 1; with
  // none selected the place is 0, which sends a new entry to place 1.
  const int request = rt::RequestCode();
  const int row = list_->selected();
  const qint64 selected = row > 0 ? list_->rows()[size_t(row - 1)].values[kPlaceValue].toInt() : 0;
  rt::Procedures::call(QStringLiteral("UpdatePlaylistDetails"));
  if (rt::ResponseCode() != rt::ResponseCompleted) return;
  const qint32 playlist = PLD().PlaylistID;
  // With place 3 selected, a new entry stored at 8 is moved to follow 3, while one already at 4
  // stays. An answer of 0 from MoveEntry leaves the buffer alone.
  if (request == rt::RequestInsert && PLA().PlaylistSeq != selected + 1) {
    if (const qint64 landed = MoveEntry(playlist, PLA().PlaylistSeq, EntryMove::InsertAfter, selected)) {
      PLA().PlaylistSeq = landed;
      // Reads the entry again by its new place, which must be in the buffer first.
      PlaylistDetails.get(PLA(), PlaylistDetailsRecord::KeyPlaylistID);
    }
  }
  if (request == rt::RequestDelete && selected > 0) ClosePlaces(playlist, selected);
  list_->forceRefresh();
  emit entriesChanged();
}

// Works on the entry in the PLA buffer, not on a row of the list. With an empty list that buffer
// may still hold some earlier entry, hence the test at the start.
void PlaylistEntryList::Move(EntryMove move) {
  if (list_->rows().empty()) return;
  PlaylistDetailsRecord& entry = PLA();
  if (const qint64 landed = MoveEntry(entry.PlaylistID, entry.PlaylistSeq, move)) {
    entry.PlaylistSeq = landed;
    PlaylistDetails.get(entry, PlaylistDetailsRecord::KeyPlaylistID);
  }
  list_->forceRefresh();
  emit entriesChanged();
}

// The song goes to the end of the playlist. The buffer is then reduced to the playlist and the
// last place, which is enough for Reread to find the new entry; if nothing was appended, PLA keeps
// what it had.
void PlaylistEntryList::Drop(qint64 songId) {
  const qint32 playlist = PLD().PlaylistID;
  if (AppendSong(playlist, songId)) {
    PLA().clear();
    PLA().PlaylistID = playlist;
    PLA().PlaylistSeq = LastPlace(playlist);
  }
  Reread();
  emit entriesChanged();
}

// Goes to the entry in the PLA buffer after loading the rows again, so a caller sets that buffer
// first, as Drop and the Chart button do.
void PlaylistEntryList::Reread() {
  list_->forceRefresh();
  list_->locate();
}

// ------------------------------------------------------------------------------------------ the window

namespace {

class UpdatePlaylistWindow : public RecordFormWindow {
 public:
  UpdatePlaylistWindow()
      : RecordFormWindow(QStringLiteral("UpdatePlaylist"),
                         [](int request) { return std::make_unique<PlaylistForm>(request); }),
        entries_(new PlaylistEntryList(this)) {
    // Songs are dragged in from the song lists, which must stay usable while the form is open.
    setModalToCaller(true);
    setWindowTitle(QStringLiteral("Update Playlist"));
    setHelpTopic(QStringLiteral("UpdatePlaylist"));
    setDesignSize(380, 222);
    // The controls must exist before the signals are connected, because showPlaylist uses the
    // total field and the buttons made here.
    build();
    connect(&form(), &RecordForm::redisplay, this, [this] { showPlaylist(); });
    // The time is counted again only when entries change; a plain redisplay shows the last count.
    connect(entries_, &PlaylistEntryList::entriesChanged, this, [this] {
      playlist().countTime();
      showPlaylist();
    });
    connect(&entries_->list(), &PageLoadedBrowse::redisplay, this, [this] { showPlaylist(); });
    connect(&entries_->list(), &PageLoadedBrowse::closeRequested, this, [this] { done(QDialog::Rejected); });
  }

 protected:
  // The list is opened at the first show, since the number of rows depends on the laid out height.
  // Later shows leave it alone, and a resize before the first show is ignored because the list is
  // not open yet.
  void showEvent(QShowEvent* event) override {
    RecordFormWindow::showEvent(event);
    if (opened_) return;
    opened_ = true;
    entries_->list().setVisibleRows(rows());
    entries_->list().windowOpened();
    playlist().countTime();
    showPlaylist();
  }
  void resizeEvent(QResizeEvent* event) override {
    RecordFormWindow::resizeEvent(event);
    if (!opened_) return;
    entries_->list().setVisibleRows(rows());
    entries_->list().forceRefresh();
    entries_->list().refresh();
  }

 private:
  // The cast holds because the function given to the base class in the constructor makes a
  // PlaylistForm.
  PlaylistForm& playlist() const { return static_cast<PlaylistForm&>(form()); }

  // How many whole rows fit below the header: a height of 240 with a header of 24 and rows of 20
  // gives 10. The lower limits of 1 prevent a division by zero and a list without rows.
  int rows() const {
    const QTableView* table = view_->table();
    const int row = std::max(1, table->verticalHeader()->defaultSectionSize());
    return std::max(1, (view_->height() - table->horizontalHeader()->sizeHint().height()) / row);
  }

  QPushButton* button(const QString& name, QWidget* page, int x, int y, int width, const std::function<void()>& press) {
    auto* b = new QPushButton(page);
    b->setObjectName(name);
    // Otherwise a button with the focus would become the dialog's default and take the Enter key.
    b->setAutoDefault(false);
    place(b, x, y, width, 14);
    connect(b, &QPushButton::clicked, this, press);
    return b;
  }

  void build() {
    auto* sheet = new QTabWidget(this);
    sheet->setObjectName(QStringLiteral("Sheet"));
    place(sheet, 4, 4, 372, 196);
    auto* list = new QWidget(sheet);
    sheet->addTab(list, QStringLiteral("Play List"));
    prompt(QStringLiteral("&Playlist Description:"), entry(QStringLiteral("PLD:PlaylistDescription"), 80, 6, 120, 12, list), 6, 8);

    view_ = new BrowseListView(entries_->list(), units(), QStringLiteral("Entries"), QStringLiteral("EntriesThumb"), list);
    place(view_, 6, 22, 340, 118);
    // The drag carries the song's number as text; text that is no number would arrive as 0.
    view_->acceptDrops(SongsDragId, [this](const QString& song) { entries_->Drop(song.toLongLong()); });
    auto* hint = new QLabel(QStringLiteral("Drag from the \"Songs\" window and drop on the Playlist"), list);
    place(hint, 6, 142, 0, 10);

    const struct {
      const char* name;
      QStyle::StandardPixmap icon;
    } moves[] = {{"MoveUp", QStyle::SP_ArrowUp},
                 {"MoveTop", QStyle::SP_MediaSkipBackward},
                 {"MoveDown", QStyle::SP_ArrowDown},
                 {"MoveBottom", QStyle::SP_MediaSkipForward}};
    int y = 30;
    for (const auto& m : moves) {
      const QString name = QString::fromLatin1(m.name);
      QPushButton* b = button(name, list, 350, y, 14, [this, name] { press(name); });
      b->setIcon(style()->standardIcon(m.icon));
      b->setToolTip(entries_->caption(name));
      listButtons_.push_back(b);
      y += 18;
    }
    // The update reads every entry through the entry buffer; the list stays on the entry it had.
    QPushButton* chart = button(QStringLiteral("Chart"), list, 6, 156, 45, [this] {
      entries_->list().GetSelectedRecord();
      const PlaylistDetailsRecord selected = PLA();
      // UpdateChart clears and refills PLA, hence the copy. Its answer is not looked at: a
      // cancelled run may have changed some notes too, so the list is read again in either case.
      UpdateChart();
      PLA() = selected;
      entries_->Reread();
    });
    chart->setText(QStringLiteral("Char&t"));
    chart->setToolTip(QStringLiteral("Copy the current chart order into the last week column"));
    int x = 120;
    for (const char* name : {"Insert", "Change", "Delete"}) {
      const QString n = QString::fromLatin1(name);
      QPushButton* b = button(n, list, x, 156, 45, [this, n] { press(n); });
      b->setText(entries_->caption(n));
      listButtons_.push_back(b);
      x += 49;
    }
    auto* timeLabel = new QLabel(QStringLiteral("Total Time:"), list);
    place(timeLabel, 270, 159, 0, 10);
    total_ = new QLineEdit(list);
    total_->setObjectName(QStringLiteral("TotalTime"));
    total_->setReadOnly(true);
    place(total_, 312, 157, 48, 12);

    auto* notesPage = new QWidget(sheet);
    sheet->addTab(notesPage, QStringLiteral("Notes"));
    auto* notes = new QPlainTextEdit(notesPage);
    // Set before bind, and the same as the control's name in UpdatePlaylistDefinition.
    notes->setObjectName(QStringLiteral("PLD:Notes"));
    place(notes, 6, 6, 356, 150);
    bind(notes);
    QLineEdit* edited = entry(QStringLiteral("PLD:LastEditDate"), 80, 162, 60, 12, notesPage);
    // Not for typing, since beforeSave sets the date.
    edited->setReadOnly(true);
    prompt(QStringLiteral("Last Edit Date:"), edited, 6, 164);

    okButton(282, 204, 45, 14);
    cancelButton(331, 204, 45, 14);
  }

  void press(const QString& name) {
    entries_->list().press(name);
    entries_->list().refresh();
  }

  // Each button's object name is also its name in the list, which is how the list can say whether
  // it is enabled at the moment.
  void showPlaylist() {
    total_->setText(rt::formatPicture(rt::Value(qint64(playlist().totalTime())), QStringLiteral("@T4")));
    for (QPushButton* b : listButtons_) b->setEnabled(entries_->list().enabled(b->objectName()));
  }

  PlaylistEntryList* entries_;
  BrowseListView* view_ = nullptr;
  QLineEdit* total_ = nullptr;
  // The four arrow buttons and Insert, Change and Delete. Chart is left out, so showPlaylist does
  // not switch it.
  std::vector<QPushButton*> listButtons_;
  bool opened_ = false;
};

}  // namespace

int UpdatePlaylist() {
  UpdatePlaylistWindow w;
  return w.runForm();
}

}  // namespace tvp
