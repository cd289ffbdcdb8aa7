/*
 * Orders a page-loaded list by a clicked column, keeps its layout between openings and shows it in
 * a window. The list asks back through three callbacks for its order, its place and its sort
 * field, and these answer from order_ and shown_; a header click changes order_ and then refreshes
 * the list, which brings those callbacks in. The format string lives in the list and the rest of
 * the layout in attributes_, joined by listAttributes(). The window opens the list at its first
 * showing, and redraws itself from that joined layout on layoutChanged.
 */
#include "catalogue/XploreBrowse.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Popup.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kLocateSize = 12;

class ColumnHighlight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills this brush from the model's background role and would
    // overwrite it.
    option->backgroundBrush = option->palette.brush(QPalette::AlternateBase);
  }
};

}  // namespace

// ------------------------------------------------------------------------------------------ the list

XploreBrowse::XploreBrowse(const XploreList& kind, int request, QString positionIni, QObject* parent)
    : QObject(parent), listName_(kind.listName), positionIni_(std::move(positionIni)) {
  XploreParseColumns(shown_, all_, XplorePackColumns(kind.columns), int(kind.columns.size()));
  // define() gets this object while list_ is still null: it may keep the reference for its
  // buttons, but must not call list() itself.
  BrowseDefinition definition = kind.define(*this);
  definition.listTip = QStringLiteral("Click on header to change order, or right-click for options");
  definition.locatorCaption = QStringLiteral("Locator:");
  definition.buttons.push_back(
      {QStringLiteral("ViewProperties"), QStringLiteral("View &Properties"), [this] { viewProperties(); }});
  definition.order = [this] { return columnOrder(); };
  definition.placeInOrder = [this](rt::View& view, const QString& locator) { placeInOrder(view, locator); };
  definition.orderField = [this] { return sortField(); };
  list_ = new PageLoadedBrowse(std::move(definition), request, positionIni_, this);
}

XploreBrowse::~XploreBrowse() {
  if (!opened_) return;
  QString format = list_->format();
  // The marker comes off and the format goes back to the list first, because listAttributes()
  // reads the format there and the marker would otherwise be saved with it.
  order_.takeMarkerOff(format);
  list_->setFormat(format);
  XploreSaveFormat(list_->definition().procedure, listName_, positionIni_, defaults_, listAttributes(),
                   order_.sortColumn());
}

void XploreBrowse::open(const XploreLayout& designed) {
  XploreLayout list = designed;
  list.format = list_->format();
  defaults_.restorePosition = true;
  XploreRestoreFormat(list, defaults_, shown_, all_, list_->definition().procedure, listName_, positionIni_);
  attributes_ = list;
  list_->setFormat(list.format);
  // Comes after the restore, which is handed the previous sort column and the shown columns that
  // this reads.
  order_.open(defaults_.previousSortColumn, shown_);
  opened_ = true;
  emit layoutChanged();
}

// The marker goes on whenever the list takes its order and one is due.
QString XploreBrowse::columnOrder() {
  if (!opened_) return QString();
  QString format = list_->format();
  order_.applyMarker(format);
  // The marker is worked into a copy, and the list takes it back only when the text differs, so
  // asking for the order again leaves an unchanged format alone.
  if (format != list_->format()) list_->setFormat(format);
  return order_.order(shown_);
}

QString XploreBrowse::sortField() const {
  const int column = order_.sortColumn();
  return column >= 1 && column <= int(shown_.size()) ? rt::clip(shown_[size_t(column - 1)].fieldName) : QString();
}

// A locate in column order looks for the locator's text in the sort column: upper-cased, read through
// the column's picture when that is not a text picture, at most 12 characters. Without a text the page
// is placed at the sort column's value in the buffers (the current row's, or a thumb entry's), except
// after a change of order, which starts the list from its first row.
void XploreBrowse::placeInOrder(rt::View& view, const QString& locator) {
  const QString text = rt::clip(locator).trimmed().toUpper();
  const int column = order_.sortColumn();
  if (text.isEmpty() || column < 1 || column > int(shown_.size())) {
    locateValue_.clear();
    restart_ ? view.setStart() : view.set();
    return;
  }
  const XploreColumn& row = shown_[size_t(column - 1)];
  const rt::Picture picture(row.picture);
  if (picture.typeLetter() == QLatin1Char('S')) {
    // In a text column "abbey road live" is looked for as "ABBEY ROAD L".
    locateValue_ = text.left(kLocateSize);
  } else if (picture.kind() == rt::Picture::Kind::Time) {
    // A time is typed as the song form takes it: 3:30 is three minutes and a half, 25:10:00 a day and more.
    const qint32 time = ReadTypedSongTime(text, row.picture).value_or(0);
    // Kept as decimal digits, which are turned back into an integer below for a field that is not
    // text. A text that cannot be read as a time locates at 0.
    locateValue_ = QString::number(time).left(kLocateSize);
  } else {
    locateValue_ = picture.deformat(text).toText().left(kLocateSize);
  }
  // The view is placed by what the record buffers hold, so the value is written into the sort
  // column's own field, as text or as an integer by the field's type.
  const NamedField f = FieldNamed(rt::clip(row.fieldName));
  rt::Record& buffer = f.buffer();
  buffer.set(f.field, buffer.layout().fields()[size_t(f.field)].isText() ? rt::Value(locateValue_)
                                                                     : rt::Value(rt::Value(locateValue_).toInt()));
  view.set();
}

