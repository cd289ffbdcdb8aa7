#include "labels/UpdateLabels.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "catalogue/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "labels/FavoriteFont.h"
#include "labels/LabelForm.h"
#include "labels/LabelRecords.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

// One option of the form: radio buttons on a text field, each standing for one value.
struct Option {
  QString field;
  QGroupBox* box = nullptr;
  QButtonGroup* group = nullptr;
};

// A text element and the font field its texts are typed in.
struct FontedText {
  QWidget* control;
  qint32 LabelsRecord::*font;
};

class UpdateLabelsWindow : public RecordFormWindow {
 public:
  UpdateLabelsWindow();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LabelForm& labelForm() { return static_cast<LabelForm&>(form()); }
  QWidget* page(const QString& title, const QString& name);
  QLineEdit* line(const char* field, const QString& prompt, int x, int y, int width, QWidget* on, const char* tip);
  QPlainTextEdit* text(const char* field, int x, int y, int width, int height, QWidget* on, const char* tip);
  QPushButton* fontButton(const QString& caption, qint32 LabelsRecord::*font, int x, int y, QWidget* on);
  QLabel* fontLine(const QString& name, int x, int y, QWidget* on);
  void option(const char* field, const QString& title, const QStringList& values, int x, int y, int width,
                 int height, QWidget* on, const char* tip);
  void coverPage(const QString& title, const QString& name, const char* field, qint32 LabelsRecord::*font,
                 const char* tip);
  void optionChosen(const Option& o, const QString& value);
  void showOptions();
  void switchType();
  void showImagePosition();
  void showSizeEntries();
  void refreshFonts();

  QTabWidget* tabs_;
  std::vector<Option> options_;
  std::vector<FontedText> fonted_;
  std::vector<std::pair<QLabel*, qint32 LabelsRecord::*>> fontLines_;
  std::vector<QWidget*> cdGeneral_, cassetteGeneral_, sizeEntries_;
  std::vector<QWidget*> noRecall_;
  QGroupBox* imagePosition_ = nullptr;
  bool opened_ = false;
};

UpdateLabelsWindow::UpdateLabelsWindow()
    : RecordFormWindow(QStringLiteral("UpdateLabels"),
                       [](int request) { return std::make_unique<LabelForm>(request); }) {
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
  line("LAB:LabelDescription", QStringLiteral("&Description:"), 52, 34, 150, general, "Label Description");
  QLineEdit* spine = line("LAB:CDSpine", QStringLiteral("&Spine:"), 52, 52, 160, general, "Text on CD Spine");
  QLineEdit* cdTitle = line("LAB:CDTitle", QStringLiteral("&Title:"), 52, 70, 160, general, "Text on CD Title Area");
  QLineEdit* image = line("LAB:ImageName", QStringLiteral("Image:"), 52, 88, 160, general, "Filename of Image");
  QPushButton* spineFont = fontButton(QStringLiteral("Select Font"), &LabelsRecord::CDSpineFontID, 218, 51, general);
  QPushButton* titleFont = fontButton(QStringLiteral("Select Font"), &LabelsRecord::CDTitleFontID, 218, 69, general);
  auto* selectFile = new QPushButton(QStringLiteral("Select File"), general);
  selectFile->setObjectName(QStringLiteral("SelectFile"));
  selectFile->setAutoDefault(false);
  place(selectFile, 218, 87, 60, 14);
  connect(selectFile, &QPushButton::clicked, this, [this] { labelForm().chooseImage(); });
  connect(image, &QLineEdit::editingFinished, this, [this] { showImagePosition(); });
  fonted_.push_back({spine, &LabelsRecord::CDSpineFontID});
  fonted_.push_back({cdTitle, &LabelsRecord::CDTitleFontID});
  for (QWidget* w : {static_cast<QWidget*>(spine), static_cast<QWidget*>(cdTitle), static_cast<QWidget*>(image),
                     static_cast<QWidget*>(spineFont), static_cast<QWidget*>(titleFont),
                     static_cast<QWidget*>(selectFile)}) {
    cdGeneral_.push_back(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) cdGeneral_.push_back(findChild<QLabel*>(e->objectName() + "Prompt"));
  }

  QPlainTextEdit* cassetteTitle = text("LAB:CassetteTitle", 52, 52, 160, 40, general, "Text for Cassette Title");
  QPlainTextEdit* flap = text("LAB:CassetteFlap", 52, 96, 160, 40, general, "Text on Cassette Flap");
  auto* cassetteTitlePrompt = new QLabel(QStringLiteral("&Title:"), general);
  cassetteTitlePrompt->setBuddy(cassetteTitle);
  place(cassetteTitlePrompt, 6, 52, 0, 10);
  auto* flapPrompt = new QLabel(QStringLiteral("&Flap:"), general);
  flapPrompt->setBuddy(flap);
  place(flapPrompt, 6, 96, 0, 10);
  fonted_.push_back({cassetteTitle, &LabelsRecord::CassetteTitleFontID});
  fonted_.push_back({flap, &LabelsRecord::CassetteFlapFontID});
  cassetteGeneral_ = {cassetteTitle, flap, cassetteTitlePrompt, flapPrompt,
                      fontButton(QStringLiteral("Select Font"), &LabelsRecord::CassetteTitleFontID, 218, 52, general),
                      fontButton(QStringLiteral("Select Font"), &LabelsRecord::CassetteFlapFontID, 218, 96, general)};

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
  sizeEntries_ = {width, height, findChild<QLabel*>(QStringLiteral("LAB:ImageSizeXPrompt")),
                  findChild<QLabel*>(QStringLiteral("LAB:ImageSizeYPrompt"))};

  coverPage(QStringLiteral("Side A"), QStringLiteral("SideA"), "LAB:CassetteContentsA",
            &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side A Contents");
  coverPage(QStringLiteral("Side B"), QStringLiteral("SideB"), "LAB:CassetteContentsB",
            &LabelsRecord::CassetteContentsFontID, "Text for Cassette Side B Contents");

  auto* preview = new QPushButton(QStringLiteral("Preview"), this);
  preview->setObjectName(QStringLiteral("Preview"));
  preview->setAutoDefault(false);
  preview->setEnabled(rt::Procedures::has(QStringLiteral("PreviewLabel")));
  place(preview, 4, 195, 45, 14);
  connect(preview, &QPushButton::clicked, this, [this] { labelForm().preview(); });
  okButton(202, 195, 45, 14);
  cancelButton(251, 195, 45, 14);

  // A recalled type, or another station's version of the label, shows the controls of its type.
  connect(&form(), &RecordForm::redisplay, this, [this] {
    showOptions();
    if (opened_) switchType();
    refreshFonts();
  });
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { refreshFonts(); });
  timer->start(1000);
}

