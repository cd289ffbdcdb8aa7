#include "foundation/BrowseWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "foundation/ProgramPicture.h"
#include "runtime/ui/ButtonRows.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Popup.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// The leaf columns in order. A group's heading stands once over all its columns (kGroupRole numbers the
// group), in place of the headings its columns lack.
void leaves(const std::vector<rt::ListColumn>& columns, std::vector<rt::ListColumn>& out, std::vector<QString>& headers,
            std::vector<int>& groups, const QString& groupHeader = {}, int group = -1) {
  for (const rt::ListColumn& c : columns) {
    if (c.isGroup) {
      const QString header = c.header.value_or(QString());
      leaves(c.columns, out, headers, groups, header, header.isEmpty() ? -1 : int(out.size()));
    } else {
      out.push_back(c);
      headers.push_back(c.header ? *c.header : groupHeader);
      groups.push_back(c.header ? -1 : group);
    }
  }
}

// The style's room beside a cell's text, on both sides together, with the grid line: a column's designed
// width is the room for its text, as in the lists the formats were designed for, and this comes on top.
int cellMargins(const QTableView* table) {
  return 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 2;
}

Qt::Alignment alignment(QChar justification) {
  if (justification == QLatin1Char('R') || justification == QLatin1Char('D')) return Qt::AlignRight | Qt::AlignVCenter;
  if (justification == QLatin1Char('C')) return Qt::AlignCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

QString dragMimeType(const QString& dragId) { return QStringLiteral("application/x-tvp-") + dragId; }

BrowsePageModel::BrowsePageModel(const PageLoadedBrowse& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
  reload();
}

void BrowsePageModel::reload() {
  beginResetModel();
  columns_.clear();
  headers_.clear();
  groups_.clear();
  if (auto parsed = rt::parseListFormat(list_.format())) leaves(*parsed, columns_, headers_, groups_);
  endResetModel();
}

int BrowsePageModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(list_.rows().size());
}

int BrowsePageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant BrowsePageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(list_.rows().size())) return {};
  const rt::ListColumn& c = columns_[size_t(index.column())];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(c.justification));
  if (role != Qt::DisplayRole) return {};
  const BrowseRow& row = list_.rows()[size_t(index.row())];
  const size_t field = c.field ? size_t(*c.field - 1) : size_t(index.column());
  return list_.cellText(row, field, c.picture.value_or(QString()));
}

QVariant BrowsePageModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= int(headers_.size())) return {};
  if (role == Qt::DisplayRole) return headers_[size_t(section)];
  if (role == kGroupRole) return groups_[size_t(section)] >= 0 ? QVariant(groups_[size_t(section)]) : QVariant();
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(columns_[size_t(section)].headerJustification));
  return {};
}

// ------------------------------------------------------------------------------------------ one list control

// A heading drawn once across the columns of its group: each column paints its part of the one heading.
class GroupedHeader : public QHeaderView {
 public:
  explicit GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    const QVariant group = groupOf(logical);
    if (!group.isValid()) return QHeaderView::paintSection(painter, rect, logical);
    int first = logical, last = logical;
    while (first > 0 && groupOf(first - 1) == group) --first;
    while (last + 1 < count() && groupOf(last + 1) == group) ++last;
    const int left = sectionViewportPosition(first);
    const QRect across(left, rect.y(), sectionViewportPosition(last) + sectionSize(last) - left, rect.height());
    painter->save();
    painter->setClipRect(rect);
    QHeaderView::paintSection(painter, across, first);
    painter->restore();
  }

 private:
  QVariant groupOf(int logical) const { return model()->headerData(logical, Qt::Horizontal, BrowsePageModel::kGroupRole); }
};

// A cell that the list's edge cuts shows its text in the part that is seen: aligned there as in its column,
// and shortened with an ellipsis when it does not fit, so that a cut year never reads as another number.
class SeenPartDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    QStyleOptionViewItem seen(option);
    if (view) seen.rect &= view->viewport()->rect();
    QStyledItemDelegate::paint(painter, seen.rect.isEmpty() ? option : seen, index);
  }
};

