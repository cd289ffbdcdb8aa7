/*
 * Lets the user change a list box's columns and looks while the list is on screen.
 * XploreFormatEditor holds the logic: it keeps a current row in the displayed columns and one in
 * all columns, and sends edits to the list control as they are made. XploreFormatBrowseBoxWindow
 * turns clicks, keys and entries into editor calls and then refills its controls from the editor.
 * The flag showing_ is set during that refill, so that the controls' own change signals do not
 * come back as edits.
 */
#include "foundation/XploreFormatBrowseBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "runtime/report/ReportFont.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

const QString kSection = QStringLiteral("XploreFormatBrowseBox");
// Radio order in both justification options.
const QChar kJustifications[] = {QLatin1Char('D'), QLatin1Char('L'), QLatin1Char('C'), QLatin1Char('R')};

// An offset of 0 becomes no indent at all in the list format, not an indent of zero.
std::optional<int> offset(int value) { return value != 0 ? std::optional<int>(value) : std::nullopt; }

}  // namespace

// ------------------------------------------------------------------------------------------ the editor

XploreFormatEditor::XploreFormatEditor(XploreListControl& list, XploreDisplayColumns& shown, XploreColumnList& all,
                                       const XploreLayout& defaults)
    : list_(list), shown_(shown), all_(all), defaults_(defaults), working_(list.listAttributes()),
      highlighted_(list.highlightedColumn()) {
  markShownIcons();
  // Both current rows count from 1, and 0 means that the list is empty.
  currentShown_ = shown_.empty() ? 0 : 1;
  currentAll_ = all_.empty() ? 0 : 1;
  showCurrent();
}

// Puts back the column highlight the list had when the editor was made, since showCurrent has
// moved it in the meantime, and returns the focus to the list.
XploreFormatEditor::~XploreFormatEditor() {
  list_.setHighlightedColumn(highlighted_);
  list_.focusList();
}

// Sets the icon of each row in the full list by looking for its listField among the displayed
// columns. add and hide keep the icons up to date one by one afterwards.
void XploreFormatEditor::markShownIcons() {
  for (XploreColumn& row : all_)
    row.shownIcon = std::any_of(shown_.begin(), shown_.end(), [&](const XploreColumn& c) { return c.listField == row.listField; })
                        ? 1
                        : 0;
}

// The pointer leads into shown_, so it must not be kept across a call that adds, removes or swaps
// columns. It is null when there is no current row.
const XploreColumn* XploreFormatEditor::column() const {
  return currentShown_ >= 1 && currentShown_ <= int(shown_.size()) ? &shown_[size_t(currentShown_ - 1)] : nullptr;
}

void XploreFormatEditor::showCurrent() {
  const XploreColumn* c = column();
  // The highlight goes by the column's position in the list's format, not by its row here; 0 is
  // passed when there is no current column or it is not marked as shown.
  list_.setHighlightedColumn(c && c->shown ? c->position : 0);
}

void XploreFormatEditor::selectShown(int row) {
  // A row out of range keeps the earlier selection. The window passes 0 when its list widget has
  // no current row.
  if (row >= 1 && row <= int(shown_.size())) currentShown_ = row;
  showCurrent();
}

void XploreFormatEditor::selectAll(int row) {
  if (row >= 1 && row <= int(all_.size())) currentAll_ = row;
  showCurrent();
}

// Applies one edit to two places: the column's row in shown_ and the matching column of the list's
// format text. The format is read from the list, parsed, changed in that one column and built
// again, so what the list holds for its other columns is not replaced from shown_. Without a
// current column that is marked as shown, nothing happens.
void XploreFormatEditor::editColumn(const std::function<void(XploreColumn&, rt::ListColumn&)>& edit) {
  if (!column() || !column()->shown) return;
  XploreColumn& row = shown_[size_t(currentShown_ - 1)];
  XploreLayout attributes = list_.listAttributes();
  auto columns = rt::parseListFormat(attributes.format);
  if (columns && row.position >= 1 && row.position <= int(columns->size())) {
    edit(row, (*columns)[size_t(row.position - 1)]);
    attributes.format = rt::buildListFormat(*columns);
    list_.setListAttributes(attributes);
  } else {
    // The format did not parse or has no such position. The edit still needs a column to write to,
    // so it gets a throwaway one and only the row changes.
    rt::ListColumn unused;
    edit(row, unused);
  }
}

