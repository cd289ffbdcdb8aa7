// The "Control Properties" window over its model, and "Enter text".
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

#include "designer/ControlPropertiesDialog.h"
#include "designer/DesignerTables.h"
#include "designer/DesignFont.h"
#include "designer/DesignerTexts.h"
#include "designer/LayoutControl.h"
#include "designer/RecordTextEntry.h"
#include "runtime/report/ReportFont.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Picture.h"

namespace bandlay {

namespace {

QString T(const char* key, const char* text) { return DesignerTextOr(key, text); }

// The widgets are a working copy of the model. load() carries the model's values into them and
// store() carries them back, so a handler that changes the model stores first, makes its change
// and then loads. Skipping store() would lose what was typed since the last load, and skipping
// load() would leave elements on show that the new kind does not have.
class ControlPropertiesWindow : public rt::Window {
 public:
  // The model is held by reference and edited in place, so it must outlive the window. The three
  // tabs are built before load() runs, because load() touches widgets on all of them.
  explicit ControlPropertiesWindow(ControlPropertiesModel& m) : Window(QStringLiteral("ControlProperties")), m_(m) {
    setWindowTitle(T("WinCaptionControlProp", "Control Properties"));
    setHelpTopic(T("HelpControlProperties", "Control Properties"));
    setFixedDesignSize(250, 200);
    tabs_ = new QTabWidget(this);
    place(tabs_, 4, 4, 242, 172);
    auto* props = new QWidget;
    auto* extra = new QWidget;
    auto* position = new QWidget;
    tabs_->addTab(props, T("TextsControlPropTab2", "Properties"));
    // The tab index is kept because load() shows or hides this tab by it, depending on the kind.
    extraIndex_ = tabs_->addTab(extra, T("TextsControlPropTab3", "Extra"));
    tabs_->addTab(position, T("TextsControlPropTab1", "Position"));
    buildProperties(props);
    buildExtra(extra);
    buildPosition(position);

    auto* font = new QPushButton(T("ButtonReportFont", "&Font"), this);
    font->setToolTip(T("ButtonReportFontTip", "Font"));
    font->setObjectName(QStringLiteral("Font"));
    fontButton_ = font;
    auto* ok = new QPushButton(T("TextButtonOk", "OK"), this);
    ok->setToolTip(T("TipButtonOk", "Accept"));
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T("TextButtonCancel", "Cancel"), this);
    cancel->setToolTip(T("TipButtonCancel", "Cancel"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* help = new QPushButton(T("TextButtonHelp", "Help"), this);
    help->setToolTip(T("TipButtonHelp", "Help"));
    place(font, 4, 182, 44, 14), place(ok, 96, 182, 48, 14), place(cancel, 148, 182, 48, 14);
    place(help, 200, 182, 46, 14);
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    // OK goes through finish() and not straight to accept(), so that a picture beyond the limits
    // can still keep the window open.
    connect(ok, &QPushButton::clicked, this, [this] { finish(); });
    // Cancel does not undo what handlers have already stored in the model. The caller sees a
    // response other than completed and drops the whole model.
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    // The font button must exist by now too, since load() sets its visibility.
    load();
    kind_->setFocus();
  }

 private:
  void buildProperties(QWidget* tab) {
    auto* group = new QGroupBox(T("TextsControlProp", "Control properties"), tab);
    place(group, 2, 2, 236, 104);
    place(new QLabel(T("TextsControlType", "Control type"), group), 6, 12, 50, 10);
    kind_ = new QComboBox(group);
    kind_->setObjectName(QStringLiteral("Kind"));
    // The kind number travels as item data. The handler below and load() both go by that data, so
    // neither depends on the row a kind has in the list.
    for (int k = KindImage; k <= KindTextField; ++k) kind_->addItem(LayoutControl::kindName(k), k);
    place(kind_, 60, 10, 90, 12);
    fieldPrompt_ = new QLabel(T("TextsField", "Field"), group);
    place(fieldPrompt_, 6, 28, 50, 10);
    fields_ = new QListWidget(group);
    fields_->setObjectName(QStringLiteral("Fields"));
    place(fields_, 60, 26, 170, 38);
    entryPrompt_ = new QLabel(group);
    place(entryPrompt_, 6, 70, 50, 10);
    entry_ = new QLineEdit(group);
    HoldRecordText(entry_);
    entry_->setObjectName(QStringLiteral("Entry"));
    entry_->setMaxLength(256);
    place(entry_, 60, 68, 146, 12);
    imageButton_ = new QPushButton(QStringLiteral("..."), group);
    imageButton_->setObjectName(QStringLiteral("ImageFile"));
    pictureButton_ = new QPushButton(QStringLiteral("..."), group);
    pictureButton_->setObjectName(QStringLiteral("PictureEditor"));
    place(imageButton_, 208, 68, 12, 12), place(pictureButton_, 220, 68, 12, 12);
    example_ = new QLabel(group);
    example_->setObjectName(QStringLiteral("Example"));
    place(example_, 60, 86, 170, 10);

    fieldGroup_ = new QGroupBox(T("TextsFieldProp", "Field properties"), tab);
    place(fieldGroup_, 2, 108, 236, 44);
    transparent_ = new QCheckBox(T("TextsTransparent", "Transparent"), fieldGroup_);
    transparent_->setObjectName(QStringLiteral("Transparent"));
    place(transparent_, 6, 12, 70, 12);
    place(new QLabel(T("TextsJustification", "Justification"), fieldGroup_), 84, 14, 50, 10);
    justification_ = new QComboBox(fieldGroup_);
    justification_->setObjectName(QStringLiteral("Justification"));
    justification_->addItem(T("JustLeft", "Left"), QStringLiteral("L"));
    justification_->addItem(T("JustRight", "Right"), QStringLiteral("R"));
    justification_->addItem(T("JustCenter", "Center"), QStringLiteral("C"));
    // Default must stay the fourth entry: load() falls back to index 3 when the control's
    // justification is none of the listed letters.
    justification_->addItem(T("JustDefault", "Default"), QStringLiteral("D"));
    place(justification_, 136, 12, 80, 12);
    resize_ = new QCheckBox(T("TextsResizeToFit", "Resize to fit"), fieldGroup_);
    resize_->setObjectName(QStringLiteral("Resize"));
    place(resize_, 6, 28, 80, 12);

    // activated comes from a user's choice, also when the same kind is chosen again, and not from
    // setCurrentIndex(). So load() can set the box without coming back here, and setKind() gets to
    // hear of a kind confirmed again.
    connect(kind_, &QComboBox::activated, this, [this] {
      // This has to come before setKind(): store() decides by the kind in the model where the
      // entry text belongs, and the text on show was still typed for the old kind.
      store();
      m_.setKind(kind_->currentData().toInt());
      load();
    });
    // Unlike activated, currentRowChanged is also raised when load() refills the list or sets its
    // row. Without the loading_ test those changes would count as picks and run store() on
    // half-loaded widgets.
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (loading_) return;
      store();
      m_.pickField(row);
      load();
    });
    connect(entry_, &QLineEdit::editingFinished, this, [this] {
      // A refused picture has already been replaced by the model's own, so there is nothing to
      // store.
      if (!pictureAccepted()) return;
      store();
      load();
    });
    connect(imageButton_, &QPushButton::clicked, this, [this] {
      rt::FileRequest r;
      r.caption = T("CaptionSelectImageFile", "Select image file");
      r.filter = T("ImageFileMasks", "BMP file|*.BMP|All files|*.*");
      r.defaultName = entry_->text();
      const QString chosen = rt::prompts().openFile(r);
      if (!chosen.isEmpty()) entry_->setText(chosen);
      // setText() does not raise editingFinished, so the chosen name has to be stored here. load()
      // then shows the name as the model holds it after setImageFile().
      store();
      load();
    });
    connect(pictureButton_, &QPushButton::clicked, this, [this] {
      QString example;
      const QString before = entry_->text();
      const QString picture = runPictureEditor(before, 50, example, false);
      // With the same picture and no example handed back there is nothing new, and the example
      // already on show stays.
      if (picture != before || !example.isEmpty()) {
        entry_->setText(picture);
        example_->setText(example);
      }
      // There is no load() after this store(), because load() would replace the editor's example
      // with the one PictureExample() gives for the picture.
      store();
    });
  }

