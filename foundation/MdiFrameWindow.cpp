/*
 * Builds a main window around an MDI area and turns command-table rows into menus, menu items and
 * toolbar buttons. Choosing an item emits chosen with its control number. The row of a menu has to
 * be added before the rows placed in it, because addItem looks the holder up by number. A close
 * request goes through mayClose first, and closed follows once the base class has handled it.
 */
#include "foundation/MdiFrameWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "runtime/ui/DialogUnits.h"
#include "runtime/ui/Window.h"

namespace tvp {

MdiFrameWindow::MdiFrameWindow(const QString& caption, int menuBarPlace, int toolBarPlace)
    : area_(new QMdiArea(this)), menuBarPlace_(menuBarPlace), toolBarPlace_(toolBarPlace) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(caption);
  setFont(rt::windowFont());
  area_->setObjectName(QStringLiteral("Area"));
  setCentralWidget(area_);
  statusBar();
  tools_ = addToolBar(QStringLiteral("Toolbar"));
  tools_->setObjectName(QStringLiteral("Toolbar"));
  tools_->setMovable(false);
  resize(800, 600);
}

void MdiFrameWindow::addItem(const FrameItem& item) {
  QAction* action;
  if (item.isMenu) {
    QMenu* menu = item.place == menuBarPlace_ ? menuBar()->addMenu(item.text) : menus_.value(item.place)->addMenu(item.text);
    menus_.insert(item.control, menu);
    action = menu->menuAction();
    if (item.control < 0) rt::setControlNumber(action, item.control);
  } else {
    action = new QAction(item.text, this);
    action->setShortcut(item.key);
    rt::setControlNumber(action, item.control);
    // Copied out of the row because the connection outlives this call, while item is only a
    // reference.
    const int control = item.control;
    connect(action, &QAction::triggered, this, [this, control] { emit chosen(control); });
    if (item.place == toolBarPlace_) {
      action->setIcon(item.icon);
      tools_->addAction(action);
      // The button exists only once the action is on the toolbar.
      tools_->widgetForAction(action)->setObjectName(item.text);
    } else {
      menus_.value(item.place)->addAction(action);
    }
  }
  action->setStatusTip(item.status);
  if (!item.tip.isEmpty()) action->setToolTip(item.tip);
  action->setEnabled(item.enabled);
  // The separator goes into the menu named by place.
  if (item.separatorAfter) menus_.value(item.place)->addSeparator();
}

void MdiFrameWindow::closeEvent(QCloseEvent* event) {
  if (!mayClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  emit closed();
}

}  // namespace tvp