QWidget* UpdateLabelsWindow::page(const QString& title, const QString& name) {
  auto* p = new QWidget(tabs_);
  p->setObjectName(name);
  tabs_->addTab(p, title);
  return p;
}

QLineEdit* UpdateLabelsWindow::line(const char* field, const QString& prompt, int x, int y, int width, QWidget* on,
                                    const char* tip) {
  QLineEdit* e = entry(QString::fromLatin1(field), x, y, width, 12, on);
  e->setToolTip(QString::fromLatin1(tip));
  QLabel* p = this->prompt(prompt, e, x - 46 < 2 ? 2 : x - 46, y + 2);
  p->setObjectName(QString::fromLatin1(field) + QStringLiteral("Prompt"));
  connect(e, &QLineEdit::editingFinished, this, [this] { refreshFonts(); });
  return e;
}

QPlainTextEdit* UpdateLabelsWindow::text(const char* field, int x, int y, int width, int height, QWidget* on,
                                         const char* tip) {
  auto* t = new QPlainTextEdit(on);
  t->setObjectName(QString::fromLatin1(field));
  t->setToolTip(QString::fromLatin1(tip));
  t->setTabChangesFocus(true);
  place(t, x, y, width, height);
  bind(t);
  noRecall_.push_back(t);
  return t;
}

QPushButton* UpdateLabelsWindow::fontButton(const QString& caption, qint32 LabelsRecord::*font, int x, int y,
                                            QWidget* on) {
  auto* b = new QPushButton(caption, on);
  b->setAutoDefault(false);
  b->setToolTip(QStringLiteral("Select font for this element"));
  place(b, x, y, 60, 14);
  connect(b, &QPushButton::clicked, this, [this, font] { labelForm().chooseFont(LAB().*font); });
  return b;
}

QLabel* UpdateLabelsWindow::fontLine(const QString& name, int x, int y, QWidget* on) {
  auto* l = new QLabel(on);
  l->setObjectName(name);
  place(l, x, y, 200, 10);
  return l;
}