void XploreFormatEditor::setHeader(const QString& header) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    // The list gets the cut text from the row, so both hold the same header of at most 20
    // characters.
    row.header = rt::cut(header, 20);
    c.header = row.header;
  });
}

void XploreFormatEditor::setWidth(int width) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) { row.width = c.width = width; });
}

void XploreFormatEditor::setHeaderOffset(int value) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    row.headerOffset = value;
    // The justification is written along with the indent, so the pair in the format agrees with
    // the row even if the format had another letter.
    c.headerJustification = row.headerJustification;
    c.headerIndent = offset(value);
  });
}

void XploreFormatEditor::setFieldOffset(int value) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    row.fieldOffset = value;
    c.justification = row.fieldJustification;
    c.indent = offset(value);
  });
}

// Each flag is a field in the row and a one-letter modifier in the list format, and both are
// switched together.
void XploreFormatEditor::setFlag(Flag flag, bool on) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    switch (flag) {
      case Flag::Fixed: row.fixed = on; c.set(QLatin1Char('F'), on); break;
      case Flag::Underline: row.underline = on; c.set(QLatin1Char('_'), on); break;
      case Flag::Border: row.rightBorder = on; c.set(QLatin1Char('|'), on); break;
      case Flag::Resize: row.resize = on; c.set(QLatin1Char('M'), on); break;
    }
  });
}

void XploreFormatEditor::setHeaderJustification(QChar letter) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    row.headerJustification = letter;
    // A format column without a header takes the row's text first, so that the justification has a
    // header to apply to.
    if (!c.header) c.header = row.header;
    c.headerJustification = letter;
    c.headerIndent = offset(row.headerOffset);
  });
}

void XploreFormatEditor::setFieldJustification(QChar letter) {
  editColumn([&](XploreColumn& row, rt::ListColumn& c) {
    row.fieldJustification = letter;
    c.justification = letter;
    c.indent = offset(row.fieldOffset);
  });
}

// Runs the edit twice, on working_, which the window displays, and on the attributes the list has
// now. The edit must therefore set values outright: one that added to a value would also depend on
// where each copy stood. Column edits do not pass through here and leave working_ alone.
void XploreFormatEditor::setAttributes(const std::function<void(XploreLayout&)>& edit) {
  edit(working_);
  XploreLayout attributes = list_.listAttributes();
  edit(attributes);
  list_.setListAttributes(attributes);
}

void XploreFormatEditor::setGeometry(int x, int y, int width, int height) {
  setAttributes([&](XploreLayout& l) {
    l.x = x;
    l.y = y;
    l.width = width;
    l.height = height;
  });
}

void XploreFormatEditor::setLineHeight(int lineHeight) {
  setAttributes([&](XploreLayout& l) { l.lineHeight = lineHeight; });
}

void XploreFormatEditor::setScrollBars(bool vertical, bool horizontal) {
  setAttributes([&](XploreLayout& l) {
    l.vscroll = vertical;
    l.hscroll = horizontal;
  });
}

void XploreFormatEditor::setFont(const QFont& font, const QColor& colour) {
  rt::report::ReportFont f;
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeOut = font.strikeOut();
  setAttributes([&](XploreLayout& l) {
    l.typeface = font.family();
    // Rounds to whole points: 8.25 becomes 8 and 9.75 becomes 10.
    l.fontSize = int(font.pointSizeF() + 0.5);
    l.fontStyle = f.styleCode();
    l.fontColour = qint32(rt::report::colourCode(colour));
  });
}

// The chooser starts from the font in working_. When it is cancelled, the list and working_ stay
// as they are.
bool XploreFormatEditor::chooseFont() {
  rt::report::ReportFont f;
  f.face = working_.typeface;
  f.size = working_.fontSize;
  f.setStyleCode(working_.fontStyle);
  QFont font = rt::report::toQFont(f);
  QColor colour = rt::report::colourFromCode(working_.fontColour);
  if (!rt::prompts().chooseFont(font, colour)) return false;
  setFont(font, colour);
  return true;
}

