/*
 * Builds the frame's menus, toolbar and picture from the command table and looks after the windows
 * open inside it. The constructor does the building; from then on the Window menu's list is remade
 * at each opening, and mayClose decides whether the frame may go. Tiling, lining up icons and the
 * commands common to frames are free functions that work on the QMdiArea they are given, so they
 * need no FrameWindow.
 */
#include "foundation/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <cmath>

#include "foundation/FrameCommandTable.h"
#include "foundation/ProgramPicture.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"

namespace tvp {
namespace {

constexpr int kPictureHeight = 32;

QIcon toolIcon(int control) {
  switch (control) {
    case -77: return ProgramPicture(QStringLiteral("NOTEPAGE.ICO"));
    case -78: return ProgramPicture(QStringLiteral("NOTE.ICO"));
    case -81: return ProgramPicture(QStringLiteral("SMCD.ICO"));
    default: return QIcon();
  }
}

}  // namespace

FrameWindow::FrameWindow() : MdiFrameWindow(QStringLiteral("Tunavist Pro"), MenuBar, ToolBar) {
  // Every window of the program, message boxes included, shows the program's icon.
  QApplication::setWindowIcon(ProgramPicture(QStringLiteral("RIZUVI.ICO")));
  toolBar()->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  build();
}

// Goes through the rows in table order, menus before their items. The None row becomes a label
// instead of an item, and setPicture can only run once that label exists.
void FrameWindow::build() {
  for (const FrameCommand& c : FrameCommandTable()) {
    const QString text = QString::fromUtf8(c.text);
    if (c.action == FrameAction::None) {
      pictureLabel_ = new QLabel(toolBar());
      pictureLabel_->setObjectName(QStringLiteral("Picture"));
      rt::setControlNumber(pictureLabel_, c.control);
      toolBar()->addWidget(pictureLabel_);
      setPicture(text);
      continue;
    }
    FrameItem item{c.control, c.place, c.action == FrameAction::Menu, text};
    item.status = item.tip = QString::fromUtf8(c.tip);
    item.key = QKeySequence(QString::fromLatin1(c.key));
    item.icon = toolIcon(c.control);
    item.enabled = item.isMenu || FrameCommandAvailable(c);
    item.separatorAfter = c.separatorAfter;
    addItem(item);
  }
  QMenu* windows = menu(WindowMenu);
  connect(windows, &QMenu::aboutToShow, this, [this, windows] { listWindows(windows); });
}

void FrameWindow::listWindows(QMenu* menu) {
  // Deleting an action also takes it out of the menu, so the entries and separator of the last
  // opening are gone before new ones are added.
  qDeleteAll(windowEntries_);
  windowEntries_.clear();
  const QList<QMdiSubWindow*> open = area()->subWindowList();
  if (open.isEmpty()) return;
  windowEntries_ << menu->addSeparator();
  for (int i = 0; i < open.size(); ++i) {
    QMdiSubWindow* sub = open[i];
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
    QString title = sub->windowTitle();
    // A single & in a title would be taken as an accelerator mark; doubled, it shows as itself.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = menu->addAction(number + QLatin1Char(' ') + title);
    entry->setObjectName(QStringLiteral("WindowEntry"));
    entry->setCheckable(true);
    entry->setChecked(sub == area()->activeSubWindow());
    // The window may be gone by the time its entry is chosen; the QPointer is then null and
    // nothing happens.
    connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
      if (sub) bringBack(sub);
    });
    windowEntries_ << entry;
  }
}

void FrameWindow::bringBack(QMdiSubWindow* window) {
  if (window->isMinimized() || window->isHidden()) window->showNormal();
  area()->setActiveSubWindow(window);
  window->raise();
}

void FrameWindow::setPicture(const QString& file) {
  picture_ = file;
  QPixmap pixmap = ProgramPicture(file);
  // Only shrinks: a picture 64 pixels high is brought to 32 in proportion, one of 20 stays as it
  // is.
  if (pixmap.height() > kPictureHeight) pixmap = pixmap.scaledToHeight(kPictureHeight, Qt::SmoothTransformation);
  pictureLabel_->setPixmap(pixmap);
}

