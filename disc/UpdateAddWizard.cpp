/*
 * Edits one scratch track row of an add wizard in a small window that exists in two layouts, with
 * and without the artist. The kind chosen by the entry function picks the procedure name, the
 * window's controls and the form's field list, and the "AW:" names tie the two lists together, so
 * a field added to one needs its partner in the other. The row itself lives in the shared buffer
 * AW(), and the outcome is handed back through SongFormResult.
 */
#include "disc/UpdateAddWizard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/RecordFormWindow.h"
#include "foundation/CallerContext.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Keys.h"
#include "runtime/values/Picture.h"

namespace tvp {

namespace {

QString procedureOf(AddWizardTrackForm::Kind kind) {
  return kind == AddWizardTrackForm::WithArtist ? QStringLiteral("UpdateAddWizard")
                                                : QStringLiteral("UpdateAddWizardNoArtist");
}

class TrackWindow : public RecordFormWindow {
 public:
  explicit TrackWindow(AddWizardTrackForm::Kind kind)
      : RecordFormWindow(procedureOf(kind), [kind](int request) {
          // The kind is captured by value, so this factory can still run after the constructor's
          // argument is gone.
          return std::make_unique<AddWizardTrackForm>(kind, request);
        }) {
    setHelpTopic(QStringLiteral("UpdateAddWizard"));
    setDesignSize(215, 96);
    auto* sheet = new QTabWidget(this);
    sheet->setObjectName(QStringLiteral("Sheet"));
    place(sheet, 4, 4, 207, 70);
    auto* general = new QWidget(sheet);
    sheet->addTab(general, QStringLiteral("General"));
    // The running height closes the gap of an absent artist: with it, title and time sit at 22 and
    // 38, without it at 6 and 22.
    int y = 6;
    if (kind == AddWizardTrackForm::WithArtist) {
      prompt(QStringLiteral("&Artist:"), entry(QStringLiteral("AW:Artist"), 40, y, 160, 12, general), 6, y + 2);
      y += 16;
    }
    prompt(QStringLiteral("&Title:"), entry(QStringLiteral("AW:Title"), 40, y, 160, 12, general), 6, y + 2);
    y += 16;
    QLineEdit* time = entry(QStringLiteral("AW:Time"), 40, y, 50, 12, general);
    prompt(QStringLiteral("T&ime:"), time, 6, y + 2);
    // The time is checked when Enter is pressed or the focus moves on, not at each key.
    connect(time, &QLineEdit::editingFinished, this, [this] { checkControlLeft(QStringLiteral("AW:Time")); });
    auto* trackPrompt = new QLabel(QStringLiteral("Track:"), general);
    place(trackPrompt, 120, y + 2, 0, 10);
    track_ = new QLabel(general);
    track_->setObjectName(QStringLiteral("AW:Track"));
    QFont bold = track_->font();
    bold.setBold(true);
    bold.setPointSize(12);
    track_->setFont(bold);
    place(track_, 146, y, 30, 14);
    okButton(116, 78, 45, 14)->setText(QStringLiteral("&Ok"));
    cancelButton(165, 78, 45, 14);
    // The track number is a plain label filled by showTrack, so it has to be refreshed whenever
    // the form shows its record again; showEvent covers the first display.
    connect(&form(), &RecordForm::redisplay, this, &TrackWindow::showTrack);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    RecordFormWindow::showEvent(event);
    showTrack();
  }

 private:
  void showTrack() { track_->setText(rt::formatPicture(rt::Value(qint64(AW().Track)), QStringLiteral("@n3"))); }

  QLabel* track_ = nullptr;
};

int runTrackForm(AddWizardTrackForm::Kind kind) {
  TrackWindow w(kind);
  return w.runForm();
}

}  // namespace

FormDefinition AddWizardTrackForm::trackDefinition(Kind kind) {
  FormDefinition d;
  d.procedure = procedureOf(kind);
  d.table = &AddWizard;
  d.insertCaption = QStringLiteral("Track Will Be Added  (New)");
  // The number is read from AW() while the definition is built, so the row to change must be in
  // the buffer before the form is created.
  d.changeCaption = QStringLiteral("Track Will Be Changed  (%1)").arg(AW().Track);
  d.identifierKey = QStringLiteral("AW:KeyInstance");
  d.identifierField = QStringLiteral("AW:Track");
  d.uniqueKeys = {{QStringLiteral("AW:KeyInstance"), QStringLiteral("Instance Side Track")}};
  d.recallKey = rt::key::CtrlBackquote;
  auto field = [](const char* name, const char* picture) {
    return FormControl{QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(picture)};
  };
  if (kind == WithArtist) d.controls.push_back(field("AW:Artist", "@s50"));
  d.controls.push_back(field("AW:Title", "@s50"));
  // Blank when the track has no time; read as the song form reads a time.
  FormControl time = field("AW:Time", "@t4b");
  // The reader is made from the picture, so it has to follow the line that sets it.
  time.reader = SongTimeReader(time.picture);
  d.controls.push_back(time);
  d.controls.push_back(field("AW:Track", "@n3"));
  return d;
}

AddWizardTrackForm::AddWizardTrackForm(Kind kind, int request, QObject* parent)
    : RecordForm(trackDefinition(kind), request, parent) {
  // Set at creation, so a form that is left without reaching beforeSave reports "Cancel", whatever
  // an earlier form left here.
  SongFormResult() = QStringLiteral("Cancel");
}

void AddWizardTrackForm::prepareInsert() {
  AddWizardRecord& aw = AW();
  // Instance and side are two of the three parts of the unique key. The third, the track, is the
  // form's identifier field and is not set here.
  aw.Instance = ThreadInstance();
  aw.Side = 1;
}

bool AddWizardTrackForm::beforeSave() {
  // Recorded before the row is stored, so "OK" means that saving was asked for, not that it
  // succeeded.
  SongFormResult() = QStringLiteral("OK");
  return true;
}

int UpdateAddWizard() { return runTrackForm(AddWizardTrackForm::WithArtist); }

int UpdateAddWizardNoArtist() { return runTrackForm(AddWizardTrackForm::NoArtist); }

}  // namespace tvp