// Replaces the whole format by one built from shown_, for changes in which columns there are or in
// their order. It runs before showCurrent in add, hide and the moves, so that the highlight is set
// on the new format.
void XploreFormatEditor::rebuild() {
  XploreLayout attributes = list_.listAttributes();
  attributes.format = XploreBuildFormat(shown_);
  list_.setListAttributes(attributes);
}

// Appends a copy of the current row of the full list to the displayed columns and makes it
// current. Later column edits change that copy, not the row it came from.
bool XploreFormatEditor::add() {
  if (currentAll_ == 0) {
    rt::beep();
    return false;
  }
  XploreColumn& row = all_[size_t(currentAll_ - 1)];
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i].listField == row.listField) {
      // A column can be displayed only once. Asking for it again selects the one already there, so
      // the selection can change even though the result is false.
      currentShown_ = int(i) + 1;
      showCurrent();
      rt::beep();
      return false;
    }
  XploreColumn copy = row;
  // With three columns displayed, the new one gets position 4.
  copy.position = copy.displayPosition = int(shown_.size()) + 1;
  // A column with no width of its own starts at 10, as it would otherwise take no room in the
  // list.
  if (copy.width == 0) copy.width = 10;
  copy.shown = true;
  shown_.push_back(copy);
  row.shownIcon = 1;
  currentShown_ = int(shown_.size());
  rebuild();
  showCurrent();
  return true;
}

bool XploreFormatEditor::hide() {
  if (!column()) {
    rt::beep();
    return false;
  }
  // The field number is copied first, because column() points into the vector that loses the
  // element below.
  const int field = column()->listField;
  for (XploreColumn& row : all_)
    if (row.listField == field) row.shownIcon = 0;
  shown_.erase(shown_.begin() + (currentShown_ - 1));
  // The next column moves up into the same row, so the row number stands unless the last one went:
  // row 3 of 3 becomes 2, and row 1 of 1 becomes 0, no selection.
  currentShown_ = std::min(currentShown_, int(shown_.size()));
  rebuild();
  showCurrent();
  return true;
}

bool XploreFormatEditor::moveDown() {
  if (!column() || currentShown_ == int(shown_.size())) {
    rt::beep();
    return false;
  }
  // As rows count from 1, currentShown_ used as an index is already the column below. The
  // selection then follows the moved column, so repeated calls carry it further down.
  std::swap(shown_[size_t(currentShown_ - 1)], shown_[size_t(currentShown_)]);
  ++currentShown_;
  rebuild();
  showCurrent();
  return true;
}

bool XploreFormatEditor::moveUp() {
  if (!column() || currentShown_ == 1) {
    rt::beep();
    return false;
  }
  std::swap(shown_[size_t(currentShown_ - 1)], shown_[size_t(currentShown_ - 2)]);
  --currentShown_;
  rebuild();
  showCurrent();
  return true;
}

// Hands the list's attributes, both column lists and working_ to XploreApplyFormat together with
// the defaults, then sets the result on the list. Both selections start again at the first row,
// since the old numbers need not fit the new lists. A window on top has to refill its columns and
// its attribute controls afterwards.
void XploreFormatEditor::applyDefault() {
  XploreLayout attributes = list_.listAttributes();
  XploreApplyFormat(attributes, shown_, all_, defaults_, working_);
  list_.setListAttributes(attributes);
  list_.defaultApplied();
  currentShown_ = shown_.empty() ? 0 : 1;
  currentAll_ = all_.empty() ? 0 : 1;
  showCurrent();
}

// ------------------------------------------------------------------------------------------ the window