BrowseListView::BrowseListView(PageLoadedBrowse& list, const rt::DialogUnits& units, const QString& name,
                               const QString& thumbName, QWidget* parent)
    : QWidget(parent), list_(list), units_(units) {
  model_ = new BrowsePageModel(list_, this);
  table_ = new QTableView(this);
  table_->setHorizontalHeader(new GroupedHeader(table_));
  table_->setObjectName(name);
  table_->setModel(model_);
  table_->setItemDelegate(new SeenPartDelegate(table_));
  // Scrolled sideways, a cell's seen part changes: every cell is painted again, not moved as it was.
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, table_->viewport(), qOverload<>(&QWidget::update));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Ctrl+Tab leave the list, as they leave any other control; the cells are not stops of their own.
  table_->setTabKeyNavigation(false);
  // A row is one line: a text too wide for its column is cut, never folded onto a line the row has no room for.
  table_->setWordWrap(false);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page is what the list holds: the view never scrolls it, even to show a row cut at the bottom.
  table_->setAutoScroll(false);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setMinimumSectionSize(1);
  fitRows();
  table_->setStatusTip(QStringLiteral("Browsing Records"));
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);

  thumb_ = new QScrollBar(Qt::Vertical, this);
  thumb_->setObjectName(thumbName);
  thumb_->setRange(0, 100);
  thumb_->setPageStep(10);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(table_, 1);
  row->addWidget(thumb_);

  connect(&list_, &PageLoadedBrowse::focusList, table_, [this] { table_->setFocus(Qt::OtherFocusReason); });
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { popupAt(p); });
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!showing_) widthsChanged();
  });
  connect(thumb_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: list_.scroll(PageLoadedBrowse::LineUp); break;
      case QAbstractSlider::SliderSingleStepAdd: list_.scroll(PageLoadedBrowse::LineDown); break;
      case QAbstractSlider::SliderPageStepSub: list_.scroll(PageLoadedBrowse::PageUp); break;
      case QAbstractSlider::SliderPageStepAdd: list_.scroll(PageLoadedBrowse::PageDown); break;
      case QAbstractSlider::SliderToMinimum: list_.scroll(PageLoadedBrowse::Top); break;
      case QAbstractSlider::SliderToMaximum: list_.scroll(PageLoadedBrowse::Bottom); break;
      default: return;
    }
  });
  connect(thumb_, &QScrollBar::sliderReleased, this, [this] { list_.thumbReleased(thumb_->sliderPosition()); });
  connect(&list_, &PageLoadedBrowse::redisplay, this, &BrowseListView::redisplay);
}

// A row is as tall as the list's font needs, not as roomy as the style would make it.
void BrowseListView::fitRows() {
  const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, table_);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 2 * margin);
}

int BrowseListView::rowsShown() const {
  const int row = std::max(1, table_->verticalHeader()->defaultSectionSize());
  if (table_->isVisible()) return std::max(1, table_->viewport()->height() / row);
  const int frame = 2 * table_->frameWidth();
  int room = height() - frame - table_->horizontalHeader()->sizeHint().height();
  const int across = width() - frame - (thumb_->isVisibleTo(this) ? thumb_->sizeHint().width() : 0);
  if (table_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && table_->horizontalHeader()->length() > across)
    room -= table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
  return std::max(1, room / row);
}

void BrowseListView::followForm(QWidget* window, std::function<void()> refreshForm) {
  form_ = window;
  refreshForm_ = std::move(refreshForm);
  window->installEventFilter(this);
  installEventFilter(this);
}

void BrowseListView::followFormEvent(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::Show && !formShown_) {
    formShown_ = true;
    list_.setVisibleRows(rowsShown());
  } else if (watched == form_ && event->type() == QEvent::ActivationChange && formShown_ && form_->isActiveWindow()) {
    list_.forceRefresh();
    refreshForm_();
  } else if ((watched == this || watched == table_->viewport()) && event->type() == QEvent::Resize && formShown_ &&
             rowsShown() != list_.visibleRows()) {
    list_.setVisibleRows(rowsShown());
    list_.forceRefresh();
    refreshForm_();
  }
}