  QSpinBox* colourSpin(QWidget* parent) {
    auto* s = new QSpinBox(parent);
    // 16777215 is 0xFFFFFF, the largest three-byte colour. The one value below zero, -1, means
    // transparent.
    s->setRange(-1, 16777215);
    return s;
  }

  void buildExtra(QWidget* tab) {
    extraGroup_ = new QGroupBox(T("TextsBoxLineProperties", "Box / Line properties"), tab);
    place(extraGroup_, 2, 2, 236, 148);
    options_ = new QGroupBox(extraGroup_);
    place(options_, 6, 10, 224, 40);
    rounded_ = new QCheckBox(T("TextsRoundCorners", "Round corners"), options_);
    rounded_->setObjectName(QStringLiteral("Rounded"));
    place(rounded_, 6, 12, 80, 12);
    sample_ = new QFrame(options_);
    place(sample_, 120, 8, 60, 26);
    auto* colours = new QGroupBox(T("TextsLineFillColor", "Colours"), extraGroup_);
    place(colours, 6, 54, 224, 70);
    lineLabel_ = new QLabel(T("TextsLineColor", "Line colour"), colours);
    place(lineLabel_, 6, 14, 50, 10);
    line_ = colourSpin(colours);
    line_->setObjectName(QStringLiteral("LineColour"));
    place(line_, 60, 12, 70, 12);
    lineButton_ = new QPushButton(QStringLiteral("..."), colours);
    place(lineButton_, 132, 12, 12, 12);
    fillLabel_ = new QLabel(T("TextsFillColor", "Fill colour"), colours);
    place(fillLabel_, 6, 32, 50, 10);
    fill_ = colourSpin(colours);
    fill_->setObjectName(QStringLiteral("FillColour"));
    place(fill_, 60, 30, 70, 12);
    fillButton_ = new QPushButton(QStringLiteral("..."), colours);
    place(fillButton_, 132, 30, 12, 12);
    place(new QLabel(T("TextsTranspInfo", "-1 for transparent colour"), colours), 6, 50, 200, 10);
    auto pick = [this](QSpinBox* spin, const char* key, const char* text) {
      // A transparent value has no colour to start the chooser from, so white stands in for it. If
      // the chooser is cancelled the spin box keeps its -1.
      QColor c = spin->value() < 0 ? QColor(Qt::white) : rt::report::colourFromCode(spin->value());
      (void)key, (void)text;
      if (rt::prompts().chooseColour(c)) spin->setValue(int(rt::report::colourCode(c)));
    };
    connect(lineButton_, &QPushButton::clicked, this, [this, pick] { pick(line_, "CaptionSelectLineColor", "Select line color"); });
    connect(fillButton_, &QPushButton::clicked, this, [this, pick] { pick(fill_, "CaptionSelectFillColor", "Select fill color"); });
    for (QSpinBox* s : {line_, fill_}) connect(s, &QSpinBox::valueChanged, this, [this] { showSample(); });
    connect(rounded_, &QCheckBox::toggled, this, [this] { showSample(); });
  }

