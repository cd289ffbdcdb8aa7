/*
 * Runs the floating tool window that shows the selected control's format, offers the report type's
 * fields for dragging and picks the tool for placing new controls. A selection comes in through
 * showSelection(), which has FormatOf() read the control into format_ and redisplay() put that on
 * the widgets. A user's change goes the other way: it alters format_, and apply() emits it;
 * ApplyFormat() is the function that writes such a format into the current control. Most handlers
 * end in giveKeysBack(), so that typing goes to the designer and not to this window. One window at
 * a time is kept behind theWindow(), and the designer tables it takes when built are released
 * once, on closing or on destruction.
 */
#include "designer/ControlsAndFieldsWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

#include "designer/ControlPropertiesDialog.h"
#include "designer/DesignCanvasView.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "designer/LayoutDesigner.h"
#include "designer/RecordTextEntry.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/DialogUnits.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/WindowPosition.h"
#include "runtime/values/Picture.h"

namespace bandlay {

namespace {
const QString PositionFile = QStringLiteral(".\\bandset.ini");
const QString PositionSection = QStringLiteral("PropertiesBox");
const rt::PositionKeys PlaceKeys{QStringLiteral("WindowXposition"), QStringLiteral("WindowYposition"), false, true};
// These are dialog units and not pixels. RolledHeight is both the title strip and the whole window
// when rolled up. ListLess is 6 more than ListTop, which leaves a strip of 6 units below the field
// list where the mouse can size the window.
constexpr int Width = 107, MinHeight = 123, RolledHeight = 9, ListTop = 70, ListLess = 76;
QString T(const char* key, const char* text) { return DesignerTextOr(key, text); }

// A QPointer turns null by itself when the window is deleted, so a caller does not meet a dangling
// pointer.
QPointer<ControlsAndFieldsWindow>& theWindow() {
  static QPointer<ControlsAndFieldsWindow> w;
  return w;
}

// The field list drags the selected field's number under the designer's drop id.
class FieldList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void startDrag(Qt::DropActions) override {
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    auto* data = new QMimeData;
    // The number is read as text from column 1, so a field numbered 12 travels as the characters
    // "12". fillFields() must keep that column a bare number.
    data->setData(QString::fromLatin1(FieldDragMime), item->text(1).toLatin1());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setDragCursor(QCursor(Qt::CrossCursor).pixmap(), Qt::CopyAction);
    drag->exec(Qt::CopyAction);
  }
};
}  // namespace

// The three flags make an index from 0 to 7. Bold and underline give 1 + 4 = 5 and so 8892, which
// is 8192 for underline plus the bold weight 700. Without bold, the italic and underline styles
// carry no weight at all: italic alone is 4096, not 4496.
qint16 FormatStyle(bool bold, bool italic, bool underline) {
  static const qint16 styles[8] = {400, 700, 4096, 4796, 8192, 8892, 12288, 12988};
  return styles[(bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0)];
}

// Rebuilds the style from the three buttons but keeps what they cannot show: a strike-out and a
// weight other than 400 or 700. The largest result, with all bits in use, is 32767 and still fits
// a qint16.
qint16 ToggledStyle(int shown, bool bold, bool italic, bool underline) {
  constexpr int kWeight = 0xFFF, kStrikeOut = 16384;
  int style = FormatStyle(bold, italic, underline);
  const int weight = shown & kWeight;
  const bool ownWeight = weight != 0 && weight != 400 && weight != 700;
  // A weight of its own survives while the bold button agrees with it. For a shown style of 300,
  // pressing italic gives 4096 + 300 = 4396; pressing bold as well disagrees with the light
  // weight, and the table's 4796 stands.
  if (ownWeight && bold == (weight >= 600)) style = (style & ~kWeight) | weight;
  return qint16(style | (shown & kStrikeOut));
}

namespace {
// Reading, writing and the enabled state of the text box all ask this one function, so a new kind
// with a text is added here.
bool takesText(int kind) { return kind == KindImage || kind == KindString || kind == KindField; }
}  // namespace

