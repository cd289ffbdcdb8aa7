/*
 * Edits a label of either type in one window of tabs. The constructor creates the controls for
 * both types once, and afterwards the window just shows and hides them: switchType() picks the
 * tabs by label type, the picture position depends on an image name being there, and the width and
 * height on the size option. The first show event brings all of this in line with the record;
 * later the form's redisplay signal and the user's choices keep it so.
 */
#include "labels/UpdateLabels.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "foundation/Tables.h"
#include "labels/LabelForm.h"
#include "labels/LabelRecords.h"
#include "labels/LabelWindow.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

class UpdateLabelsWindow : public LabelWindow {
 public:
  UpdateLabelsWindow();

 protected:
  void showEvent(QShowEvent* event) override;
  void optionChosen(const Option& o, const QString& value) override;
  void switchType() override;

 private:
  QWidget* page(const QString& title, const QString& name);
  void coverPage(const QString& title, const QString& name, const char* field, qint32 LabelsRecord::*font,
                 const char* tip);
  void showImagePosition();
  void showSizeEntries();

  QTabWidget* tabs_;
  // Width and height with their captions, which are shown and hidden together; a caption that was
  // not found is null here.
  std::vector<QWidget*> sizeEntries_;
  QGroupBox* imagePosition_ = nullptr;
  // Set at the first show event. Until then a redisplay leaves the tabs alone, because the form's
  // windowOpened() has not run yet.
  bool opened_ = false;
};