  // Rows 0 and 1 (left and top) are plain numbers. Rows 2 and 3 (width and height) add a
  // Default/Fixed pair, which goes into defaults_ and fixed_ at i - 2, so index 0 is the width and
  // index 1 the height.
  void buildPosition(QWidget* tab) {
    auto* group = new QGroupBox(T("TextsPosition", "Position"), tab);
    place(group, 2, 2, 236, 100);
    const char* rows[4][2] = {{"TextsLeft", "Left"}, {"TextsTop", "Top"}, {"TextsWidth", "Width"}, {"TextsHeight", "Height"}};
    for (int i = 0; i < 4; ++i) {
      // Rows are 20 units apart: 12, 32, 52 and 72. Labels sit 2 units lower to line up with the
      // text in the boxes.
      const int y = 12 + i * 20;
      place(new QLabel(T(rows[i][0], rows[i][1]), group), 6, y + 2, 40, 10);
      pos_[i] = new QSpinBox(group);
      pos_[i]->setRange(0, 999999);
      // The object name is the English word and not the translated label, so it stays the same in
      // whatever language the texts are.
      pos_[i]->setObjectName(QString::fromLatin1(rows[i][1]));
      if (i < 2) {
        place(new QLabel(T("TextsFromMargin", "From margin"), group), 50, y + 2, 50, 10);
        place(pos_[i], 104, y, 60, 12);
      } else {
        auto* def = new QRadioButton(T("TextsDefault", "Default"), group);
        auto* fixed = new QRadioButton(T("TextsFixed", "Fixed"), group);
        def->setObjectName(QString::fromLatin1(rows[i][1]) + QStringLiteral("Default"));
        // Radio buttons with one parent exclude one another. Without a button group for each row,
        // choosing Default for the height would clear the choice made for the width.
        auto* g = new QButtonGroup(group);
        g->addButton(def), g->addButton(fixed);
        place(def, 50, y, 40, 12), place(fixed, 92, y, 36, 12), place(pos_[i], 130, y, 60, 12);
        defaults_[i - 2] = def;
        fixed_[i - 2] = fixed;
        QSpinBox* spin = pos_[i];
        // Default empties the number to 0 and locks it. Going back to Fixed unlocks it but does
        // not bring the earlier size back. The spin box is captured by its pointer because pos_[i]
        // depends on the loop variable.
        connect(def, &QRadioButton::toggled, this, [spin](bool on) {
          if (on) spin->setValue(0);
          spin->setEnabled(!on);
        });
      }
    }
  }

