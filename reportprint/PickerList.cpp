/*
 * Shows records as rows and remembers each one's position as text in the first column's user data,
 * from which currentPosition() rebuilds it. Typed characters go to locate() instead of the tree's
 * own search.
 */
#include "reportprint/PickerList.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "runtime/values/Text.h"

namespace rp {

PickerList::PickerList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { emit confirmed(); });
}

void PickerList::addRow(const QStringList& texts, const rt::Position& position) {
  auto* item = new QTreeWidgetItem(this, texts);
  item->setData(0, Qt::UserRole, position.toText());
}

rt::Position PickerList::currentPosition() const {
  const QTreeWidgetItem* item = currentItem();
  // With no current row the result is a default position.
  return item ? rt::Position::fromText(item->data(0, Qt::UserRole).toString()) : rt::Position();
}

// Relies on rows being in key order. With rows Abba and Queen, "b" selects Queen; "z" lies past
// both and selects the last row.
void PickerList::locate(const QString& text) {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    if (rt::compareFolded(topLevelItem(i)->text(0), text) >= 0) {
      setCurrentItem(topLevelItem(i));
      return;
    }
  }
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(topLevelItemCount() - 1));
}

void PickerList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    locate(text);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

}  // namespace rp