ControlFormat FormatOf(const LayoutControl& c) {
  ControlFormat f;
  const QString face = rt::fontFamily(c.FONTNAME).left(40);
  f.fontName = face.trimmed().isEmpty() ? QStringLiteral("Arial") : face;
  f.fontSize = c.FONTSIZE ? c.FONTSIZE : qint16(10);
  f.fontColour = c.FONTCOLOR;
  f.fontStyle = c.FONTSTYLE ? c.FONTSTYLE : qint16(400);
  const QChar j = c.JUSTIFICATION.isEmpty() ? QChar() : c.JUSTIFICATION.at(0).toUpper();
  // Upper and lower case count alike, so "c" gives 2. An empty or other value gives 0, which
  // checks none of the three buttons and is not written back.
  f.alignment = j == QLatin1Char('L') ? 1 : j == QLatin1Char('C') ? 2 : j == QLatin1Char('R') ? 3 : 0;
  f.text = takesText(c.CONTROLTYPE) ? c.PICTURE.left(255) : QString();
  return f;
}

// Writes a format into the designer's current control. It returns false and changes nothing when
// no control is current or the number finds none.
bool ApplyFormat(LayoutDesigner& d, const ControlFormat& f) {
  if (!d.CURRENTCONTROL) return false;
  LayoutControl* c = d.control(d.CURRENTBAND, d.CURRENTCONTROL);
  if (!c) return false;
  d.SELECTEDCTRL = SelectControl;
  d.ShowSelection();
  // What the window showed of the control and was not changed stays as the control holds it (a name or
  // picture longer than the window shows, a picture written back as it reads); a font left to the
  // report's takes the values shown for it.
  const ControlFormat shown = FormatOf(*c);
  if (f.fontName != shown.fontName || c->FONTNAME.trimmed().isEmpty()) c->FONTNAME = f.fontName;
  c->FONTSTYLE = f.fontStyle;
  c->FONTSIZE = f.fontSize;
  c->FONTCOLOR = f.fontColour;
  // An alignment of 0 leaves the control's own justification in place; 2 picks index 1 of "LCR"
  // and writes "C".
  if (f.alignment >= 1 && f.alignment <= 3)
    c->JUSTIFICATION = QString(QLatin1Char("LCR"[f.alignment - 1]));
  // The comparison also keeps a Field's picture from going through FieldPicture() again when, say,
  // just the font size was changed.
  if (takesText(c->CONTROLTYPE) && f.text != shown.text)
    c->PICTURE = c->CONTROLTYPE == KindField ? LayoutControl::FieldPicture(f.text) : f.text;
  c->ApplyProperties();
  d.DESIGNCHANGED = 1;
  d.Refresh();
  return true;
}

ControlsAndFieldsWindow* ControlsAndFieldsWindow::running() { return theWindow().data(); }

// Called with a window already open, this brings that one forward and ignores the argument: the
// designer window is taken when the tool window is built.
ControlsAndFieldsWindow* ControlsAndFieldsWindow::open(QWidget* designerWindow) {
  if (!theWindow()) theWindow() = new ControlsAndFieldsWindow(designerWindow);
  theWindow()->show();
  theWindow()->raise();
  return theWindow();
}

int ControlsAndFieldsWindow::unitsToPixels(int units) const {
  return rt::DialogUnits(rt::windowFont()).toPixelsY(units);
}