  // Draws the sample from the widgets and not from the model, so it follows a colour or the corner
  // option before anything is stored. A box gets a frame, a fill and a radius of 6 or 0 pixels;
  // other kinds get a single top border in the line colour.
  void showSample() {
    const QString border = line_->value() < 0 ? QStringLiteral("transparent") : rt::report::colourFromCode(line_->value()).name();
    const QString fill = fill_->value() < 0 ? QStringLiteral("transparent") : rt::report::colourFromCode(fill_->value()).name();
    // The kind is the one thing read from the model. The kind box stores and loads at once, so the
    // two agree by the time load() draws the sample.
    const bool box = m_.values.kind == KindBox;
    sample_->setStyleSheet(box ? QStringLiteral("QFrame{border:1px solid %1;background:%2;border-radius:%3px}")
                                     .arg(border, fill, rounded_->isChecked() ? QStringLiteral("6") : QStringLiteral("0"))
                               : QStringLiteral("QFrame{border-top:1px solid %1}").arg(border));
  }

  // Fills the widgets from the model and sets what is visible for the kind. It can be called at
  // any time, but it overwrites whatever has not been stored.
  void load() {
    loading_ = true;
    const ControlPropertiesRequest& v = m_.values;
    const auto s = m_.shown();
    kind_->setCurrentIndex(kind_->findData(v.kind));
    // The list is built anew only when other fields are offered: a click that picks a field must find the
    // row it pressed still there, and the list keeps the focus it took.
    QStringList offered;
    for (const OfferedField& f : m_.fields()) offered << f.userName;
    QStringList shownNames;
    for (int i = 0; i < fields_->count(); ++i) shownNames << fields_->item(i)->text();
    // Names alone are compared, in their order. Another set of fields with the same names keeps
    // the old rows, which is harmless to the choice because pickField() works by row.
    if (offered != shownNames) {
      fields_->clear();
      fields_->addItems(offered);
    }
    // The model gives -1 when no field is chosen, which leaves the list without a current row.
    fields_->setCurrentRow(m_.chosenField());
    fields_->setVisible(s.fieldList), fieldPrompt_->setVisible(s.fieldList);
    entry_->setVisible(s.entry), entryPrompt_->setVisible(s.entry), example_->setVisible(s.pictureButton);
    // The model hands over a text key and not a prompt, and the key is turned into words here. A
    // key other than the two named gives the general "Text" prompt.
    entryPrompt_->setText(s.entryPrompt == QLatin1String("TextsFilename") ? T("TextsFilename", "Filename")
                          : s.entryPrompt == QLatin1String("TextsPicture") ? T("TextsPicture", "Picture")
                                                                          : T("TextsText", "Text"));
    entry_->setText(v.picture);
    imageButton_->setVisible(s.imageButton);
    pictureButton_->setVisible(s.pictureButton);
    pictureButton_->setEnabled(hasPictureEditor());
    if (s.pictureButton) example_->setText(PictureExample(v.picture));
    fieldGroup_->setVisible(s.fieldGroup);
    resize_->setVisible(s.resize);
    fontButton_->setVisible(s.font);
    tabs_->setTabVisible(extraIndex_, s.extra);
    options_->setVisible(s.rounded || s.line);
    options_->setTitle(s.rounded ? T("ControlBoxOptionGroupText", "Box options") : QString());
    rounded_->setVisible(s.rounded);
    fillLabel_->setVisible(s.fill), fill_->setVisible(s.fill), fillButton_->setVisible(s.fill);
    transparent_->setChecked(v.transparent);
    // The first letter decides. A value such as "" or "X" is not found, and max() turns the -1
    // into row 0, Left, for the moment; the next line sees that "L" is not the control's letter
    // and moves on to row 3, Default.
    justification_->setCurrentIndex(std::max(0, justification_->findData(v.justification.left(1))));
    if (justification_->currentData().toString() != v.justification.left(1)) justification_->setCurrentIndex(3);
    resize_->setChecked(v.resizable);
    rounded_->setChecked(v.rounded);
    line_->setValue(v.lineColour), fill_->setValue(v.fillColour);
    pos_[0]->setValue(v.x), pos_[1]->setValue(v.y);
    (m_.widthDefault ? defaults_[0] : fixed_[0])->setChecked(true);
    (m_.heightDefault ? defaults_[1] : fixed_[1])->setChecked(true);
    // The numbers come after the radio buttons, since switching to Default makes its handler write
    // 0. A default size shows 0, whatever width or height the model still holds.
    pos_[2]->setValue(m_.widthDefault ? 0 : v.width), pos_[3]->setValue(m_.heightDefault ? 0 : v.height);
    // The toggled handler runs when a button changes and not when it is set to what it was, so the
    // enabled state is set here outright.
    pos_[2]->setEnabled(!m_.widthDefault), pos_[3]->setEnabled(!m_.heightDefault);
    // The sample is drawn once more even if no colour changed: the kind may have, and that raises
    // no signal of the spin boxes.
    showSample();
    loading_ = false;
  }