XploreFormatBrowseBoxWindow::XploreFormatBrowseBoxWindow(XploreListControl& list, XploreDisplayColumns& shown,
                                                         XploreColumnList& all, const XploreLayout& defaults,
                                                         QWidget* parent)
    : rt::Window(kSection, parent), editor_(list, shown, all, defaults) {
  setWindowTitle(QStringLiteral("Format Listbox..."));
  auto* main = new QHBoxLayout(this);

  auto spin = [this](const char* name, const QString& tip, int maximum) {
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, maximum);
    s->setToolTip(tip);
    return s;
  };
  auto button = [this](const char* name, const QString& text, const QString& tip = {}) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    // Without this, Qt could let Enter in an entry press one of these buttons.
    b->setAutoDefault(false);
    return b;
  };
  auto check = [this](const char* name, const QString& text, const QString& tip) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(tip);
    return c;
  };

  // Column side: the displayed columns and the controls of the current one.
  auto* columnSide = new QVBoxLayout;
  shownList_ = new QListWidget(this);
  shownList_->setObjectName(QStringLiteral("ShownColumns"));
  shownList_->setToolTip(QStringLiteral("'Right Click to erase field'"));
  columnSide->addWidget(shownList_, 1);
  auto* grid = new QGridLayout;
  header_ = new QLineEdit(this);
  header_->setObjectName(QStringLiteral("Header"));
  // The same 20 characters that setHeader cuts to.
  rt::limitWidth(header_, 20);
  header_->setToolTip(QStringLiteral("Change Column Header Text"));
  headerOffset_ = spin("HeaderOffset", QStringLiteral("Change Header Offset"), 999);
  width_ = spin("Width", QStringLiteral("Change Column Width"), 999);
  fieldOffset_ = spin("FieldOffset", QStringLiteral("Change Data Field Offset"), 999);
  auto prompt = [this](const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
  };
  grid->addWidget(prompt(QStringLiteral("&Header:"), header_), 0, 0);
  grid->addWidget(header_, 0, 1, 1, 3);
  grid->addWidget(prompt(QStringLiteral("Off&set:"), headerOffset_), 1, 0);
  grid->addWidget(headerOffset_, 1, 1);
  grid->addWidget(prompt(QStringLiteral("&Width:"), width_), 2, 0);
  grid->addWidget(width_, 2, 1);
  grid->addWidget(prompt(QStringLiteral("Offse&t:"), fieldOffset_), 2, 2);
  grid->addWidget(fieldOffset_, 2, 3);
  columnSide->addLayout(grid);
  const char* const radioTexts[] = {"Dec", "Left", "Center", "Right"};
  // Builds one group of four radio buttons and stores them in the caller's array. The group ids 0
  // to 3 serve as indexes into kJustifications, so radioTexts must keep the same order: id 2 is
  // "Center" and 'C'.
  auto option = [&](const QString& caption, const char* prefix, QRadioButton** radios) {
    auto* box = new QGroupBox(caption, this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 4; ++i) {
      radios[i] = new QRadioButton(QString::fromLatin1(radioTexts[i]), box);
      radios[i]->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(radioTexts[i]));
      group->addButton(radios[i], i);
      row->addWidget(radios[i]);
    }
    columnSide->addWidget(box);
    return group;
  };
  QButtonGroup* headerGroup = option(QStringLiteral("Header &Justification"), "Header", headerJustification_);
  QButtonGroup* fieldGroup = option(QStringLiteral("&Field Justification"), "Field", fieldJustification_);
  auto* flagRow = new QHBoxLayout;
  // The order Fixed, Underline, Border, Resize is repeated in flagOf below and in showColumn; the
  // three have to change together.
  flags_[0] = check("Fixed", QStringLiteral("F&ixed"), QStringLiteral("Fix all columns to the left when horizontal Scrolling"));
  flags_[1] = check("Uline", QStringLiteral("&Uline"), QStringLiteral("Underline the current column"));
  flags_[2] = check("Border", QStringLiteral("&Border"), QStringLiteral("Right hand border line"));
  flags_[3] = check("Resize", QStringLiteral("&Resize"), QStringLiteral("Allow Column Resize with Mouse"));
  for (QCheckBox* c : flags_) flagRow->addWidget(c);
  columnSide->addLayout(flagRow);
  main->addLayout(columnSide, 1);

  // Between the lists: move and show or hide.
  auto* middle = new QVBoxLayout;
  QPushButton* moveDown = button("MoveDown", QString());
  QPushButton* moveUp = button("MoveUp", QString());
  moveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  moveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  QPushButton* add = button("Add", QStringLiteral(">"), QStringLiteral("Add Column to display list"));
  QPushButton* hide = button("Hide", QStringLiteral("<"), QStringLiteral("Hide column from display list"));
  middle->addStretch();
  for (QPushButton* b : {moveDown, moveUp, add, hide}) middle->addWidget(b);
  middle->addStretch();
  main->addLayout(middle);

  // List side: every column, and the list's own attributes.
  auto* listSide = new QVBoxLayout;
  allList_ = new QListWidget(this);
  allList_->setObjectName(QStringLiteral("AllColumns"));
  allList_->setToolTip(QStringLiteral("'Right Click to display field'"));
  listSide->addWidget(allList_, 1);
  auto* geometry = new QGridLayout;
  x_ = spin("XPos", QStringLiteral("Move Listbox Horizontally"), 999);
  y_ = spin("YPos", QStringLiteral("Move Listbox Vertically"), 999);
  listWidth_ = spin("ListWidth", QStringLiteral("Adjust Width of Listbox"), 999);
  listHeight_ = spin("ListHeight", QStringLiteral("Adjust Height of LIstbox"), 999);
  lineHeight_ = spin("LineHeight", QStringLiteral("Adjust Line Height"), 99);
  const std::pair<const char*, QSpinBox*> spins[] = {
      {"&X Pos:", x_}, {"&Y Pos:", y_}, {"Wid&th:", listWidth_}, {"H&eight:", listHeight_}, {"&LineHeight:", lineHeight_}};
  int r = 0;
  for (const auto& [text, s] : spins) {
    QLabel* label = prompt(QString::fromLatin1(text), s);
    geometry->addWidget(label, r, 0);
    geometry->addWidget(s, r++, 1);
    // The four position and size entries are collected with their labels so that they can be
    // hidden as a set. The line height stays out of it and remains visible.
    if (s != lineHeight_) positionControls_.insert(positionControls_.end(), {label, s});
  }
  listSide->addLayout(geometry);
  QPushButton* font = button("Font", QStringLiteral("F&ont"), QStringLiteral("Assign New Font to Listbox"));
  vscroll_ = check("VerticalScroll", QStringLiteral("&Vertical Scroll"), QStringLiteral("Display Vertical Scroll bar"));
  hscroll_ = check("HorizontalScroll", QStringLiteral("Hori&zontal Scroll"), QStringLiteral("Display Horizontal Scroll bar"));
  listSide->addWidget(font);
  listSide->addWidget(vscroll_);
  listSide->addWidget(hscroll_);
  auto* closeRow = new QHBoxLayout;
  QPushButton* reset = button("Default", QStringLiteral("&Default"), QStringLiteral("Reset listbox back to default"));
  QPushButton* close = button("Close", QStringLiteral("&Close"));
  closeRow->addWidget(reset);
  closeRow->addWidget(close);
  listSide->addLayout(closeRow);
  main->addLayout(listSide, 1);

  for (QListWidget* l : {shownList_, allList_}) {
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Qt delivers mouse presses on a list to its viewport, so the right click is caught there and
    // not on the list widget.
    l->viewport()->installEventFilter(this);
  }
  connect(shownList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_) return;
    // The widget counts rows from 0 and the editor from 1; no row, -1, becomes 0, which the editor
    // ignores.
    editor_.selectShown(row + 1);
    showColumn();
  });
  connect(allList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_) return;
    editor_.selectAll(row + 1);
    showColumn();
  });
  connect(header_, &QLineEdit::editingFinished, this, [this] {
    if (!showing_) editor_.setHeader(header_->text());
  });
  connect(headerOffset_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!showing_) editor_.setHeaderOffset(v);
  });
  connect(width_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!showing_) editor_.setWidth(v);
  });
  connect(fieldOffset_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!showing_) editor_.setFieldOffset(v);
  });
  const XploreFormatEditor::Flag flagOf[] = {XploreFormatEditor::Flag::Fixed, XploreFormatEditor::Flag::Underline,
                                             XploreFormatEditor::Flag::Border, XploreFormatEditor::Flag::Resize};
  for (int i = 0; i < 4; ++i)
    connect(flags_[i], &QCheckBox::toggled, this, [this, flag = flagOf[i]](bool on) {
      if (!showing_) editor_.setFlag(flag, on);
    });
  // idClicked comes only from the user's click and not from setChecked, so these two need no test
  // of showing_.
  connect(headerGroup, &QButtonGroup::idClicked, this, [this](int id) { editor_.setHeaderJustification(kJustifications[id]); });
  connect(fieldGroup, &QButtonGroup::idClicked, this, [this](int id) { editor_.setFieldJustification(kJustifications[id]); });
  for (QSpinBox* s : {x_, y_, listWidth_, listHeight_})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      // A change in any of the four sends all four values, so during a refill the guard also stops
      // a mix of old and new ones from reaching the list.
      if (!showing_) editor_.setGeometry(x_->value(), y_->value(), listWidth_->value(), listHeight_->value());
    });
  connect(lineHeight_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!showing_) editor_.setLineHeight(v);
  });
  for (QCheckBox* c : {vscroll_, hscroll_})
    connect(c, &QCheckBox::toggled, this, [this] {
      if (!showing_) editor_.setScrollBars(vscroll_->isChecked(), hscroll_->isChecked());
    });
  connect(font, &QPushButton::clicked, this, [this] { editor_.chooseFont(); });
  connect(add, &QPushButton::clicked, this, [this] {
    editor_.add();
    // The refill runs even when add refused, because add may have moved the selection to the
    // column already displayed.
    fillLists();
  });
  connect(hide, &QPushButton::clicked, this, [this] {
    editor_.hide();
    fillLists();
  });
  connect(moveDown, &QPushButton::clicked, this, [this] {
    editor_.moveDown();
    fillLists();
  });
  connect(moveUp, &QPushButton::clicked, this, [this] {
    editor_.moveUp();
    fillLists();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    editor_.applyDefault();
    fillLists();
    showAttributes();
  });
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  setDesignSize(260, 196);
  setMinimumDesignSize(136, 196);
  // Position and size can be edited only when the editor says that they apply to this list.
  for (QWidget* w : positionControls_) w->setVisible(editor_.positionShown());
  keepPosition(kSection);
  // Has to follow the making of all controls, as findChildren sees only those that exist by now.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
  fillLists();
  showAttributes();
}