// The window is a child of the designer window, which therefore owns it. It has no frame, so the
// title strip, the roll button, the close button and the moving and sizing by mouse are all made
// here.
ControlsAndFieldsWindow::ControlsAndFieldsWindow(QWidget* designerWindow)
    : QWidget(designerWindow, Qt::Tool | Qt::FramelessWindowHint), designer_(designerWindow) {
  setObjectName(QStringLiteral("ControlsAndFieldsWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(rt::windowFont());
  const rt::DialogUnits du(rt::windowFont());
  auto at = [&du](QWidget* w, int x, int y, int wd, int h) { w->setGeometry(du.toPixels(QRect(x, y, wd, h))); };
  auto* title = new QLabel(T("WindowCaption", "Controls and fields"), this);
  title->setObjectName(QStringLiteral("Title"));
  title->setAutoFillBackground(true);
  QPalette p = title->palette();
  p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
  p.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
  title->setPalette(p);
  // Presses on the title pass through the label to the window, where mousePressEvent() starts the
  // move.
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  at(title, 0, 0, Width - 18, RolledHeight);
  auto tool = [this, &at](const QString& name, const QString& tip, QStyle::StandardPixmap icon, int x, int y, int w = 9,
                          int h = 9) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(style()->standardIcon(icon));
    b->setAutoRaise(true);
    at(b, x, y, w, h);
    return b;
  };
  roll_b_ = tool(QStringLiteral("Roll"), T("RollupButtonTooltip", "Rollup"), QStyle::SP_TitleBarShadeButton, Width - 18, 0);
  close_b_ = tool(QStringLiteral("Close"), T("CloseButtonTooltip", "Close Window"), QStyle::SP_TitleBarCloseButton,
                  Width - 9, 0);

  fonts_ = new QComboBox(this);
  fonts_->setObjectName(QStringLiteral("Fonts"));
  fonts_->setToolTip(T("FontNameListboxTooltip", "Fonts"));
  // The set sorts the names and drops the duplicates that come from cutting off the foundry.
  std::set<QString> faces;
  // A family installed from several foundries is listed once, by its own name ("C059", not "C059 [UKWN]").
  for (const QString& f : QFontDatabase::families()) faces.insert(rt::fontFamily(f).left(31));
  for (const QString& f : faces) fonts_->addItem(f);
  at(fonts_, 2, 11, 72, 11);
  sizes_ = new QComboBox(this);
  sizes_->setObjectName(QStringLiteral("Sizes"));
  sizes_->setToolTip(T("FontSizeListboxTooltip", "Font size"));
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) sizes_->addItem(QString::number(s), s);
  at(sizes_, 76, 11, 29, 11);

  bold_b_ = tool(QStringLiteral("Bold"), T("BoldButtonTooltip", "Bold"), QStyle::SP_ArrowUp, 2, 24, 12, 11);
  bold_b_->setText(QStringLiteral("B"));
  italic_b_ = tool(QStringLiteral("Italic"), T("ItalicButtonTooltip", "Italic"), QStyle::SP_ArrowRight, 15, 24, 12, 11);
  italic_b_->setText(QStringLiteral("I"));
  underline_b_ = tool(QStringLiteral("Underline"), T("UnderlineButtonTooltip", "Underline"), QStyle::SP_ArrowDown, 28, 24, 12, 11);
  underline_b_->setText(QStringLiteral("U"));
  // tool() gives each button an icon, which these three do not want. It is removed so that the
  // letter alone is shown.
  for (QToolButton* b : {bold_b_, italic_b_, underline_b_}) {
    b->setIcon(QIcon());
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  QFont f = bold_b_->font();
  f.setBold(true);
  bold_b_->setFont(f);
  f = italic_b_->font();
  f.setItalic(true);
  italic_b_->setFont(f);
  f = underline_b_->font();
  f.setUnderline(true);
  underline_b_->setFont(f);
  colour_b_ = tool(QStringLiteral("FontColour"), T("FontColorButtonTooltip", "Font colour"), QStyle::SP_DialogResetButton, 41, 24, 12, 11);
  const char* alignTips[3][2] = {{"LeftAlignButtonTooltip", "Align left"}, {"CenterAlignButtonTooltip", "Center"},
                                 {"RightAlignButtonTooltip", "Align right"}};
  const char* alignText[3] = {"L", "C", "R"};
  for (int i = 0; i < 3; ++i) {
    align_[i] = tool(QStringLiteral("Align%1").arg(i + 1), T(alignTips[i][0], alignTips[i][1]), QStyle::SP_FileIcon,
                     56 + i * 13, 24, 12, 11);
    align_[i]->setIcon(QIcon());
    align_[i]->setText(QString::fromLatin1(alignText[i]));
    align_[i]->setCheckable(true);
    align_[i]->setAutoExclusive(true);
  }
  const char* toolTips[5][2] = {{"TipButtonCancel", "Cancel"}, {"ControlTypeBox", "Box"}, {"ControlTypeLine", "Line"},
                                {"ControlTypeImage", "Image"}, {"ControlTypeString", "String"}};
  const char* toolText[5] = {"↖", "▭", "╱", "▣", "Ab"};
  // The tools are one choice of their own: the alignment buttons beside them are another.
  auto* toolChoice = new QButtonGroup(this);
  // The index is the tool number that setTool() keeps and toolChosen() sends, with 0 for the
  // pointer, so the order of these tables matters to the receiver.
  for (int i = 0; i < 5; ++i) {
    tools_[i] = tool(QStringLiteral("Tool%1").arg(i), T(toolTips[i][0], toolTips[i][1]), QStyle::SP_FileIcon,
                     2 + i * 15, 37, 14, 12);
    tools_[i]->setIcon(QIcon());
    tools_[i]->setText(QString::fromUtf8(toolText[i]));
    tools_[i]->setCheckable(true);
    toolChoice->addButton(tools_[i]);
    connect(tools_[i], &QToolButton::clicked, this, [this, i] { setTool(i); });
  }
  tools_[0]->setChecked(true);
  text_ = new QLineEdit(this);
  HoldRecordText(text_);
  text_->setObjectName(QStringLiteral("Text"));
  // This is the same 255 at which FormatOf() cuts the text, so a text that was loaded and not
  // touched compares as unchanged.
  text_->setMaxLength(255);
  at(text_, 2, 52, 88, 11);
  more_ = new QPushButton(QStringLiteral("..."), this);
  more_->setObjectName(QStringLiteral("More"));
  at(more_, 92, 52, 13, 11);

  fields_ = new FieldList(this);
  fields_->setObjectName(QStringLiteral("Fields"));
  fields_->setColumnCount(2);
  fields_->setHeaderLabels({T("FieldListboxHeaderText", "Fields"), QStringLiteral("Nr")});
  fields_->setRootIsDecorated(false);
  fields_->setDragEnabled(true);
  fields_->setDragDropMode(QAbstractItemView::DragOnly);
  fields_->header()->setStretchLastSection(false);
  fields_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  fields_->setColumnWidth(1, du.toPixelsX(20));
  // Names that differ only at their end ("Additional information 1", "... 2") stay told apart.
  fields_->setTextElideMode(Qt::ElideMiddle);

  // Each element changes its own part of the format; the rest stays as the control has it.
  connect(close_b_, &QToolButton::clicked, this, &QWidget::close);
  connect(roll_b_, &QToolButton::clicked, this, [this] { roll(); });
  connect(fonts_, &QComboBox::activated, this, [this] {
    format_.fontName = fonts_->currentText().left(40);
    apply();
  });
  connect(sizes_, &QComboBox::activated, this, [this] {
    format_.fontSize = qint16(sizes_->currentData().toInt());
    apply();
  });
  for (QToolButton* b : {bold_b_, italic_b_, underline_b_})
    connect(b, &QToolButton::clicked, this, [this] {
      bold_ = bold_b_->isChecked(), italic_ = italic_b_->isChecked(), underline_ = underline_b_->isChecked();
      // The new style starts from the one in format_ and replaces it, so several presses in a row
      // build on one another.
      format_.fontStyle = ToggledStyle(format_.fontStyle, bold_, italic_, underline_);
      apply();
    });
  for (int i = 0; i < 3; ++i)
    connect(align_[i], &QToolButton::clicked, this, [this, i] {
      format_.alignment = i + 1;
      apply();
    });
  connect(text_, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the box merely loses the focus. The modified flag, which
    // redisplay() clears, keeps that from writing an untouched text back and marking the design as
    // changed.
    if (!updating_ && text_->isModified()) apply();
  });
  connect(colour_b_, &QToolButton::clicked, this, [this] {
    QColor c = rt::report::colourFromCode(format_.fontColour);
    if (!rt::prompts().chooseColour(c)) return;
    format_.fontColour = qint32(rt::report::colourCode(c));
    apply();
  });
  connect(more_, &QPushButton::clicked, this, [this] { editText(); });

  // Taken once for the life of the window; release() is the counterpart.
  for (rt::Table* t : {&AllFields, &FonTypes, &R_Types}) UseDesignerTable(*t);
  rememberedHeight_ = unitsToPixels(MinHeight);
  setFixedWidth(du.toPixelsX(Width));
  resize(du.toPixelsX(Width), rememberedHeight_);
  // Without a saved place the window opens at 1, 1; either way off the designer's menus.
  move(rt::placeOnScreen(this, 1, 1, width(), height()).topLeft());
  rt::keepPosition(this, PositionSection, PositionFile, PlaceKeys);
  move(clearOfMenus(pos()));
  // This is the place bringForward() returns to. Moves made to get out of the way of the menus
  // later on do not update it; a move by the user does.
  remembered_ = pos();
  // The designer grows and moves with its paper: the window keeps off its menus wherever it goes.
  if (designer_) designer_->installEventFilter(this);
  // A list closed without a choice (Escape, a click elsewhere) leaves the keys in it, where the next arrow
  // key would change the selected control's face or size.
  for (QComboBox* list : {fonts_, sizes_}) list->view()->window()->installEventFilter(this);
  // Starts with nothing selected, so the format elements are disabled until a control is shown.
  display(nullptr);
}