void XploreBrowse::reorder() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Stays true only across this refresh, so that placeInOrder() without a locator text starts at
  // the first row here and keeps its place on other refreshes.
  restart_ = true;
  list_->forceRefresh();
  list_->refresh();
  restart_ = false;
  // The text typed so far has placed the list in its new order and ends there, on the display as well.
  list_->clearLocator();
  // Emptied before redisplay is emitted, since the window's locator display may read it then.
  locateValue_.clear();
  QApplication::restoreOverrideCursor();
  emit list_->redisplay();
  emit layoutChanged();
}

// Positions count from 1 and header sections from 0, so a click on section 2 arrives as 3. A
// refused click drops the changed copy of the format; an accepted one reaches the list before
// reorder(), where columnOrder() reads it back.
void XploreBrowse::headerClicked(int position) {
  QString format = list_->format();
  if (order_.headerClick(position, shown_, format) == XploreOrder::Click::Refused) return;
  list_->setFormat(format);
  reorder();
}

void XploreBrowse::keySequence() {
  QString format = list_->format();
  order_.keySequence(format);
  list_->setFormat(format);
  reorder();
}

void XploreBrowse::resetLayout() {
  XploreLayout attributes = listAttributes();
  XploreApplyFormat(attributes, shown_, all_, defaults_, defaults_);
  // The format just applied comes without the marker and its columns may stand elsewhere, so the
  // order forgets the marker and looks its column up again before the refresh asks for the order.
  order_.markerLost();
  order_.findSortColumn(shown_);
  setListAttributes(attributes);
  list_->forceRefresh();
  list_->refresh();
}

// attributes_ is what shows now and defaults_ what resetLayout() applies, so a reset after a
// resize still fits the window. No signal goes out; the window calls showLayout() itself.
void XploreBrowse::listResized(int x, int y, int width, int height) {
  for (XploreLayout* l : {&defaults_, &attributes_}) {
    l->x = x;
    l->y = y;
    l->width = width;
    l->height = height;
  }
}

void XploreBrowse::viewProperties() {
  // Fills the buffers from the selected row, so that the refresh below, having no locator text,
  // can place the page there.
  list_->GetSelectedRecord();
  XploreReadColumns(list_->format(), shown_, order_.sortColumn());
  XploreFormatBrowseBox(*this, shown_, all_, defaults_);
  order_.findSortColumn(shown_);
  list_->forceRefresh();
  list_->refresh();
  emit layoutChanged();
}

XploreLayout XploreBrowse::listAttributes() const {
  XploreLayout l = attributes_;
  // The copy in attributes_ may be stale: columnOrder() and headerClicked() change the format in
  // the list alone.
  l.format = list_->format();
  return l;
}

void XploreBrowse::setListAttributes(const XploreLayout& layout) {
  attributes_ = layout;
  list_->setFormat(layout.format);
  emit layoutChanged();
}

// Counts from 1; 0 is no column, which the window turns into section -1 and so sets no delegate.
void XploreBrowse::setHighlightedColumn(int position) {
  highlighted_ = position;
  emit layoutChanged();
}

// ------------------------------------------------------------------------------------------ the window

XploreBrowseWindow::XploreBrowseWindow(const XploreList& kind, QWidget* parent)
    : BrowseWindow(kind.procedure, parent), showsLocateValue_(kind.showsLocateValue) {
  xplore_ = new XploreBrowse(kind, request(), positionIniName(), this);
  BrowseWindow::setUp(&xplore_->list());
  if (auto* sheet = findChild<QTabBar*>(QStringLiteral("Sheet"))) sheet->hide();

  // The list control stands in an area of its own, where its layout places it.
  const int at = body()->indexOf(listView());
  // The index was taken before the removal, so the new area gets the slot the list had. Out of the
  // layout, the list stays where placeList() puts it.
  body()->removeWidget(listView());
  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("ListArea"));
  body()->insertWidget(at, area_, 1);
  listView()->setParent(area_);
  area_->installEventFilter(this);

  QTableView* t = table();
  t->verticalHeader()->setMinimumSectionSize(1);
  t->installEventFilter(this);
  QHeaderView* header = t->horizontalHeader();
  header->setSectionsClickable(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  header->viewport()->installEventFilter(this);
  marker_ = new QFrame(header->viewport());
  marker_->setObjectName(QStringLiteral("HeaderMarker"));
  marker_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  marker_->setLineWidth(2);
  marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  marker_->hide();
  highlight_ = new ColumnHighlight(this);

  connect(header, &QHeaderView::sectionPressed, this, [this, header](int section) {
    const auto& shown = xplore_->shown();
    // A column that cannot be sorted shows no marker. For a section at 100, 80 wide, in a header
    // 20 high, the frame stands at 101, 2 and measures 79 by 18.
    if (section < 0 || section >= int(shown.size()) || shown[size_t(section)].sortable == 0) return;
    marker_->setGeometry(header->sectionViewportPosition(section) + 1, 2, header->sectionSize(section) - 1,
                         header->height() - 2);
    marker_->show();
  });
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) { xplore_->headerClicked(section + 1); });
  connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
    if (header->logicalIndexAt(at) < 0) return;
    if (rt::popup(QString::fromLatin1(XploreHeaderPopupText), header, header->mapToGlobal(at)) == 2)
      xplore_->keySequence();
  });
  connect(xplore_, &XploreBrowse::layoutChanged, this, &XploreBrowseWindow::showLayout);
  connect(xplore_, &XploreBrowse::focusRequested, this, [this] { table()->setFocus(); });
  connect(&xplore_->list(), &PageLoadedBrowse::redisplay, this, [this] {
    thumb()->setVisible(xplore_->list().scrollBarVisible() && xplore_->listAttributes().vscroll);
    if (showsLocateValue_ && xplore_->order().byColumn())
      if (auto* locator = findChild<QLabel*>(QStringLiteral("Locator"))) locator->setText(xplore_->locateValue().left(15));
  });
}