namespace {

// A number, date or time is never cut: its column is at least as wide as the widest text its picture makes.
// Nor is a column's heading.
int columnWidth(const QTableView* table, const rt::DialogUnits& units, const rt::ListColumn& c, const QString& header) {
  const QHeaderView* headers = table->horizontalHeader();
  const int headerMargin = headers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, headers);
  const int designed = std::max(units.toPixelsX(c.width) + cellMargins(table),
                                header.isEmpty() ? 0 : headers->fontMetrics().horizontalAdvance(header) + 2 * headerMargin + 2);
  const rt::Picture picture(c.picture.value_or(QString()));
  QString widest;
  switch (picture.kind()) {
    case rt::Picture::Kind::Number:
    case rt::Picture::Kind::Pattern:
      widest = QString(picture.width(), QLatin1Char('0'));
      break;
    case rt::Picture::Kind::Date:
      // The longest month name, or two-digit months and days.
      for (const int day : {rt::dayNumber(2000, 9, 27), rt::dayNumber(2000, 12, 28)}) {
        const QString text = rt::formatPicture(rt::Value(day), *c.picture);
        if (text.size() > widest.size()) widest = text;
      }
      break;
    case rt::Picture::Kind::Time:
      widest = rt::formatPicture(rt::Value(qint64(((23 * 60 + 59) * 60 + 59) * 100 + 1)), *c.picture);
      break;
    default:
      return designed;
  }
  return std::max(designed, table->fontMetrics().horizontalAdvance(widest) + cellMargins(table));
}

}  // namespace

void BrowseListView::redisplay() {
  showing_ = true;
  model_->reload();
  const int columns = int(model_->columns().size());
  auto header = [this](int i, int role) { return model_->headerData(i, Qt::Horizontal, role); };
  for (int i = 0; i < columns; ++i) {
    const bool grouped = header(i, BrowsePageModel::kGroupRole).isValid();
    table_->setColumnWidth(i, columnWidth(table_, units_, model_->columns()[size_t(i)],
                                          grouped ? QString() : header(i, Qt::DisplayRole).toString()));
  }
  // A group's heading is not cut either: its last column takes what the group lacks.
  for (int first = 0; first < columns;) {
    const QVariant group = header(first, BrowsePageModel::kGroupRole);
    int last = first, width = table_->columnWidth(first);
    while (group.isValid() && last + 1 < columns && header(last + 1, BrowsePageModel::kGroupRole) == group)
      width += table_->columnWidth(++last);
    if (group.isValid()) {
      const QHeaderView* headers = table_->horizontalHeader();
      const int margin = headers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, headers);
      const int needed = headers->fontMetrics().horizontalAdvance(header(first, Qt::DisplayRole).toString()) +
                         2 * margin + 2;
      if (needed > width) table_->setColumnWidth(last, table_->columnWidth(last) + needed - width);
    }
    first = last + 1;
  }
  if (list_.selected() > 0) table_->selectRow(list_.selected() - 1);
  table_->verticalScrollBar()->setValue(0);
  thumb_->setVisible(list_.scrollBarVisible());
  thumb_->setValue(list_.thumbPosition());
  showing_ = false;
}

void BrowseListView::widthsChanged() {
  auto parsed = rt::parseListFormat(list_.format());
  if (!parsed) return;
  int section = 0;
  std::function<void(std::vector<rt::ListColumn>&)> walk = [&](std::vector<rt::ListColumn>& columns) {
    for (rt::ListColumn& c : columns) {
      if (c.isGroup) {
        walk(c.columns);
      } else if (section < model_->columnCount()) {
        c.width = units_.fromPixelsX(std::max(0, table_->columnWidth(section++) - cellMargins(table_)));
      }
    }
  };
  walk(*parsed);
  list_.setFormat(rt::buildListFormat(*parsed));
}

// The row under the pointer becomes the list's current row before anything acts on it, so that what the
// commands read is the row the user sees highlighted; a click on the highlighted row chooses it as well.
bool BrowseListView::selectAt(const QPoint& at) {
  const QModelIndex index = table_->indexAt(at);
  if (!index.isValid()) return false;
  list_.select(index.row() + 1);
  return true;
}

void BrowseListView::popupAt(const QPoint& at) {
  selectAt(at);
  showPopup(at);
}

void BrowseListView::popupForSelected() {
  const int row = list_.selected() - 1;
  showPopup(row >= 0 ? table_->visualRect(model_->index(row, 0)).center() : QPoint(0, 0));
}

void BrowseListView::showPopup(const QPoint& at) {
  const int chosen = rt::popup(list_.popupText(), this, table_->viewport()->mapToGlobal(at));
  if (chosen > 0) list_.choosePopup(chosen);
}