// Returns the nearest allowed place for the wanted one: on the screen, and below the menu bar and
// tool bar if it would cover them. The two bars are joined into one rectangle, and the horizontal
// place is kept where the screen allows.
QPoint ControlsAndFieldsWindow::clearOfMenus(QPoint wanted) const {
  QRect r = rt::placeOnScreen(this, wanted.x(), wanted.y(), width(), height());
  if (!designer_) return r.topLeft();
  QRect menus;
  for (const QWidget* bar : {static_cast<const QWidget*>(designer_->findChild<QMenuBar*>()),
                             static_cast<const QWidget*>(designer_->findChild<QToolBar*>())})
    if (bar && bar->isVisible()) menus |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  // QRect::bottom() is the last row inside the rectangle, so bars that end at row 59 put the
  // window at 60.
  if (r.intersects(menus)) r = rt::placeOnScreen(this, r.x(), menus.bottom() + 1, width(), height());
  return r.topLeft();
}

// Watches two kinds of object: the popup lists of the combo boxes and the designer window. Events
// are looked at and passed on, not swallowed.
bool ControlsAndFieldsWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Hide)
    for (QComboBox* list : {fonts_, sizes_})
      if (watched == list->view()->window() && focusWidget() == list) giveKeysBack();
  // While the user drags the window by its title, moving_ holds this back, or the two moves would
  // work against each other.
  if (watched == designer_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize) && isVisible() && !moving_) {
    const QPoint clear = clearOfMenus(pos());
    if (clear != pos()) move(clear);
  }
  return QWidget::eventFilter(watched, e);
}

