/*
 * Builds the controls that the label windows share and keeps them in step with the label record.
 * The builder methods place each control and note it in lists: texts with their font fields, font
 * descriptions, the controls of each label type, and texts without recall. Later refreshFonts,
 * switchType, showOptions and eventFilter work through those lists, so a control missing from them
 * is not updated. A click on an option writes the record first and then adjusts the window from
 * it.
 */
#include "labels/LabelWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "labels/FavoriteFont.h"
#include "labels/LabelRecords.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

LabelWindow::LabelWindow(const QString& procedure, const FormFactory& makeForm)
    : RecordFormWindow(procedure, makeForm) {
  // The timer belongs to the window and ends with it. Its ticks pick up font changes that no
  // control here reports, such as a font picked through chooseFont.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { refreshFonts(); });
  timer->start(1000);
}

QLineEdit* LabelWindow::line(const char* field, const QString& prompt, int x, int y, int width, QWidget* on,
                             const char* tip) {
  QLineEdit* e = entry(QString::fromLatin1(field), x, y, width, 12, on);
  e->setToolTip(QString::fromLatin1(tip));
  // The prompt stands 46 units left of the entry but no nearer the edge than 2: an entry at 52 has
  // it at 6, one at 40 at 2.
  QLabel* p = this->prompt(prompt, e, x - 46 < 2 ? 2 : x - 46, y + 2);
  // generalControls finds the prompt again by this name, so the two must be changed together.
  p->setObjectName(QString::fromLatin1(field) + QStringLiteral("Prompt"));
  connect(e, &QLineEdit::editingFinished, this, [this] { refreshFonts(); });
  return e;
}

QPlainTextEdit* LabelWindow::text(const char* field, int x, int y, int width, int height, QWidget* on,
                                  const char* tip) {
  auto* t = new QPlainTextEdit(on);
  t->setObjectName(QString::fromLatin1(field));
  t->setToolTip(QString::fromLatin1(tip));
  // Tab moves on to the next control instead of being typed into the text.
  t->setTabChangesFocus(true);
  place(t, x, y, width, height);
  bind(t);
  // Listed so that eventFilter swallows the recall key here.
  noRecall_.push_back(t);
  return t;
}

QPushButton* LabelWindow::fontButton(const QString& caption, qint32 LabelsRecord::*font, int x, int y, QWidget* on) {
  auto* b = new QPushButton(caption, on);
  b->setAutoDefault(false);
  b->setToolTip(QStringLiteral("Select font for this element"));
  place(b, x, y, 60, 14);
  // The field is given as a member pointer and looked up in the record at the click, so the button
  // works on the value held then.
  connect(b, &QPushButton::clicked, this, [this, font] { labelForm().chooseFont(LAB().*font); });
  return b;
}

QLabel* LabelWindow::fontLine(const QString& name, int x, int y, QWidget* on) {
  auto* l = new QLabel(on);
  l->setObjectName(name);
  place(l, x, y, 200, 10);
  return l;
}

// The button and font description follow the text's height: with top 20 and height 138 the button
// stands at 164 and the description at 166.
void LabelWindow::contents(QWidget* page, int top, int height, const QString& name, const char* field,
                           qint32 LabelsRecord::*font, const char* tip) {
  QPlainTextEdit* t = text(field, 4, top, 280, height, page, tip);
  fonted_.push_back({t, font});
  QPushButton* b = fontButton(QStringLiteral("&Select Font"), font, 4, top + height + 6, page);
  b->setObjectName(name + QStringLiteral("SelectFont"));
  fontLines_.emplace_back(fontLine(name + QStringLiteral("Font"), 70, top + height + 8, page), font);
}

// The CD and cassette controls are laid over the same area, both starting at top + 18, so
// switchType must hide one set before the page is usable. The description stands in neither list
// and shows for both types.
void LabelWindow::generalControls(QWidget* on, int top) {
  line("LAB:LabelDescription", QStringLiteral("&Description:"), 52, top, 150, on, "Label Description");
  QLineEdit* spine = line("LAB:CDSpine", QStringLiteral("&Spine:"), 52, top + 18, 160, on, "Text on CD Spine");
  QLineEdit* cdTitle = line("LAB:CDTitle", QStringLiteral("&Title:"), 52, top + 36, 160, on, "Text on CD Title Area");
  QLineEdit* image = line("LAB:ImageName", QStringLiteral("Image:"), 52, top + 54, 160, on, "Filename of Image");
  QPushButton* spineFont = fontButton(QStringLiteral("Select Font"), &LabelsRecord::CDSpineFontID, 218, top + 17, on);
  QPushButton* titleFont = fontButton(QStringLiteral("Select Font"), &LabelsRecord::CDTitleFontID, 218, top + 35, on);
  auto* selectFile = new QPushButton(QStringLiteral("Select File"), on);
  selectFile->setObjectName(QStringLiteral("SelectFile"));
  selectFile->setAutoDefault(false);
  place(selectFile, 218, top + 53, 60, 14);
  connect(selectFile, &QPushButton::clicked, this, [this] { labelForm().chooseImage(); });
  fonted_.push_back({spine, &LabelsRecord::CDSpineFontID});
  fonted_.push_back({cdTitle, &LabelsRecord::CDTitleFontID});
  for (QWidget* w : {static_cast<QWidget*>(spine), static_cast<QWidget*>(cdTitle), static_cast<QWidget*>(image),
                     static_cast<QWidget*>(spineFont), static_cast<QWidget*>(titleFont),
                     static_cast<QWidget*>(selectFile)}) {
    cdGeneral_.push_back(w);
    // An entry's prompt is a separate widget and has to be hidden with it; switchType skips it if
    // the lookup found none.
    if (auto* e = qobject_cast<QLineEdit*>(w)) cdGeneral_.push_back(findChild<QLabel*>(e->objectName() + "Prompt"));
  }

  QPlainTextEdit* cassetteTitle = text("LAB:CassetteTitle", 52, top + 18, 160, 40, on, "Text for Cassette Title");
  QPlainTextEdit* flap = text("LAB:CassetteFlap", 52, top + 62, 160, 40, on, "Text on Cassette Flap");
  // text makes no prompt, unlike line, so these are built by hand; the buddy lets the prompt's
  // shortcut key lead to the text.
  auto* cassetteTitlePrompt = new QLabel(QStringLiteral("&Title:"), on);
  cassetteTitlePrompt->setBuddy(cassetteTitle);
  place(cassetteTitlePrompt, 6, top + 18, 0, 10);
  auto* flapPrompt = new QLabel(QStringLiteral("&Flap:"), on);
  flapPrompt->setBuddy(flap);
  place(flapPrompt, 6, top + 62, 0, 10);
  fonted_.push_back({cassetteTitle, &LabelsRecord::CassetteTitleFontID});
  fonted_.push_back({flap, &LabelsRecord::CassetteFlapFontID});
  cassetteGeneral_ = {cassetteTitle, flap, cassetteTitlePrompt, flapPrompt,
                      fontButton(QStringLiteral("Select Font"), &LabelsRecord::CassetteTitleFontID, 218, top + 18, on),
                      fontButton(QStringLiteral("Select Font"), &LabelsRecord::CassetteFlapFontID, 218, top + 62, on)};
}