  // Copies the widgets into the model, hidden ones included; load() filled those from the same
  // model, so they hand back what it held.
  void store() {
    ControlPropertiesRequest& v = m_.values;
    // A kind without an entry keeps the picture the model has. An image name goes through
    // setImageFile(), because a new file has effects the model decides; other texts are taken as
    // typed.
    if (m_.shown().entry) {
      if (v.kind == KindImage) m_.setImageFile(entry_->text());
      else v.picture = entry_->text();
    }
    v.transparent = transparent_->isChecked();
    v.justification = justification_->currentData().toString();
    v.resizable = resize_->isChecked();
    v.rounded = rounded_->isChecked();
    v.lineColour = line_->value(), v.fillColour = fill_->value();
    v.x = pos_[0]->value(), v.y = pos_[1]->value();
    m_.widthDefault = defaults_[0]->isChecked(), m_.heightDefault = defaults_[1]->isChecked();
    // With Default on, the spin box holds 0 and 0 is stored as the size. The flags set just before
    // tell that apart from a fixed size of 0.
    v.width = pos_[2]->value(), v.height = pos_[3]->value();
  }

  // No widget shows the font, so the model's font values go straight to the font choice and no
  // load() follows.
  void chooseFont() {
    store();
    ControlPropertiesRequest& v = m_.values;
    ChooseDesignFont(v.designFont, v.fontName, v.fontStyle, v.fontSize, v.fontColour);
  }

  // A Field's picture beyond what pictures allow is refused: a beep, the picture as it was, the focus back.
  bool pictureAccepted() {
    // Kinds other than Field have no limits to check here. The kind comes from the model, which is
    // the kind the entry was loaded for.
    if (m_.values.kind != KindField || rt::Picture::withinLimits(entry_->text())) return true;
    QApplication::beep();
    entry_->setText(m_.values.picture);
    // OK can be pressed with another tab in front. The entry is on the first tab and could not
    // take the focus while that is hidden.
    tabs_->setCurrentIndex(0);
    entry_->setFocus();
    return false;
  }