// Covers the case where the window is deleted without a close, as when its parent goes. After a
// normal close release() does nothing more.
ControlsAndFieldsWindow::~ControlsAndFieldsWindow() {
  release();
  if (theWindow() == this) theWindow() = nullptr;
}

void ControlsAndFieldsWindow::release() {
  if (released_) return;
  released_ = true;
  for (rt::Table* t : {&R_Types, &FonTypes, &AllFields}) ReleaseDesignerTable(*t);
}

// With WA_DeleteOnClose the object lives on for a while after closing. Clearing the pointer now
// lets open() build a new window in the meantime, and the test against this in the destructor
// keeps the old one from clearing the new one's entry.
void ControlsAndFieldsWindow::closeEvent(QCloseEvent* e) {
  release();
  if (theWindow() == this) theWindow() = nullptr;
  QWidget::closeEvent(e);
}

// Lists the fields of reportType_. The cursor starts at that type with field number 0 and walks in
// key order until another type or the end of the table comes. A field number that AllFields does
// not know is left out.
void ControlsAndFieldsWindow::fillFields() {
  fields_->clear();
  std::vector<std::pair<QString, qint32>> rows;
  FonTypesRecord o(FonTypes);
  o.TypeNumber = reportType_;
  o.FieldNumber = 0;
  rt::Cursor c(FonTypes, FonTypesRecord::TypeKey);
  c.set(o);
  AllFieldsRecord f(AllFields);
  while (c.next(o) && o.TypeNumber == reportType_) {
    f.FieldNumber = o.FieldNumber;
    if (AllFields.get(f, AllFieldsRecord::FieldNumberKey)) rows.emplace_back(f.UserFieldName.text(), f.FieldNumber);
  }
  // The sort ignores case and is stable, so fields of equal name stay in the order in which the
  // cursor gave them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  for (const auto& [name, number] : rows) {
    auto* item = new QTreeWidgetItem(fields_, {name, QString::number(number)});
    item->setToolTip(0, name);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// The constructor leaves the list empty; it is filled here, and again for each change of type.
void ControlsAndFieldsWindow::typeChanged(qint32 reportType) {
  reportType_ = reportType;
  fillFields();
}

// Without a control under the current numbers the window is just cleared, and neither the
// designer's state nor the keys are touched. Otherwise pending states are reset before the control
// is marked as selected and shown.
void ControlsAndFieldsWindow::controlSelected(LayoutDesigner& d) {
  if (!d.control(d.CURRENTBAND, d.CURRENTCONTROL)) {
    showSelection(&d);
    return;
  }
  d.ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  d.SELECTEDCTRL = SelectControl;
  d.ShowSelection();
  showSelection(&d);
  giveKeysBack();
}

// The control selected in the designer, if any.
const LayoutControl* ControlsAndFieldsWindow::selected(const LayoutDesigner* d) {
  return d && d->IsControlSelected() ? d->control(d->CURRENTBAND, d->CURRENTCONTROL) : nullptr;
}

// The designer, band and control number together identify a selection. Without one the result is
// an empty Shown, whose control is 0; redisplay() and apply() test for that.
ControlsAndFieldsWindow::Shown ControlsAndFieldsWindow::selectionOf(const LayoutDesigner* d) {
  return selected(d) ? Shown{d, d->CURRENTBAND, d->CURRENTCONTROL} : Shown{};
}

void ControlsAndFieldsWindow::showSelection(const LayoutDesigner* d) {
  shown_ = selectionOf(d);
  display(selected(d));
}

// Suits repeated calls: the widgets are rewritten when another control is selected or the
// control's format has changed elsewhere. Rewriting them each time would wipe out a text being
// typed.
void ControlsAndFieldsWindow::follow(const LayoutDesigner* d) {
  const LayoutControl* c = selected(d);
  // The comparison is with shownFormat_, the format as last read, because format_ already holds
  // the user's own changes.
  if (selectionOf(d) != shown_ || (c && FormatOf(*c) != shownFormat_)) showSelection(d);
}

// Reads the control into two copies: format_, which the elements alter, and shownFormat_, which
// stays as read for follow(). A null control gives an empty format with all buttons off.
void ControlsAndFieldsWindow::display(const LayoutControl* c) {
  format_ = c ? FormatOf(*c) : ControlFormat{QString(), 0, 0, 0, 0, QString()};
  shownFormat_ = format_;
  rt::report::ReportFont style;
  style.setStyleCode(format_.fontStyle);
  bold_ = c && style.bold, italic_ = c && style.italic, underline_ = c && style.underline;
  shownKind_ = c ? c->CONTROLTYPE : 0;
  redisplay();
}

// Puts format_ and the current tool on the widgets without reading the control again, so text
// typed but not yet applied is replaced by format_.text.
void ControlsAndFieldsWindow::redisplay() {
  updating_ = true;
  const bool shown = shown_.control != 0;
  // MatchFixedString ignores case, so a control's "arial" finds the system's "Arial".
  int font = format_.fontName.isEmpty() ? -1 : fonts_->findText(format_.fontName, Qt::MatchFixedString);
  if (font < 0 && !format_.fontName.isEmpty()) {
    // A face the system lacks by that name (a design's "Arial") is listed as it is, in its place.
    font = 0;
    while (font < fonts_->count() && fonts_->itemText(font).compare(format_.fontName, Qt::CaseInsensitive) < 0) ++font;
    // The loop has stopped at the first name that does not sort before the new one, or at the end
    // of the list, where the name is then appended.
    fonts_->insertItem(font, format_.fontName);
  }
  fonts_->setCurrentIndex(font);
  // A size that is not in the list, such as 13, is not found and leaves the box blank. The
  // control's size is not affected by that.
  sizes_->setCurrentIndex(shown ? sizes_->findData(format_.fontSize ? format_.fontSize : 10) : -1);
  bold_b_->setChecked(bold_), italic_b_->setChecked(italic_), underline_b_->setChecked(underline_);
  // No alignment of the three (none selected, or the control's own "default") checks none of them.
  for (int i = 0; i < 3; ++i) {
    // An exclusive set does not let its checked button be unchecked, so exclusiveness is lifted
    // while the state is set.
    align_[i]->setAutoExclusive(false);
    align_[i]->setChecked(format_.alignment == i + 1);
    align_[i]->setAutoExclusive(true);
  }
  tools_[tool_]->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{fonts_, sizes_, bold_b_, italic_b_, underline_b_, colour_b_,
                                                    align_[0], align_[1], align_[2]})
    w->setEnabled(shown);
  const bool editable = shown && takesText(shownKind_);
  text_->setText(format_.text);
  text_->setModified(false);
  text_->setEnabled(editable);
  more_->setEnabled(editable);
  updating_ = false;
}

