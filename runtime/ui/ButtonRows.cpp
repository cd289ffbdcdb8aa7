/*
 * Lays out buttons in rows of one common height. rows() deals the visible items out over a growing
 * number of rows until each row fits, and rowsAt(), heightForWidth() and setGeometry() all work
 * from its answer, so the height reported for a width matches the rows placed at it. widthOf()
 * gives the least width an item may have. Nothing is cached here: each call measures the items
 * afresh.
 */
#include "runtime/ui/ButtonRows.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "runtime/ui/DialogUnits.h"

namespace rt {
namespace {

constexpr int kGap = 6;
// A button with a caption is as wide as the caption needs, and at least this many dialog units.
constexpr int kLeastButton = 40;

}  // namespace

// The style would make every captioned button 80 pixels or more, however short its caption.
int ButtonRows::widthOf(const QLayoutItem* item) {
  const auto* button = qobject_cast<const QPushButton*>(item->widget());
  if (!button || button->text().isEmpty()) return item->sizeHint().width();
  const QStyle* style = button->style();
  QString caption = button->text();
  // An ampersand that marks a key is not drawn and a doubled one shows as one, so "&Save && Close"
  // is measured as "Save & Close".
  caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  int width = button->fontMetrics().horizontalAdvance(caption) +
              2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                   style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
  if (!button->icon().isNull()) width += button->iconSize().width() + 4;
  return std::max({width, DialogUnits(button->font()).toPixelsX(kLeastButton), button->minimumWidth()});
}

ButtonRows::ButtonRows(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// The layout owns its items; takeAt() returns null once the list is empty, which ends the loop.
ButtonRows::~ButtonRows() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ButtonRows::addItem(QLayoutItem* item) { items_ << item; }
int ButtonRows::count() const { return int(items_.size()); }
QLayoutItem* ButtonRows::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
QLayoutItem* ButtonRows::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations ButtonRows::expandingDirections() const { return Qt::Horizontal; }
bool ButtonRows::hasHeightForWidth() const { return true; }

// Items that report themselves empty, as those of hidden widgets do, take neither width nor a gap.
QList<QLayoutItem*> ButtonRows::shown() const {
  QList<QLayoutItem*> out;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) out << item;
  return out;
}

int ButtonRows::rowHeight(const QList<QLayoutItem*>& items) const {
  int height = 0;
  for (const QLayoutItem* item : items) height = std::max(height, item->sizeHint().height());
  return height;
}

QList<QList<QLayoutItem*>> ButtonRows::rows(int width) const {
  const QList<QLayoutItem*> items = shown();
  const int n = int(items.size());
  QList<QList<QLayoutItem*>> out;
  // Five items over 2 rows go as 3 and 2, the earlier rows taking the extra one. If even one item
  // a row is too wide, that last division stands. With no items, count is 0, the inner loop never
  // divides by it and the result is empty.
  for (int count = std::min(leastRows_, n); count <= n; ++count) {
    out.clear();
    bool fits = true;
    int next = 0;
    for (int row = 0; row < count; ++row) {
      const int inRow = n / count + (row < n % count ? 1 : 0);
      QList<QLayoutItem*> line = items.mid(next, inRow);
      next += inRow;
      int needed = kGap * (inRow - 1);
      for (const QLayoutItem* item : line) needed += widthOf(item);
      fits &= needed <= width;
      out << line;
    }
    if (fits) break;
  }
  return out;
}

int ButtonRows::rowsAt(int width) const { return int(rows(width).size()); }

// A count above the number of visible items is cut down to that number in rows().
void ButtonRows::keepRows(int count) {
  leastRows_ = std::max(1, count);
  invalidate();
}

int ButtonRows::heightForWidth(int width) const {
  const int count = rowsAt(width);
  // Three rows 25 pixels high need 3 * 25 + 2 * 6 = 87 pixels.
  return count == 0 ? 0 : count * rowHeight(shown()) + (count - 1) * kGap;
}

// Wide enough for the widest item alone, since the others can go on to rows of their own.
QSize ButtonRows::minimumSize() const {
  int width = 0;
  for (const QLayoutItem* item : shown()) width = std::max(width, widthOf(item));
  return {width, rowHeight(shown())};
}

QSize ButtonRows::sizeHint() const {
  const QList<QLayoutItem*> items = shown();
  int width = items.isEmpty() ? 0 : kGap * int(items.size() - 1);
  for (const QLayoutItem* item : items) width += widthOf(item);
  return {width, rowHeight(items)};
}

void ButtonRows::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const int height = rowHeight(shown());
  int y = rect.y();
  for (const QList<QLayoutItem*>& line : rows(rect.width())) {
    int needed = kGap * int(line.size() - 1);
    for (const QLayoutItem* item : line) needed += widthOf(item);
    // The row's spare width goes to its buttons in equal shares.
    const int spare = std::max(0, rect.width() - needed);
    int x = rect.x();
    for (int i = 0; i < line.size(); ++i) {
      // The first buttons take the pixels left over: 11 spare pixels over 3 buttons go as 4, 4 and
      // 3.
      const int share = spare / int(line.size()) + (i < spare % int(line.size()) ? 1 : 0);
      const int width = widthOf(line[i]) + share;
      line[i]->setGeometry(QRect(x, y, width, height));
      x += width + kGap;
    }
    y += height + kGap;
  }
}

}  // namespace rt