// The drag carries the list's current record: the press made the row under the pointer current, and a
// refresh since (the window brought forward by that press rebuilds its page around it) may have moved that
// record to another row.
void BrowseListView::startDrag() {
  dragFrom_.reset();
  const QString text = list_.dragText();
  if (text.isEmpty()) return;
  auto* data = new QMimeData;
  data->setData(dragMimeType(list_.definition().dragId), text.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

void BrowseListView::acceptDrops(const QString& dragId, std::function<void(const QString& text)> drop) {
  dropType_ = dragMimeType(dragId);
  drop_ = std::move(drop);
  table_->viewport()->setAcceptDrops(true);
}

void BrowseListView::takeDrop(QDropEvent& event) {
  if (!event.mimeData()->hasFormat(dropType_)) return;
  const bool dropped = event.type() == QEvent::Drop;
  if (dropped) drop_(QString::fromUtf8(event.mimeData()->data(dropType_)));
  event.acceptProposedAction();
  if (dropped) table_->setFocus(Qt::OtherFocusReason);
}

bool BrowseListView::eventFilter(QObject* watched, QEvent* event) {
  if (form_) {
    followFormEvent(watched, event);
    if (watched == form_ || watched == this) return QWidget::eventFilter(watched, event);
  }
  if (watched == table_->viewport() && !dropType_.isEmpty() &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
    takeDrop(*static_cast<QDropEvent*>(event));
    return true;
  }
  // The window system places the Menu key's popup where the pointer is, which is not the row the user chose.
  if (event->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
      (watched == table_ || watched == table_->viewport())) {
    popupForSelected();
    return true;
  }
  if (watched == table_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton) {
      const bool onRow = selectAt(m->position().toPoint());
      // The view's own double-click signal is lost when the first click's selection rebuilt the page.
      if (event->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
        if (onRow) list_.doubleClick();
        return true;
      }
      dragFrom_.reset();
      if (onRow && m->button() == Qt::LeftButton && !list_.definition().dragId.isEmpty())
        dragFrom_ = m->position().toPoint();
    }
  }
  if (watched == table_->viewport() && dragFrom_ &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
    const auto* m = static_cast<QMouseEvent*>(event);
    if (!(m->buttons() & Qt::LeftButton)) {
      dragFrom_.reset();
    } else if (event->type() == QEvent::MouseMove) {
      // Until the drag starts the pointer moves the highlight nowhere: the row pressed is the one dragged.
      if ((m->position().toPoint() - *dragFrom_).manhattanLength() >= QApplication::startDragDistance()) startDrag();
      return true;
    }
  }
  if (watched == table_ && event->type() == QEvent::FontChange) fitRows();
  if (event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    list_.scroll(wheel->angleDelta().y() > 0 ? PageLoadedBrowse::LineUp : PageLoadedBrowse::LineDown);
    return true;
  }
  if (watched != table_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Up: list_.scroll(PageLoadedBrowse::LineUp); return true;
    case Qt::Key_Down: list_.scroll(PageLoadedBrowse::LineDown); return true;
    case Qt::Key_PageUp: list_.scroll(PageLoadedBrowse::PageUp); return true;
    case Qt::Key_PageDown: list_.scroll(PageLoadedBrowse::PageDown); return true;
    case Qt::Key_Home: list_.scroll(PageLoadedBrowse::Top); return true;
    case Qt::Key_End: list_.scroll(PageLoadedBrowse::Bottom); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (key->modifiers() & Qt::ControlModifier) break;
      if (list_.isPicker()) list_.press(PageLoadedBrowse::ButtonSelect);
      return true;
    case Qt::Key_F10:
      if (key->modifiers() != Qt::ShiftModifier) break;
      popupForSelected();
      return true;
    case Qt::Key_Menu:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
      return false;
    default: break;
  }
  list_.key(rt::keyCode(*key), key->text());
  return true;
}

// ------------------------------------------------------------------------------------------ the window

BrowseWindow::BrowseWindow(BrowseDefinition definition, QWidget* parent) : BrowseWindow(definition.procedure, parent) {
  setUp(new PageLoadedBrowse(std::move(definition), request(), positionIniName(), this));
}

BrowseWindow::BrowseWindow(const QString& procedure, QWidget* parent) : rt::Window(procedure, parent) {}

void BrowseWindow::setUp(PageLoadedBrowse* list) {
  list_ = list;
  const BrowseDefinition& d = list_->definition();
  setWindowTitle(d.title);
  setHelpTopic(d.helpTopic);

  sheet_ = new QTabBar(this);
  sheet_->setObjectName(QStringLiteral("Sheet"));
  for (const BrowseSort& s : d.sorts) sheet_->addTab(s.tab);
  sheet_->setCurrentIndex(list_->tab() - 1);
  if (d.boldTab) sheet_->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));

  view_ = new BrowseListView(*list_, units(), QStringLiteral("List"), QStringLiteral("Thumb"), this);
  view_->table()->setToolTip(d.listTip);

  auto* outer = new QHBoxLayout(this);
  // Margins and gaps of the designed windows' size, which leave the list the rows it was designed with.
  const int margin = units().toPixelsY(4);
  outer->setContentsMargins(margin, margin, margin, margin);
  if (!d.picture.isEmpty()) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(ProgramPicture(d.picture));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addWidget(picture);
  }
  body_ = new QVBoxLayout;
  body_->setSpacing(units().toPixelsY(3));
  outer->addLayout(body_, 1);
  bool incremental = false;
  for (const BrowseSort& s : d.sorts) incremental |= s.locator == LocatorKind::Incremental;
  if (incremental) {
    auto* row = new QHBoxLayout;
    auto* prompt = new QLabel(d.locatorCaption, this);
    prompt->setObjectName(QStringLiteral("LocatorPrompt"));
    row->addWidget(prompt);
    locator_ = new QLabel(this);
    locator_->setObjectName(QStringLiteral("Locator"));
    row->addWidget(locator_, 1);
    body_->addLayout(row);
  }
  body_->addWidget(sheet_);
  body_->addWidget(view_, 1);

  std::vector<QPushButton*> row;
  auto addButton = [&](PageLoadedBrowse::Button b, const char* name) {
    if (!list_->visibleButton(b)) return;
    auto* button = new QPushButton(list_->caption(b), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, b] { list_->press(b); });
    row.push_back(button);
    buttons_.emplace_back(b, button);
  };
  addButton(PageLoadedBrowse::ButtonSelect, "Select");
  addButton(PageLoadedBrowse::ButtonInsert, "Insert");
  addButton(PageLoadedBrowse::ButtonChange, "Change");
  addButton(PageLoadedBrowse::ButtonDelete, "Delete");
  for (const BrowseButton& own : d.buttons) {
    if (own.popupOnly) continue;
    auto* button = new QPushButton(own.caption, this);
    button->setObjectName(own.name);
    button->setAutoDefault(false);
    const QString name = own.name;
    connect(button, &QPushButton::clicked, this, [this, name] { list_->press(name); });
    row.push_back(button);
    ownButtons_.emplace_back(&own, button);
  }
  addButton(PageLoadedBrowse::ButtonQuery, "Query");
  addButton(PageLoadedBrowse::ButtonReset, "Reset");
  addButton(PageLoadedBrowse::ButtonClose, "Close");
  const auto place = [&d](const QPushButton* b) {
    const qsizetype at = d.buttonOrder.indexOf(b->objectName());
    return at < 0 ? d.buttonOrder.size() : at;
  };
  std::stable_sort(row.begin(), row.end(), [&](const QPushButton* a, const QPushButton* b) { return place(a) < place(b); });
  buttonRows_ = new rt::ButtonRows;
  for (QPushButton* b : row) buttonRows_->addWidget(b);
  // Tab goes along the buttons as they stand.
  for (size_t i = 1; i < row.size(); ++i) setTabOrder(row[i - 1], row[i]);
  body_->addLayout(buttonRows_);
  for (auto& [b, button] : buttons_)
    if (b == PageLoadedBrowse::ButtonSelect) button->setDefault(true);

  connect(sheet_, &QTabBar::currentChanged, this, [this](int index) {
    if (!showing_) list_->selectTab(index + 1);
    table()->setFocus();
  });
  connect(list_, &PageLoadedBrowse::redisplay, this, &BrowseWindow::redisplay);
  // A list behind another shows what is stored now, its rows and the count in its title alike: whenever the
  // user goes to another window (a form that wrote closes, another list or program comes forward), a list
  // whose tables were written meanwhile reads its page again, not only when it is clicked. While a window
  // waits for one it called, the lists stay as they are until it has closed: the form's record is not
  // stored yet.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
    if (!opened_ || showing_ || refreshWaiting_) return;
    refreshWaiting_ = true;
    rt::Thread::Scope in(thread());
    rt::whenNoModal(this, [this] {
      refreshWaiting_ = false;
      if (opened_ && !showing_) list_->windowActivated();
    });
  });
  connect(list_, &PageLoadedBrowse::closeRequested, this, [this] {
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
  });

  setDesignSize(d.designSize.width(), d.designSize.height());
  setMinimumDesignSize(d.minimumSize.width(), d.minimumSize.height());
  if (d.keepPosition) keepPosition();
  redisplay();
}