void FrameWindow::arrangeIcons() { ArrangeMinimisedWindows(area()); }

void ArrangeMinimisedWindows(QMdiArea* area) {
  int x = 0;
  const int bottom = area->viewport()->height();
  for (QMdiSubWindow* sub : area->subWindowList()) {
    if (!sub->isMinimized()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

void TileWindows(QMdiArea* area) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : area->subWindowList()) {
    if (sub->isHidden() || sub->isMinimized()) continue;
    if (sub->isMaximized() || sub->isShaded()) sub->showNormal();
    windows << sub;
  }
  if (windows.isEmpty()) return;
  const QRect domain = area->viewport()->rect();
  const int count = int(windows.size());
  // Five windows give 3 columns, 2 fuller ones and 2 rows: the first column holds 1 window and the
  // other two hold 2 each. rows is 1 only for one or two windows, and then every column is a
  // fuller one, so inColumn is never 0.
  const int columns = int(std::ceil(std::sqrt(double(count))));
  // The first columns hold one window fewer when the windows do not fill every column.
  const int fuller = count % columns == 0 ? columns : count % columns;
  const int rows = (count + columns - 1) / columns;
  int next = 0;
  for (int column = 0; column < columns; ++column) {
    const int inColumn = column >= columns - fuller ? rows : rows - 1;
    // Multiplying before dividing makes neighbouring columns share an edge: 1000 pixels in 3
    // columns split at 333 and 666, and the last column takes the rest.
    const int left = domain.width() * column / columns, right = domain.width() * (column + 1) / columns;
    for (int row = 0; row < inColumn && next < count; ++row) {
      const int top = domain.height() * row / inColumn, bottom = domain.height() * (row + 1) / inColumn;
      QMdiSubWindow* sub = windows[next++];
      sub->setGeometry(rt::placeOnScreen(sub, left, top, right - left, bottom - top));
    }
  }
}

bool FrameWindow::mayClose() {
  // While a window waits for one it called (a list for its form), nothing closes: the called one comes
  // forward, to be finished or cancelled, and every list stays as it was.
  if (QWidget* form = QApplication::activeModalWidget()) {
    form->raise();
    form->activateWindow();
    return false;
  }
  area()->closeAllSubWindows();
  // A window that refused its close is still visible; one that closed may still be in the list,
  // only hidden, so being listed is not the test.
  for (QMdiSubWindow* sub : area()->subWindowList())
    if (sub->isVisible()) return false;
  return true;
}

namespace {
// Calls the slot by name on the focused widget if its meta-object has one without parameters, so
// line edits and other widgets with such slots are served alike. With no focus, or on a plain
// button, nothing happens.
void editFocus(const char* slot) {
  QWidget* w = QApplication::focusWidget();
  if (w && w->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0) QMetaObject::invokeMethod(w, slot);
}
}  // namespace

bool RunCommonFrameAction(FrameAction action, QWidget* frame, QMdiArea* area) {
  switch (action) {
    case FrameAction::PrintSetup: rt::prompts().printerSetup(rt::report::printer()); return true;
    case FrameAction::Exit: frame->close(); return true;
    case FrameAction::Cut: editFocus("cut"); return true;
    case FrameAction::Copy: editFocus("copy"); return true;
    case FrameAction::Paste: editFocus("paste"); return true;
    case FrameAction::Tile: TileWindows(area); return true;
    case FrameAction::Cascade: area->cascadeSubWindows(); return true;
    case FrameAction::ArrangeIcons: ArrangeMinimisedWindows(area); return true;
    case FrameAction::HelpContents: rt::Help::show(QStringLiteral("Contents")); return true;
    case FrameAction::HelpSearch: rt::Help::show(QStringLiteral("Search")); return true;
    case FrameAction::HelpOnHelp: rt::Help::show(QStringLiteral("How to Use Help")); return true;
    default: return false;
  }
}

}  // namespace tvp