QPushButton* LabelWindow::previewButton(int x, int y) {
  auto* preview = new QPushButton(QStringLiteral("Preview"), this);
  preview->setObjectName(QStringLiteral("Preview"));
  preview->setAutoDefault(false);
  // Stays disabled unless a PreviewLabel procedure is registered.
  preview->setEnabled(rt::Procedures::has(QStringLiteral("PreviewLabel")));
  place(preview, x, y, 45, 14);
  connect(preview, &QPushButton::clicked, this, [this] { labelForm().preview(); });
  return preview;
}

void LabelWindow::option(const char* field, const QString& title, const QStringList& values, int x, int y, int width,
                         int height, QWidget* on, const char* tip) {
  Option o;
  o.field = QString::fromLatin1(field);
  o.box = new QGroupBox(title, on);
  o.box->setObjectName(o.field);
  o.box->setToolTip(QString::fromLatin1(tip));
  place(o.box, x, y, width, height);
  o.group = new QButtonGroup(o.box);
  // Shares the box's width evenly, less 8 units of margin: 120 wide with two values gives steps of
  // 56, at 4 and 60. The list of values must not be empty.
  const int step = (width - 8) / int(values.size());
  for (int i = 0; i < values.size(); ++i) {
    auto* r = new QRadioButton(values[i], o.box);
    // The name reads like "LAB:LabelType=CD"; eventFilter takes the part before the equals sign as
    // the field to recall.
    r->setObjectName(o.field + QLatin1Char('=') + values[i]);
    r->installEventFilter(this);
    place(r, 4 + i * step, 10, step, 10);
    o.group->addButton(r);
  }
  o.box->setFocusProxy(o.group->buttons().front());
  options_.push_back(o);
  // The handler keeps the index, not a reference, because adding further options can move the
  // vector's elements.
  const size_t index = options_.size() - 1;
  // This signal comes from clicks, not from showOptions checking a button, so showing a record
  // does not write to it. The button's text is the stored value, so a caption must match the value
  // exactly.
  connect(o.group, &QButtonGroup::buttonClicked, this, [this, index](QAbstractButton* b) {
    optionChosen(options_[index], b->text());
    refreshFonts();
  });
}

void LabelWindow::optionChosen(const Option& o, const QString& value) {
  // The field must be set before switchType, which reads the type back from the record.
  LAB().set(o.field, rt::Value(value));
  if (o.field == QLatin1String("LAB:LabelType")) switchType();
}

void LabelWindow::switchType() {
  const bool cd = EditedAsCDLabel(LAB());
  for (QWidget* w : cdGeneral_) if (w) w->setVisible(cd);
  for (QWidget* w : cassetteGeneral_) w->setVisible(!cd);
}

void LabelWindow::showOptions() {
  for (const Option& o : options_) {
    const QString value = LAB().get(o.field).toText();
    // An exclusive group refuses to uncheck its checked button. Lifting that for the moment lets a
    // value that matches no button leave them all unchecked.
    o.group->setExclusive(false);
    for (QAbstractButton* b : o.group->buttons()) b->setChecked(b->text() == value);
    o.group->setExclusive(true);
    // Focus given to the box goes to the checked button; with none checked, the earlier target
    // stays.
    if (QAbstractButton* checked = o.group->checkedButton()) o.box->setFocusProxy(checked);
  }
}

void LabelWindow::refreshFonts() {
  for (const auto& [line, font] : fontLines_) line->setText(FavoriteFontDescription(LAB().*font));
  for (const FontedText& t : fonted_) ApplyFavoriteFont(LAB().*t.font, t.control);
}

// The recall key on an option recalls its field; the cassette and cover texts take the key and recall nothing.
bool LabelWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only the recall key is handled here; other events, and the key on other controls, go on to the
  // base class. Returning true keeps the key from the control itself.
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

}  // namespace tvp
