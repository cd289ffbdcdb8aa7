/*
 * Edits one entry of a playlist and shows the song it points at. The form keeps the rules: PLA()
 * carries the song's identifier, the form's showSong() reads that song into TUN(), and the window
 * copies artist and title from TUN() each time redisplay is emitted. SelectSong() goes the other
 * way and takes the picker's answer from TUN() into PLA().ID. Both directions share the one song
 * buffer, so picking_ keeps the window from refilling it while the picker runs.
 */
#include "tools/UpdatePlaylistDetails.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

FormDefinition UpdatePlaylistDetailsDefinition() {
  FormDefinition d;
  d.procedure = QStringLiteral("UpdatePlaylistDetails");
  d.table = &PlaylistDetails;
  d.insertCaption = QStringLiteral("Adding a Playlist Detail");
  d.changeCaption = QStringLiteral("Changing a Playlist Detail");
  d.identifierKey = QStringLiteral("PLA:KeyPlaylistID");
  d.identifierField = QStringLiteral("PLA:PlaylistSeq");
  d.uniqueKeys = {{QStringLiteral("PLA:KeyPlaylistID"), QStringLiteral("Playlist")}};
  d.recallKey = rt::key::CtrlBackquote;
  d.controls = {{QStringLiteral("PLA:PlaylistNotes"), QStringLiteral("PLA:PlaylistNotes"), QStringLiteral("@s50"), {}}};
  return d;
}

PlaylistEntryForm::PlaylistEntryForm(int request, QObject* parent)
    : RecordForm(UpdatePlaylistDetailsDefinition(), request, parent), songs_({&Tunavist}) {}

void PlaylistEntryForm::showSong() {
  TunavistRecord& song = TUN();
  const qint64 id = PLA().ID;
  song.clear();
  song.ID = qint32(id);
  // A failed read clears the buffer a second time, so an identifier of 0 or of a song no longer
  // there shows an empty artist and title, not a number with nothing behind it.
  if (id == 0 || !Tunavist.get(song, TunavistRecord::KeyID)) song.clear();
  emit redisplay();
}

// The picker answers in the song buffer, which the entry's own song display also fills: the window may be
// activated again before the picker has returned, and its display must not overwrite the answer.
void PlaylistEntryForm::SelectSong() {
  picking_ = true;
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectFileNumber"));
  picking_ = false;
  // Only a completed answer changes the entry. After a cancel PLA().ID stays, and showSong() reads
  // the entry's own song back over whatever the picker left in TUN().
  if (rt::ResponseCode() == rt::ResponseCompleted) PLA().ID = TUN().ID;
  showSong();
}

bool PlaylistEntryForm::beforeSave() {
  if (PLA().ID != 0) return true;
  if (rt::messageBox(QStringLiteral("No Song Selected"),
                     QStringLiteral("No song has been selected for this entry.\n\nStore the entry without a song?"),
                     rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) == rt::ButtonYes)
    return true;
  // Any answer but Yes refuses the save and leads the user to the song button; the name must match
  // the object name the window gives it.
  emit focusControl(QStringLiteral("SelectSong"));
  return false;
}

namespace {

class UpdatePlaylistDetailsWindow : public RecordFormWindow {
 public:
  UpdatePlaylistDetailsWindow()
      : RecordFormWindow(QStringLiteral("UpdatePlaylistDetails"),
                         [](int request) { return std::make_unique<PlaylistEntryForm>(request); }) {
    setWindowTitle(QStringLiteral("Update the PlaylistDetails File"));
    setHelpTopic(QStringLiteral("UpdatePlaylistDetails"));
    setDesignSize(260, 114);
    auto* sheet = new QTabWidget(this);
    place(sheet, 4, 4, 252, 88);
    auto* general = new QWidget(sheet);
    sheet->addTab(general, QStringLiteral("General"));
    prompt(QStringLiteral("&Playlist Notes:"), entry(QStringLiteral("PLA:PlaylistNotes"), 64, 6, 180, 12, general), 6, 8);
    auto* select = new QPushButton(QStringLiteral("&Select Song"), general);
    select->setObjectName(QStringLiteral("SelectSong"));
    select->setAutoDefault(false);
    place(select, 64, 22, 60, 14);
    connect(select, &QPushButton::clicked, this, [this] { entryForm().SelectSong(); });
    artist_ = readOnly(QStringLiteral("TUN:Artist"), QStringLiteral("&Artist:"), 40, general);
    title_ = readOnly(QStringLiteral("TUN:Title"), QStringLiteral("&Title:"), 54, general);
    okButton(162, 96, 45, 14);
    cancelButton(211, 96, 45, 14);
    // This showSong() only copies text out of TUN(). The read is done by the form's showSong(),
    // which then emits the signal.
    connect(&form(), &RecordForm::redisplay, this, [this] { showSong(); });
  }

 protected:
  void showEvent(QShowEvent* event) override {
    RecordFormWindow::showEvent(event);
    entryForm().showSong();
  }
  void changeEvent(QEvent* event) override {
    RecordFormWindow::changeEvent(event);
    // Coming back to the window reads the song afresh, so an edit made to it elsewhere shows here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !entryForm().picking())
      entryForm().showSong();
  }

 private:
  // The cast holds because the factory given to the constructor makes a PlaylistEntryForm and
  // nothing else.
  PlaylistEntryForm& entryForm() const { return static_cast<PlaylistEntryForm&>(form()); }
  QLineEdit* readOnly(const QString& name, const QString& caption, int y, QWidget* page) {
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setReadOnly(true);
    place(e, 64, y, 180, 12);
    prompt(caption, e, 6, y + 2);
    return e;
  }
  void showSong() {
    artist_->setText(TUN().Artist.text());
    title_->setText(TUN().Title.text());
  }

  QLineEdit* artist_;
  QLineEdit* title_;
};

}  // namespace

int UpdatePlaylistDetails() {
  UpdatePlaylistDetailsWindow w;
  return w.runForm();
}

}  // namespace tvp