void BrowseWindow::done(int result) {
  list_->GetSelectedRecord();
  setResponse(list_->response() ? list_->response() : int(rt::ResponseCancelled));
  rt::Window::done(result);
}

void BrowseWindow::showEvent(QShowEvent* event) {
  rt::Window::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // Made wider than designed, the window keeps its buttons on the rows of its design, and the list its height.
  if (designSize().isValid()) {
    buttonRows_->keepRows(buttonRows_->rowsAt(buttonRows_->geometry().width() - (width() - designSize().width())));
    layout()->activate();
  }
  list_->setVisibleRows(view_->rowsShown());
  list_->windowOpened();
  table()->setFocus();
  // The table has its final height only once the window has settled in its frame (or, maximised, once the
  // frame has laid it out again): the page follows every change of the rows it has room for.
  table()->viewport()->installEventFilter(this);
  QMetaObject::invokeMethod(this, [this] { fitPage(); }, Qt::QueuedConnection);
  // Inside the frame, going from one window to another activates no top-level window, and the program
  // coming back from another one activates the frame alone. The frame's area and the frame tell of it on
  // the frame's thread; the list works in the buffers of its own.
  sub_ = qobject_cast<QMdiSubWindow*>(rt::outerWindow(this));
  if (!sub_) return;
  connect(sub_, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) {
      rt::Thread::Scope in(thread());
      list_->windowActivated();
    }
  });
  sub_->window()->installEventFilter(this);
}