// Refills both lists from the editor and restores its two selections. Clearing and selecting rows
// emits currentRowChanged, which would otherwise move the editor's selection halfway through.
void XploreFormatBrowseBoxWindow::fillLists() {
  showing_ = true;
  shownList_->clear();
  for (const XploreColumn& c : editor_.shown()) shownList_->addItem(c.description);
  allList_->clear();
  for (const XploreColumn& c : editor_.all()) {
    auto* item = new QListWidgetItem(c.description, allList_);
    // The check mark only reports whether the column is displayed; without this flag the user
    // cannot toggle it.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->setCheckState(c.shownIcon == 1 ? Qt::Checked : Qt::Unchecked);
  }
  shownList_->setCurrentRow(editor_.currentShown() - 1);
  allList_->setCurrentRow(editor_.currentAll() - 1);
  // showing_ is a plain flag, not a count, and showColumn clears it on return, so the two refills
  // run one after the other.
  showing_ = false;
  showColumn();
}

// Loads the controls from the current column, or with blanks and zeros when there is none. Without
// showing_, each setValue that changes a control would be written back to the column as an edit.
void XploreFormatBrowseBoxWindow::showColumn() {
  showing_ = true;
  const XploreColumn* c = editor_.column();
  // In Qt setText also clears the entry's modified mark, so windowKey sees only text typed since
  // the last refill.
  header_->setText(c ? c->header : QString());
  headerOffset_->setValue(c ? c->headerOffset : 0);
  width_->setValue(c ? c->width : 0);
  fieldOffset_->setValue(c ? c->fieldOffset : 0);
  const bool flags[] = {c && c->fixed, c && c->underline, c && c->rightBorder, c && c->resize};
  for (int i = 0; i < 4; ++i) flags_[i]->setChecked(flags[i]);
  for (int i = 0; i < 4; ++i) {
    headerJustification_[i]->setChecked(c && c->headerJustification == kJustifications[i]);
    fieldJustification_[i]->setChecked(c && c->fieldJustification == kJustifications[i]);
  }
  showing_ = false;
}

