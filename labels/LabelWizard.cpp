/*
 * Runs the wizard that makes a new label: choose a type, take texts from an album or file number,
 * then edit them page by page. The window lays out the pages, while the wizard form holds the
 * steps, does the choosing and decides about cancelling. When the form asks for a redisplay,
 * options, visible controls and fonts are read again from the record. The first show opens the
 * wizard, and a short timer then starts the fill from the current album.
 */
#include "labels/LabelWizard.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "foundation/ProgramPicture.h"
#include "labels/LabelWindow.h"
#include "labels/LabelWizardForm.h"
#include "runtime/ui/WizardFrame.h"

namespace tvp {
namespace {

class LabelWizardWindow : public LabelWindow {
 public:
  explicit LabelWizardWindow(bool fromCurrentAlbum);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LabelWizardForm& wizard() { return static_cast<LabelWizardForm&>(form()); }
  // A plain caption. It hides LabelWindow::text inside this class, but contents and
  // generalControls still call the base one, which makes an edit control.
  QLabel* text(const QString& line, int x, int y, int width, QWidget* on, int height = 10);

  rt::WizardFrame* frame_;
  // Set at the first show; until then a redisplay leaves the type's controls alone.
  bool opened_ = false;
};

LabelWizardWindow::LabelWizardWindow(bool fromCurrentAlbum)
    : LabelWindow(QStringLiteral("LabelWizard"), [fromCurrentAlbum](int request) {
        // The form is made by the base class through this factory, so it already exists when the
        // constructor body calls wizard().
        return std::make_unique<LabelWizardForm>(request, fromCurrentAlbum);
      }) {
  setWindowTitle(QStringLiteral("Update Label"));
  setHelpTopic(QStringLiteral("UpdateLabels"));
  // No smaller than designed: a page's controls keep their sizes, and in less room they would stand over
  // one another.
  setDesignSize(300, 214);

  frame_ = new rt::WizardFrame(wizard().steps(), this);
  frame_->sheet()->setObjectName(QStringLiteral("Pages"));
  place(frame_->sheet(), 4, 4, 292, 186);

  QWidget* first = frame_->addPage(QStringLiteral("Wizard"));
  auto* picture = new QLabel(first);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setPixmap(ProgramPicture(QStringLiteral("WIZARD.BMP")));
  picture->setScaledContents(true);
  place(picture, 4, 4, 64, 116);
  text(QStringLiteral("This option will allow you to take information in your Tunavist Pro database and print it in the "
                     "form of cassette or compact disc labels."),
       76, 4, 210, first, 30)
      ->setWordWrap(true);
  text(QStringLiteral("Step 1:  Select a label type"), 76, 36, 210, first);
  // These captions are stored as the label type, and EditedAsCDLabel compares with exactly "CD",
  // so rewording one changes how labels are edited.
  option("LAB:LabelType", QStringLiteral("&Label Type"), {QStringLiteral("Cassette"), QStringLiteral("CD")}, 76, 48,
         120, 24, first, "Label Type");
  text(QStringLiteral("Step 2:  Select information using either an"), 76, 84, 210, first);
  text(QStringLiteral("Album Title or File Number"), 76, 94, 210, first);
  auto* selectAlbum = new QPushButton(QStringLiteral("&Select Album"), first);
  selectAlbum->setObjectName(QStringLiteral("SelectAlbum"));
  selectAlbum->setAutoDefault(false);
  place(selectAlbum, 76, 108, 70, 14);
  connect(selectAlbum, &QPushButton::clicked, this, [this] { wizard().chooseAlbum(); });
  // A key of its own: Select Album has the S.
  auto* selectFileNumber = new QPushButton(QStringLiteral("S&elect File Number"), first);
  selectFileNumber->setObjectName(QStringLiteral("SelectFileNumber"));
  selectFileNumber->setAutoDefault(false);
  place(selectFileNumber, 152, 108, 80, 14);
  connect(selectFileNumber, &QPushButton::clicked, this, [this] { wizard().chooseFileNumber(); });

  QWidget* general = frame_->addPage(QStringLiteral("General"));
  text(QStringLiteral("Enter the basic information for this label:"), 6, 6, 220, general);
  generalControls(general, 22);

  // The front cover page edits CDInsideText and the back cover page CDCoverText, each with its own
  // font. Both cassette sides share one font field, so a font chosen on the Side A page changes
  // Side B too.
  const struct {
    const char* name;
    const char* question;
    const char* field;
    qint32 LabelsRecord::*font;
    const char* tip;
  } contentPages[] = {
      {"FrontCover", "What should be on the front cover of the CD?", "LAB:CDInsideText",
       &LabelsRecord::CDInsideTextFontID, "Text on CD Inside Area"},
      {"BackCover", "What should be on the back cover of the CD?", "LAB:CDCoverText", &LabelsRecord::CDCoverTextFontID,
       "Text on CD Cover"},
      {"SideA", "What are the songs on Side A of the cassette?", "LAB:CassetteContentsA",
       &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side A Contents"},
      {"SideB", "What are the songs on Side B of the cassette?", "LAB:CassetteContentsB",
       &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side B Contents"},
  };
  for (const auto& c : contentPages) {
    QWidget* p = frame_->addPage(QString::fromLatin1(c.name));
    text(QString::fromLatin1(c.question), 6, 6, 270, p);
    // The text ends at 158 and its font button at 178, which still fits the 186 units of the
    // sheet.
    contents(p, 20, 138, QString::fromLatin1(c.name), c.field, c.font, c.tip);
  }

  previewButton(4, 195);
  cancelButton(104, 195, 45, 14);
  frame_->placeButtons(*this, 153, 195, 45, 14, 49);
  // Finish takes the part of the OK button that a plain record form would have.
  setOkButton(frame_->button(rt::WizardFrame::Finish));
  connect(&form(), &RecordForm::redisplay, this, [this] {
    showOptions();
    if (opened_) switchType();
    refreshFonts();
  });
}

QLabel* LabelWizardWindow::text(const QString& line, int x, int y, int width, QWidget* on, int height) {
  auto* l = new QLabel(line, on);
  place(l, x, y, width, height);
  return l;
}

void LabelWizardWindow::showEvent(QShowEvent* event) {
  LabelWindow::showEvent(event);
  // A window can get further show events, for instance after being hidden; opening again would
  // restart the wizard in the middle of its work.
  if (opened_) return;
  opened_ = true;
  wizard().wizardOpened();
  // Comes after wizardOpened so that the controls match the type the record holds by then.
  switchType();
  frame_->show();
  // The texts of the current album come once the window is on the screen (or has had half a second to get
  // there), with the message that they did.
  auto* exposed = new QTimer(this);
  exposed->setInterval(10);
  connect(exposed, &QTimer::timeout, this, [this, exposed, tries = 0]() mutable {
    // Polls every 10 milliseconds and goes on at the 50th tick at the latest: 50 x 10 = 500. The
    // handle is tested first because it can still be null.
    if (++tries < 50 && !(windowHandle() && windowHandle()->isExposed())) return;
    // Stopped before the fill, since a message shown there runs its own event loop, in which
    // another tick would start the fill again. Deletion is put off because this code runs from the
    // timer's own signal.
    exposed->stop();
    exposed->deleteLater();
    wizard().fillFromCurrentAlbum();
  });
  exposed->start();
}

// Cancel, Esc and the window's close button all ask before a changed label is given up.
void LabelWizardWindow::done(int result) {
  // A completed form closes without a question. Otherwise a refusal from mayCancel returns before
  // the base class is reached, so the window stays open with its label.
  if (form().response() != rt::ResponseCompleted && !wizard().mayCancel()) return;
  LabelWindow::done(result);
}

}  // namespace

void LabelWizard(rt::Invocation how) {
  // Read before the next line overwrites it: any request but an insert means starting from the
  // current album, yet the wizard itself runs as an insert.
  const bool fromCurrentAlbum = rt::RequestCode() != rt::RequestInsert;
  rt::RequestCode() = rt::RequestInsert;
  auto* w = new LabelWizardWindow(fromCurrentAlbum);
  w->runForm(how);
  // Deleted here only when called; for any other way of running, the window is not deleted at this
  // point.
  if (how == rt::Invocation::Called) delete w;
}

}  // namespace tvp