void BrowseWindow::resizeEvent(QResizeEvent* event) {
  rt::Window::resizeEvent(event);
  fitPage();
}

void BrowseWindow::fitPage() {
  if (opened_ && view_->rowsShown() != list_->visibleRows()) list_->windowResized(view_->rowsShown());
}

void BrowseWindow::changeEvent(QEvent* event) {
  rt::Window::changeEvent(event);
  if (opened_ && event->type() == QEvent::ActivationChange && isActiveWindow()) list_->windowGainedFocus();
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table()->viewport() && event->type() == QEvent::Resize) {
    fitPage();
  } else if (sub_ && watched == sub_->window() && event->type() == QEvent::ActivationChange &&
             sub_->window()->isActiveWindow() && sub_->mdiArea() && sub_->mdiArea()->activeSubWindow() == sub_) {
    rt::Thread::Scope in(thread());
    list_->windowActivated();
  }
  return rt::Window::eventFilter(watched, event);
}

void BrowseWindow::redisplay() {
  showing_ = true;
  setWindowTitle(list_->titleText());
  sheet_->setCurrentIndex(list_->tab() - 1);
  if (list_->definition().boldTab) emphasiseTab();
  if (locator_) locator_->setText(list_->locatorText());
  for (auto& [b, button] : buttons_) button->setEnabled(list_->enabled(b));
  for (auto& [own, button] : ownButtons_) {
    button->setVisible(list_->visibleButton(*own));
    button->setEnabled(list_->enabled(own->name));
  }
  showing_ = false;
}

void BrowseWindow::emphasiseTab() {
  const int tab = sheet_->currentIndex();
  if (tab == boldTab_) return;
  if (boldTab_ >= 0) sheet_->setTabText(boldTab_, rt::clip(sheet_->tabText(boldTab_)));
  sheet_->setTabText(tab, sheet_->tabText(tab) + QStringLiteral("   "));
  boldTab_ = tab;
}

}  // namespace tvp