  // The entry is checked here as well as on editingFinished, and the values are stored before
  // accept(), because the caller reads the model once the window has closed.
  void finish() {
    if (!pictureAccepted()) return;
    store();
    setResponse(rt::ResponseCompleted);
    accept();
  }

  ControlPropertiesModel& m_;
  QTabWidget* tabs_;
  int extraIndex_ = 1;
  QComboBox* kind_;
  QLabel* fieldPrompt_;
  QListWidget* fields_;
  QLabel* entryPrompt_;
  QLineEdit* entry_;
  QPushButton *imageButton_, *pictureButton_, *fontButton_ = nullptr;
  QLabel* example_;
  QGroupBox *fieldGroup_, *extraGroup_, *options_;
  QCheckBox *transparent_, *resize_, *rounded_;
  QComboBox* justification_;
  QFrame* sample_;
  QLabel *lineLabel_, *fillLabel_;
  QSpinBox *line_, *fill_;
  QPushButton *lineButton_, *fillButton_;
  // The order is left, top, width, height, as in the rows of buildPosition(); load() and store()
  // rely on these indices.
  QSpinBox* pos_[4]{};
  QRadioButton* defaults_[2]{};
  QRadioButton* fixed_[2]{};
  // True while load() runs. The field list is the one handler that tests it.
  bool loading_ = false;
};

// Edits a copy of the text in the edit box. The caller's string is written when OK is pressed and
// is left alone on Cancel.
class EnterTextWindow : public rt::Window {
 public:
  explicit EnterTextWindow(QString& text) : Window(QStringLiteral("EnterTextDialog")), text_(text) {
    setWindowTitle(QStringLiteral("Enter text"));
    setFixedDesignSize(200, 110);
    edit_ = new QPlainTextEdit(this);
    HoldRecordText(edit_);
    edit_->setObjectName(QStringLiteral("Text"));
    edit_->setPlainText(text);
    QTextCursor c = edit_->textCursor();
    // The cursor goes behind the last character that is not white space, so typing continues the
    // text and not its padding: "Total   " puts it at 5, not at 8. The padding itself stays in the
    // box.
    c.setPosition(int(QString(text).remove(QRegularExpression(QStringLiteral("\\s+$"))).size()));
    edit_->setTextCursor(c);
    place(edit_, 4, 4, 192, 84);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("Godkend og afslut"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    place(ok, 96, 92, 48, 14), place(cancel, 148, 92, 48, 14);
    connect(ok, &QPushButton::clicked, this, [this] {
      // A plain text edit has no maximum length of its own, so the limit is applied here. A line
      // break counts as one character.
      text_ = edit_->toPlainText().left(255);
      setResponse(rt::ResponseCompleted);
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    edit_->setFocus();
  }

 private:
  QString& text_;
  QPlainTextEdit* edit_;
};

}  // namespace

// The request changes when the window ends with OK and not otherwise. The tables are in use before
// the model is built and until result() has been taken, and they are released in the reverse order
// on both outcomes.
bool RunControlPropertiesWindow(ControlPropertiesRequest& request) {
  for (rt::Table* t : {&AllFields, &FonTypes, &R_Types}) UseDesignerTable(*t);
  ControlPropertiesModel model(request);
  const bool ok = rt::openWindow<ControlPropertiesWindow>(rt::Invocation::Called, model) == rt::ResponseCompleted;
  if (ok) request = model.result();
  for (rt::Table* t : {&R_Types, &FonTypes, &AllFields}) ReleaseDesignerTable(*t);
  return ok;
}

// Both ways out keep to 255 characters, so a text of 300 comes back shortened even after Cancel.
QString EnterTextDialog(const QString& text) {
  QString edited = text.left(255);
  if (rt::openWindow<EnterTextWindow>(rt::Invocation::Called, edited) != rt::ResponseCompleted) return text.left(255);
  return edited;
}

}  // namespace bandlay