void XploreFormatBrowseBoxWindow::showAttributes() {
  showing_ = true;
  // The values come from working_, the editor's own copy, and not from the list.
  const XploreLayout& w = editor_.working();
  x_->setValue(w.x);
  y_->setValue(w.y);
  listWidth_->setValue(w.width);
  listHeight_->setValue(w.height);
  lineHeight_->setValue(w.lineHeight);
  vscroll_->setChecked(w.vscroll);
  hscroll_->setChecked(w.hscroll);
  showing_ = false;
}

// Returns true when the key was one of the window's own. The action is only stored in the switch,
// so that a pending header can be saved before it runs; afterwards both lists are refilled.
bool XploreFormatBrowseBoxWindow::windowKey(const QKeyEvent& event) {
  std::function<void()> act;
  switch (rt::keyCode(event)) {
    case rt::key::Alt + rt::key::Down: act = [this] { editor_.moveDown(); }; break;
    case rt::key::Alt + rt::key::Up: act = [this] { editor_.moveUp(); }; break;
    case rt::key::Alt + rt::key::Left: act = [this] { editor_.hide(); }; break;
    case rt::key::Alt + rt::key::Right: act = [this] { editor_.add(); }; break;
    // These two need no header step: moving the focus out of the entry makes it emit
    // editingFinished, which saves the text.
    case rt::key::Alt + '1': allList_->setFocus(Qt::ShortcutFocusReason); return true;
    case rt::key::Alt + '2': shownList_->setFocus(Qt::ShortcutFocusReason); return true;
    case rt::key::AltF12: act = [this] { editor_.applyDefault(); showAttributes(); }; break;
    default: return false;
  }
  // A header typed and not yet accepted (its entry still has the keys) goes to its column first.
  if (header_->isModified()) {
    // The action may change the current column, and the refill overwrites the entry, so the text
    // would be lost or reach the wrong column if this came later.
    editor_.setHeader(header_->text());
    header_->setModified(false);
  }
  act();
  fillLists();
  return true;
}