void UpdateLabelsWindow::coverPage(const QString& title, const QString& name, const char* field,
                                   qint32 LabelsRecord::*font, const char* tip) {
  QWidget* p = page(title, name);
  QPlainTextEdit* t = text(field, 4, 4, 280, 138, p, tip);
  fonted_.push_back({t, font});
  QPushButton* b = fontButton(QStringLiteral("&Select Font"), font, 4, 148, p);
  b->setObjectName(name + QStringLiteral("SelectFont"));
  fontLines_.emplace_back(fontLine(name + QStringLiteral("Font"), 70, 150, p), font);
}

void UpdateLabelsWindow::option(const char* field, const QString& title, const QStringList& values, int x, int y,
                                   int width, int height, QWidget* on, const char* tip) {
  Option o;
  o.field = QString::fromLatin1(field);
  o.box = new QGroupBox(title, on);
  o.box->setObjectName(o.field);
  o.box->setToolTip(QString::fromLatin1(tip));
  place(o.box, x, y, width, height);
  o.group = new QButtonGroup(o.box);
  const int step = (width - 8) / int(values.size());
  for (int i = 0; i < values.size(); ++i) {
    auto* r = new QRadioButton(values[i], o.box);
    r->setObjectName(o.field + QLatin1Char('=') + values[i]);
    r->installEventFilter(this);
    place(r, 4 + i * step, 10, step, 10);
    o.group->addButton(r);
  }
  o.box->setFocusProxy(o.group->buttons().front());
  options_.push_back(o);
  const size_t index = options_.size() - 1;
  connect(o.group, &QButtonGroup::buttonClicked, this, [this, index](QAbstractButton* b) {
    optionChosen(options_[index], b->text());
  });
}

void UpdateLabelsWindow::optionChosen(const Option& o, const QString& value) {
  LAB().set(o.field, rt::Value(value));
  if (o.field == QLatin1String("LAB:LabelType")) switchType();
  if (o.field == QLatin1String("LAB:ImageSize")) {
    labelForm().sizeChosen();
    showSizeEntries();
  }
  refreshFonts();
}

void UpdateLabelsWindow::showOptions() {
  for (const Option& o : options_) {
    const QString value = LAB().get(o.field).toText();
    o.group->setExclusive(false);
    for (QAbstractButton* b : o.group->buttons()) b->setChecked(b->text() == value);
    o.group->setExclusive(true);
    if (QAbstractButton* checked = o.group->checkedButton()) o.box->setFocusProxy(checked);
  }
}

void UpdateLabelsWindow::switchType() {
  const bool cd = EditedAsCDLabel(LAB());
  for (QWidget* w : cdGeneral_) if (w) w->setVisible(cd);
  for (QWidget* w : cassetteGeneral_) w->setVisible(!cd);
  for (int i = 0; i < tabs_->count(); ++i) {
    const QString name = tabs_->widget(i)->objectName();
    if (name == QLatin1String("General")) continue;
    const bool cdTab = name != QLatin1String("SideA") && name != QLatin1String("SideB");
    tabs_->setTabVisible(i, cdTab == cd);
  }
  showImagePosition();
}

void UpdateLabelsWindow::showImagePosition() { imagePosition_->setVisible(!LAB().ImageName.isBlank()); }

void UpdateLabelsWindow::showSizeEntries() {
  for (QWidget* w : sizeEntries_) if (w) w->setVisible(labelForm().sizeEntriesShown());
}

void UpdateLabelsWindow::refreshFonts() {
  for (const auto& [line, font] : fontLines_) line->setText(FavoriteFontDescription(LAB().*font));
  for (const FontedText& t : fonted_) ApplyFavoriteFont(LAB().*t.font, t.control);
}

void UpdateLabelsWindow::showEvent(QShowEvent* event) {
  RecordFormWindow::showEvent(event);
  if (opened_) return;
  opened_ = true;
  labelForm().windowOpened();
  switchType();
  showSizeEntries();
  if (form().request() == rt::RequestChange)
    if (auto* d = findChild<QLineEdit*>(QStringLiteral("LAB:LabelDescription"))) d->setFocus();
}

// The recall key on an option recalls its field; the cassette and cover texts take the key and recall nothing.
bool UpdateLabelsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      rt::keyCode(*static_cast<QKeyEvent*>(event)) == form().definition().recallKey) {
    if (auto* r = qobject_cast<QRadioButton*>(watched)) {
      form().RecallField(r->objectName().section(QLatin1Char('='), 0, 0));
      return true;
    }
    if (std::find(noRecall_.begin(), noRecall_.end(), watched) != noRecall_.end()) return true;
  }
  return RecordFormWindow::eventFilter(watched, event);
}

}  // namespace

int UpdateLabels() {
  UpdateLabelsWindow w;
  return w.runForm();
}

}  // namespace tvp