// Sends format_ with the text now in the box. It does nothing while redisplay() is filling the
// widgets or when no control is shown.
void ControlsAndFieldsWindow::apply() {
  if (updating_ || !shown_.control) return;
  if (shownKind_ == KindField && !rt::Picture::withinLimits(text_->text())) {
    // A picture beyond what pictures allow is refused, and the picture shown stays the control's.
    QApplication::beep();
    text_->setText(format_.text);
    text_->setFocus();
    return;
  }
  // The text is taken along with any change, so a text still being typed is not lost when a font
  // button is pressed.
  format_.text = text_->text();
  emit applyFormat(format_);
  giveKeysBack();
}

// Opens the editor that fits the kind and applies what it returns. A cancelled file choice leaves
// the text as it was.
void ControlsAndFieldsWindow::editText() {
  QString text = text_->text();
  if (shownKind_ == KindField) {
    QString example;
    text = runPictureEditor(text, 255, example, false);
  } else if (shownKind_ == KindString) {
    text = EnterTextDialog(text);
  } else if (shownKind_ == KindImage) {
    rt::FileRequest r;
    r.caption = T("CaptionSelectImageFile", "Select image file");
    r.filter = T("ImageFileMasks", "BMP file|*.BMP|All files|*.*");
    r.defaultName = text;
    const QString chosen = rt::prompts().openFile(r);
    if (!chosen.isEmpty()) {
      // A file of the current directory is kept by its name alone.
      const QFileInfo file(chosen);
      // With /work as the current directory, /work/logo.bmp is kept as logo.bmp, while
      // /work/img/logo.bmp lies in another directory and keeps its full path.
      text = file.absolutePath().compare(QDir::currentPath(), Qt::CaseInsensitive) == 0 ? file.fileName() : chosen;
    }
  } else {
    return;
  }
  text_->setText(text);
  apply();
}

