/*
 * Runs an add wizard as a record form on the song buffer TUN(), whose fields the finish copies to
 * the album and its songs. start settles the first values and takes the snapshot that mayClose
 * compares with; windowOpened then takes the instance number and reads the lists. OK reaches
 * finish through beforeSave for an insert and directly otherwise, and a successful finish leads to
 * cancel. AutoAddToAlbums is shared state: the constructor turns it on, the check box changes it,
 * the finish reads it and ended restores it.
 */
#include "disc/AddWizardForm.h"

#include "catalogue/SongForm.h"
#include "foundation/CallerContext.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Date.h"

namespace tvp {

namespace {

const QString kOn = QStringLiteral("1");

// The base form sees a copy as a plain insert, so request() gives 1 for a call with 4; asked_ and
// copy_ keep the difference.
int formRequest(int request) { return request == rt::RequestCopy ? int(rt::RequestInsert) : request; }

}  // namespace

// Called from the constructor's initializer list, so form is not yet complete: the lambdas may
// only store the pointer here, not use it.
FormDefinition AddWizardForm::wizardDefinition(AddWizardKind kind, AddWizardForm* form) {
  const bool compilation = kind == AddWizardKind::Compilation;
  FormDefinition d;
  d.procedure = compilation ? QStringLiteral("AddCompilation") : QStringLiteral("AddSingleArtist");
  d.table = &Tunavist;
  d.insertCaption = d.changeCaption =
      compilation ? QStringLiteral("Add Compilation") : QStringLiteral("Add Album by Single Artist");
  d.identifierKey = QStringLiteral("TUN:KeyID");
  d.uniqueKeys = {{QStringLiteral("TUN:KeyID"), QStringLiteral("Unique Song ID")}};
  d.keepLastSaved = false;
  auto field = [](const char* name, const char* picture, std::function<bool()> accepted = {}) {
    return FormControl{QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(picture),
                       std::move(accepted)};
  };
  // Order matters: mayClose sends the focus to the first control, which is TUN:Artist here and
  // TUN:Album for a compilation.
  if (!compilation) d.controls.push_back(field("TUN:Artist", "@s50"));
  d.controls.push_back(field("TUN:Album", "@s50"));
  d.controls.push_back(field("TUN:ReleaseDate", "@d17"));
  d.controls.push_back(field("TUN:FileNumber", "@s20"));
  // The second member stays empty because this text belongs to no song field; it is kept in
  // categoryText_ and becomes a CategoryID in acceptCategory.
  d.controls.push_back(
      FormControl{QStringLiteral("CAT:Category"), {}, QStringLiteral("@s30"), [form] { return form->acceptCategory(); }});
  d.controls.push_back(field("TUN:Media", "@s20", [form] { return form->acceptMedia(); }));
  return d;
}

// entry_ is cloned here because start may clear the buffer or prime a new song in it. The setting
// is changed already at construction, so ended has to follow even when start refuses.
AddWizardForm::AddWizardForm(AddWizardKind kind, int request, QObject* parent)
    : RecordForm(wizardDefinition(kind, this), formRequest(request), parent),
      kind_(kind),
      asked_(request),
      copy_(request == rt::RequestCopy),
      tables_(kind == AddWizardKind::Compilation
                  ? TableUse{&AddWizard, &Album, &Categories, &Media}
                  : TableUse{&AddWizard, &Album, &Artists, &Categories, &Media}),
      entry_(TUN().clone()) {
  AppSettings.AutoAddToAlbums = kOn;
}

AddWizardForm::~AddWizardForm() = default;

QString AddWizardForm::caption() const { return definition().insertCaption; }

bool AddWizardForm::start() {
  if (asked_ == rt::RequestChange || asked_ == rt::RequestDelete) {
    StandardWarning(asked_ == rt::RequestChange ? Warning::ChangeNotAllowed : Warning::DeleteNotAllowed);
    return false;
  }
  // The frame and the Explorer list ask for nothing: the album starts empty, whatever song or album was
  // last read (the Explorer leaves its highlighted album in the buffer, whose artist and CD identity a
  // disc read into the tracks and the finish would otherwise take).
  if (asked_ == 0) {
    TUN().clear();
    ALB().clear();
  }
  if (!open()) return false;
  // Opening has replaced the caller's song with the placeholder. If song 12 was copied and the
  // placeholder is 57, the fields of 12 come back under ID 57, without the notes.
  if (copy_) {
    TunavistRecord& tun = TUN();
    const qint32 id = tun.ID;
    tun.assign(*entry_);
    tun.ID = id;
    tun.Notes = QString();
  }
  if (TUN().Media.isBlank()) TUN().Media = QStringLiteral("CD");
  // The wizard's tracks are the album's first side, however it was started.
  TUN().Side = 1;
  // Taken last, so that the defaults filled in above do not count as the user's changes.
  snapshot_ = TUN().clone();
  return true;
}

// primeTry looks up the next track by the AlbumID and Side set here. ReleaseDate receives the bare
// year, not a full date.
void AddWizardForm::prepareInsert() {
  TunavistRecord& tun = TUN();
  const AlbumRecord& alb = ALB();
  tun.Artist = alb.Artist;
  tun.Album = alb.Album;
  tun.FileNumber = alb.FileNumber;
  tun.ReleaseDate = rt::yearOf(rt::today());
  tun.Side = 1;
  tun.AlbumID = alb.AlbumID;
  tun.Media = QStringLiteral("CD");
}

// A failed lookup returns false and leaves the buffer's track number alone.
bool AddWizardForm::primeTry() {
  TunavistRecord& tun = TUN();
  quint8 track = 1;
  if (!NextAlbumTrack(tun.AlbumID, tun.Side, track)) return false;
  tun.TrackNumber = track;
  return true;
}

// The number must be the thread's instance before tracks are read or the finish runs, since the
// finish picks its rows by it. After a false result the window closes and ended releases the
// number.
bool AddWizardForm::windowOpened() {
  if (!instance_.take()) return false;
  ThreadInstance() = instance_.number();
  if (!loadCategories() || !ReadMediaChoices(media_)) return false;
  TUN().Media = MediumToShow(media_, TUN().Media.text());
  emit redisplay();
  return true;
}

bool AddWizardForm::loadCategories() {
  if (!ReadCategoryChoices(categories_)) return false;
  showSongCategory();
  return true;
}

void AddWizardForm::showSongCategory() { categoryText_ = CategoryChoiceName(categories_, TUN().CategoryID); }

// The id is passed as a 64-bit copy and written back only on acceptance, so a refused name leaves
// the song's CategoryID unchanged.
bool AddWizardForm::acceptCategory() {
  qint64 id = TUN().CategoryID;
  const bool accepted = AcceptCategoryChoice(categories_, categoryText_, id, QStringLiteral("Add new category?"));
  if (accepted) TUN().CategoryID = qint32(id);
  return accepted;
}

// The single-artist wizard also insists that the medium is stored; the compilation's takes the list's word.
bool AddWizardForm::acceptMedia() {
  QString medium = TUN().Media.text();
  if (kind_ == AddWizardKind::SingleArtist) {
    const bool known = AcceptMediumChoice(media_, medium);
    // Stored even when the medium is refused, with whatever text the check left in it.
    TUN().Media = medium;
    return known;
  }
  // A match puts the list's own spelling into the buffer; without one the typed text stays there
  // and the check fails.
  for (const QString& name : media_)
    if (rt::compareFolded(name, medium) == 0) {
      TUN().Media = name;
      return true;
    }
  return false;
}

bool AddWizardForm::addToAlbums() const { return !rt::isBlank(AppSettings.AutoAddToAlbums); }

// Changes the setting in memory only; ended reads the file's value back, so the tick lasts no
// longer than this wizard.
void AddWizardForm::setAddToAlbums(bool on) { AppSettings.AutoAddToAlbums = on ? kOn : QString(); }

// Without an insert there is no placeholder for ok() to work on, so the checks and the finish are
// called directly.
void AddWizardForm::pressOk() {
  if (request() == rt::RequestInsert) {
    ok();  // the checks, then beforeSave
    return;
  }
  if (checkControls() && finish()) cancel();
}

// The placeholder itself is never stored as a song: the finish has written the album's songs, and the
// wizard closes as cancelled, which removes it.
bool AddWizardForm::beforeSave() {
  if (finish()) cancel();
  return false;
}

// finished_ has to be set before the callers cancel, or mayClose would ask about entries that are
// already stored. The redisplay shows the track list without the rows the finish removed.
bool AddWizardForm::finish() {
  finished_ = FinishAddWizard(kind_);
  if (finished_) emit redisplay();
  return finished_;
}

// snapshot_ is null until start has succeeded, so it is tested before it is used. Only an insert
// with changed data gets the question.
bool AddWizardForm::mayClose() {
  if (finished_ || request() != rt::RequestInsert || !snapshot_ || TUN().sameData(*snapshot_)) return true;
  if (StandardWarning(Warning::ConfirmCancel) == rt::ButtonYes) return true;
  emit focusControl(definition().controls.front().name);
  return false;
}

// Also runs after a refused start, when no number was taken. A settings file without the entry
// gives "1", which is on.
void AddWizardForm::ended() {
  instance_.release();
  AppSettings.AutoAddToAlbums =
      rt::Ini::get(SettingsSection, QStringLiteral("AutoAddToAlbums"), kOn, MainIniName);
}

}  // namespace tvp