UpdateLabelsWindow::UpdateLabelsWindow()
    : LabelWindow(QStringLiteral("UpdateLabels"), [](int request) { return std::make_unique<LabelForm>(request); }) {
  setWindowTitle(QStringLiteral("Update Label"));
  setHelpTopic(QStringLiteral("UpdateLabels"));
  setDesignSize(300, 214);
  setMinimumDesignSize(50, 50);
  setNoMinimumSize();

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("Tabs"));
  place(tabs_, 4, 4, 292, 186);

  QWidget* general = page(QStringLiteral("General"), QStringLiteral("General"));
  option("LAB:LabelType", QStringLiteral("&Label Type"), {QStringLiteral("Cassette"), QStringLiteral("CD")}, 6, 4,
         120, 24, general, "Label Type");
  generalControls(general, 34);
  // The entry is looked up by its object name, so this must follow generalControls(), which
  // creates it. The position box then appears or goes when the user has finished editing the image
  // name.
  connect(findChild<QLineEdit*>(QStringLiteral("LAB:ImageName")), &QLineEdit::editingFinished, this,
          [this] { showImagePosition(); });

  coverPage(QStringLiteral("Front Cover"), QStringLiteral("FrontCover"), "LAB:CDInsideText",
            &LabelsRecord::CDInsideTextFontID, "Text on CD Inside Area");
  coverPage(QStringLiteral("Back Cover"), QStringLiteral("BackCover"), "LAB:CDCoverText",
            &LabelsRecord::CDCoverTextFontID, "Text on CD Cover");
  QWidget* position = page(QStringLiteral("Position"), QStringLiteral("Position"));
  const QStringList sides{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
  option("LAB:CDSpineJustification", QStringLiteral("Spine Text Justification"), sides, 6, 4, 136, 24, position,
         "Justification of Text on CD Spine");
  option("LAB:CDTextJustification", QStringLiteral("Front Cover Justification"), sides, 6, 32, 136, 24, position,
         "Justification of Text on Inside Area");
  option("LAB:CDBackCoverJustification", QStringLiteral("Back Cover Justification"), sides, 6, 60, 136, 24,
         position, "Justification of Text on CD Back Cover");
  imagePosition_ = new QGroupBox(QStringLiteral("Image Position"), position);
  imagePosition_->setObjectName(QStringLiteral("ImagePosition"));
  place(imagePosition_, 148, 4, 136, 52);
  line("LAB:ImagePositionX", QStringLiteral("X-Axis:"), 40, 12, 40, imagePosition_,
       "Position of Image:  X Co-ordinates");
  line("LAB:ImagePositionY", QStringLiteral("Y-Axis:"), 40, 32, 40, imagePosition_,
       "Position of Image:  Y Co-ordinates");
  // Each note is placed 2 units above its number, at 11 and 31, beside the entries at 12 and 32;
  // being 16 high, it has room to wrap.
  for (const auto& [y, note] : {std::pair{13, "1000ths of an inch from left"}, std::pair{33, "1000ths of an inch from top"}}) {
    auto* n = new QLabel(QString::fromLatin1(note), imagePosition_);
    n->setWordWrap(true);
    place(n, 84, y - 2, 50, 16);
  }
  option("LAB:ImageSize", QStringLiteral("Size"),
         {QStringLiteral("Actual"), QStringLiteral("Thumbnail"), QStringLiteral("Other")}, 6, 90, 180, 24, position,
         "Size of Image:  Type");
  QLineEdit* width = line("LAB:ImageSizeX", QStringLiteral("Width:"), 52, 120, 50, position, "Size of Image:  X Axis");
  QLineEdit* height = line("LAB:ImageSizeY", QStringLiteral("Height:"), 52, 138, 50, position, "Size of Image:  Y Axis");
  // The captions are found under the field's name with Prompt added, so both lines must have been
  // created before this.
  sizeEntries_ = {width, height, findChild<QLabel*>(QStringLiteral("LAB:ImageSizeXPrompt")),
                  findChild<QLabel*>(QStringLiteral("LAB:ImageSizeYPrompt"))};

  // Both cassette sides are tied to the same font field, so a font chosen on one side applies to
  // the other as well. The two CD covers have a font field each.
  coverPage(QStringLiteral("Side A"), QStringLiteral("SideA"), "LAB:CassetteContentsA",
            &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side A Contents");
  coverPage(QStringLiteral("Side B"), QStringLiteral("SideB"), "LAB:CassetteContentsB",
            &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side B Contents");

  previewButton(4, 195);
  okButton(202, 195, 45, 14);
  cancelButton(251, 195, 45, 14);

  // A recalled type, or another station's version of the label, shows the controls of its type.
  connect(&form(), &RecordForm::redisplay, this, [this] {
    showOptions();
    if (opened_) switchType();
    refreshFonts();
  });
}

// The object name matters beyond look-up: switchType() decides by it which label type the page
// belongs to, so a title can be changed freely but a name cannot.
QWidget* UpdateLabelsWindow::page(const QString& title, const QString& name) {
  auto* p = new QWidget(tabs_);
  p->setObjectName(name);
  tabs_->addTab(p, title);
  return p;
}

void UpdateLabelsWindow::coverPage(const QString& title, const QString& name, const char* field,
                                   qint32 LabelsRecord::*font, const char* tip) {
  contents(page(title, name), 4, 138, name, field, font, tip);
}

// The base class deals with the choice first. For the image size the form then reacts to the new
// value, and only after that is it asked whether width and height are to be shown.
void UpdateLabelsWindow::optionChosen(const Option& o, const QString& value) {
  LabelWindow::optionChosen(o, value);
  if (o.field == QLatin1String("LAB:ImageSize")) {
    labelForm().sizeChosen();
    showSizeEntries();
  }
}

void UpdateLabelsWindow::switchType() {
  LabelWindow::switchType();
  const bool cd = EditedAsCDLabel(LAB());
  for (int i = 0; i < tabs_->count(); ++i) {
    const QString name = tabs_->widget(i)->objectName();
    if (name == QLatin1String("General")) continue;
    // A page counts as a CD page unless it is General or one of the two sides, so a further
    // cassette page would have to be named here. For a CD label FrontCover gives true == true and
    // is shown, while SideA gives false == true and is hidden.
    const bool cdTab = name != QLatin1String("SideA") && name != QLatin1String("SideB");
    // A hidden tab is disabled too, or Ctrl+Tab would still go to its page.
    tabs_->setTabVisible(i, cdTab == cd);
    tabs_->setTabEnabled(i, cdTab == cd);
  }
  // Repeated here because a redisplay may bring in another image name without the entry having
  // been edited.
  showImagePosition();
}

// Without an image there is nothing to position, so the whole box goes, entries and notes
// included.
void UpdateLabelsWindow::showImagePosition() { imagePosition_->setVisible(!LAB().ImageName.isBlank()); }

void UpdateLabelsWindow::showSizeEntries() {
  for (QWidget* w : sizeEntries_) if (w) w->setVisible(labelForm().sizeEntriesShown());
}

void UpdateLabelsWindow::showEvent(QShowEvent* event) {
  LabelWindow::showEvent(event);
  // What follows is done at the first show alone; a later show event keeps the tabs and the focus
  // as the user left them.
  if (opened_) return;
  // Set before windowOpened(), so that a redisplay raised from there on already switches the tabs.
  opened_ = true;
  labelForm().windowOpened();
  switchType();
  showSizeEntries();
  // When an existing label is changed the cursor starts in its description; for other requests the
  // focus is left as it is.
  if (form().request() == rt::RequestChange)
    if (auto* d = findChild<QLineEdit*>(QStringLiteral("LAB:LabelDescription"))) d->setFocus();
}

}  // namespace

// The window lives on the stack for the length of the call, and the controls created with new are
// its children and are deleted with it.
int UpdateLabels() {
  UpdateLabelsWindow w;
  return w.runForm();
}

}  // namespace tvp