void ControlsAndFieldsWindow::setTool(int tool) {
  // The number indexes tools_, so it is held to the five tools there are.
  tool_ = std::clamp(tool, 0, 4);
  tools_[tool_]->setChecked(true);
  if (designer_) designer_->setCursor(tool_ ? Qt::CrossCursor : Qt::ArrowCursor);
  emit toolChosen(tool_);
  giveKeysBack();
}

// Hands the keyboard to the designer, and to its canvas when that is visible. While the designer
// is hidden nothing happens and the focus stays where it is.
void ControlsAndFieldsWindow::giveKeysBack() {
  if (!designer_ || !designer_->isVisible()) return;
  // At once, not once the window manager has activated the designer: keys typed meanwhile (the window system
  // still gave those typed on after Escape to the closing list) would change the selected control's font.
  rt::keysNowGoTo(designer_);
  designer_->activateWindow();
  QApplication::setActiveWindow(designer_->window());
  if (auto* canvas = designer_->findChild<DesignCanvasView*>(); canvas && canvas->isVisible())
    canvas->setFocus(Qt::OtherFocusReason);
}

// Goes back to the pointer once a control has been placed. toolChosen() is not sent here, unlike
// in setTool().
void ControlsAndFieldsWindow::placementDone() {
  tool_ = 0;
  if (designer_) designer_->unsetCursor();
  redisplay();
}