void XploreFormatBrowseBoxWindow::keyPressEvent(QKeyEvent* event) {
  if (!windowKey(*event)) rt::Window::keyPressEvent(event);
}

// The window's keys act whichever control has the keys: a list, an entry, a spin box or a button would take
// them as its own (Alt+Down steps a spin box, moves a list's highlight, moves on to the next button). A right
// click selects the row under the mouse, then shows it (all columns) or hides it (displayed).
bool XploreFormatBrowseBoxWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && windowKey(*static_cast<QKeyEvent*>(event))) return true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    QListWidget* list = watched == shownList_->viewport() ? shownList_ : watched == allList_->viewport() ? allList_ : nullptr;
    if (list) {
      const int row = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
      // Selecting the row tells the editor through currentRowChanged, so the call below acts on
      // the clicked column. A click under the last row changes no selection, and the current
      // column is used.
      if (row >= 0) list->setCurrentRow(row);
      list == allList_ ? editor_.add() : editor_.hide();
      fillLists();
      return true;
    }
  }
  return rt::Window::eventFilter(watched, event);
}

void XploreFormatBrowseBox(XploreListControl& list, XploreDisplayColumns& shown, XploreColumnList& all,
                           const XploreLayout& defaults) {
  // Edits reach the list as they are made, so there is no result to fetch once the window has
  // closed.
  rt::openWindow<XploreFormatBrowseBoxWindow>(rt::Invocation::Called, list, shown, all, defaults);
}

}  // namespace tvp