XploreLayout XploreBrowseWindow::designed() const {
  XploreLayout l;
  l.x = 0;
  l.y = 0;
  l.width = units().fromPixelsX(area_->width());
  l.height = units().fromPixelsY(area_->height());
  l.lineHeight = units().fromPixelsY(table()->verticalHeader()->defaultSectionSize());
  l.hscroll = true;
  l.vscroll = true;
  const QFont f = table()->font();
  l.typeface = f.family();
  // Rounded to the nearest whole point: 8.25 gives 8 and 8.5 gives 9.
  l.fontSize = int(f.pointSizeF() + 0.5);
  l.fontStyle = rt::report::fromQFont(f).styleCode();
  l.fontColour = qint32(rt::report::colourCode(table()->palette().color(QPalette::Text)));
  return l;
}

void XploreBrowseWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Later resizes are reckoned from this size, and the event filter skips those that come before
    // placed_ is set. The list opens ahead of the base's showEvent, so that finds the saved order
    // in place.
    areaSize_ = area_->size();
    xplore_->open(designed());
  }
  BrowseWindow::showEvent(event);
}

void XploreBrowseWindow::placeList() {
  const XploreLayout l = xplore_->listAttributes();
  listView()->setGeometry(units().toPixels(QRect(l.x, l.y, l.width, l.height)));
  // Lays out the inside of the list at once, so that showLayout() counts rowsShown() at the new
  // size.
  if (listView()->layout()) listView()->layout()->activate();
}

void XploreBrowseWindow::showLayout() {
  const XploreLayout l = xplore_->listAttributes();
  QTableView* t = table();
  rt::report::ReportFont f;
  f.face = l.typeface;
  f.size = l.fontSize;
  f.setStyleCode(l.fontStyle);
  t->setFont(rt::report::toQFont(f));
  QPalette palette = t->palette();
  palette.setColor(QPalette::Text, rt::report::colourFromCode(l.fontColour));
  t->setPalette(palette);
  if (l.lineHeight > 0) t->verticalHeader()->setDefaultSectionSize(units().toPixelsY(l.lineHeight));
  t->setHorizontalScrollBarPolicy(l.hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const int section = xplore_->highlightedColumn() - 1;
  if (section != highlightedSection_) {
    // A null delegate gives the column that was highlighted back to the table's own delegate.
    if (highlightedSection_ >= 0) t->setItemDelegateForColumn(highlightedSection_, nullptr);
    if (section >= 0) t->setItemDelegateForColumn(section, highlight_);
    highlightedSection_ = section;
  }
  placeList();
  listView()->redisplay();
  PageLoadedBrowse& list = xplore_->list();
  thumb()->setVisible(list.scrollBarVisible() && l.vscroll);
  // Must follow placeList(). A layout change that leaves the number of rows alone reports no
  // resize to the list.
  if (isVisible() && listView()->rowsShown() != list.visibleRows()) list.windowResized(listView()->rowsShown());
}

bool XploreBrowseWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Resize && placed_) {
    const QSize now = area_->size();
    XploreLayout l = xplore_->listAttributes();
    // The list grows by as much as its area does, keeping its own offset and margin: 300 wide in
    // an area of 374, it becomes 326 when the area becomes 400. Converting both sizes before
    // subtracting keeps rounding from adding up over many small resizes.
    l.width += units().fromPixelsX(now.width()) - units().fromPixelsX(areaSize_.width());
    l.height += units().fromPixelsY(now.height()) - units().fromPixelsY(areaSize_.height());
    areaSize_ = now;
    xplore_->listResized(l.x, l.y, l.width, l.height);
    showLayout();
  } else if (watched == table() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::AltModifier) {
      xplore_->resetLayout();
      return true;
    }
  } else if (watched == table()->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // The event still goes on to the header, which needs the release to report the click.
    marker_->hide();
  }
  return BrowseWindow::eventFilter(watched, event);
}

}  // namespace tvp