// Starts from the remembered place and not the present one, so a window that had to dodge the
// menus returns if they are no longer in the way.
void ControlsAndFieldsWindow::bringForward() {
  move(clearOfMenus(remembered_));
  show();
  raise();
  giveKeysBack();
}

void ControlsAndFieldsWindow::roll() {
  const rt::DialogUnits du(rt::windowFont());
  if (expanded_) {
    rememberedHeight_ = height();
    // This must come before the height shrinks: resizeEvent() then returns early and does not take
    // the rolled height for rememberedHeight_.
    expanded_ = false;
    setFixedHeight(du.toPixelsY(RolledHeight));
    roll_b_->setToolTip(T("RolldownButtonTooltip", "Roll down"));
    roll_b_->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
  } else {
    expanded_ = true;
    setMinimumHeight(du.toPixelsY(MinHeight));
    // setFixedHeight() had set both limits, so the maximum is lifted as well as the minimum
    // changed; otherwise the window could not grow.
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width(), rememberedHeight_);
    roll_b_->setToolTip(T("RollupButtonTooltip", "Rollup"));
    roll_b_->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
  }
}

void ControlsAndFieldsWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!expanded_) return;
  const rt::DialogUnits du(rt::windowFont());
  if (height() < du.toPixelsY(MinHeight)) {
    // This resize brings another event with the proper height, which does the layout, so the
    // present one ends here.
    resize(width(), du.toPixelsY(MinHeight));
    return;
  }
  rememberedHeight_ = height();
  // The field list takes up all the height the window gains. At the minimum of 123 units it has
  // 123 - 76 = 47 units.
  fields_->setGeometry(du.toPixelsX(2), du.toPixelsY(ListTop), du.toPixelsX(Width - 4), height() - du.toPixelsY(ListLess));
}

void ControlsAndFieldsWindow::mousePressEvent(QMouseEvent* e) {
  // The title strip moves the window; the strip below the field list sizes it.
  moving_ = e->position().y() < rt::DialogUnits(rt::windowFont()).toPixelsY(RolledHeight);
  // Screen coordinates are used because the window moves under the mouse, which would make
  // positions relative to it jump.
  dragFrom_ = e->globalPosition().toPoint();
}

void ControlsAndFieldsWindow::mouseMoveEvent(QMouseEvent* e) {
  const QPoint now = e->globalPosition().toPoint();
  if (moving_) {
    const QPoint to = pos() + (now - dragFrom_);
    // The window's corner stops at 0 in both directions, so the title strip cannot be dragged off
    // past the top or left.
    move(std::max(0, to.x()), std::max(0, to.y()));
    remembered_ = pos();
    // Each step is measured from the last mouse position, so this has to be renewed after every
    // move.
    dragFrom_ = now;
  } else if (expanded_ && (e->buttons() & Qt::LeftButton)) {
    // The position is relative to the window's top, so it is the new height as it stands. Heights
    // at or below the minimum are ignored.
    const int h = int(e->position().y());
    if (h > rt::DialogUnits(rt::windowFont()).toPixelsY(MinHeight)) resize(width(), h);
  }
}

void ControlsAndFieldsWindow::mouseReleaseEvent(QMouseEvent*) {
  // Clearing this lets eventFilter() move the window off the menus again when the designer next
  // moves or changes size.
  moving_ = false;
  giveKeysBack();
}

}  // namespace bandlay
