#pragma once
// What every program's frame window is: a main window named "Main" around the area where started windows
// open, with a status bar, a toolbar and the menus of its command table. Choosing an enabled menu item or
// toolbar button reports its control number; what it does is the frame procedure's business
// (ProgramFrame.h).
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace tvp {

// One row of a command table as the window shows it.
struct FrameItem {
  int control;   // the number choosing it reports; a menu's number is the place of its items
  int place;     // the menu bar's place, the toolbar's or the number of the menu that holds it
  bool isMenu;   // a menu or submenu; a menu with a negative number carries it as its control number
  QString text;
  QString status;       // status-bar text
  QString tip;          // tool tip; empty keeps the text
  QKeySequence key;
  QIcon icon;
  bool enabled = true;
  bool separatorAfter = false;
};

class MdiFrameWindow : public QMainWindow {
  Q_OBJECT

 public:
  QMdiArea* area() const { return area_; }

 signals:
  void chosen(int control);
  void closed();

 protected:
  // The numbers the window's command table gives the menu bar and the toolbar as places.
  MdiFrameWindow(const QString& caption, int menuBarPlace, int toolBarPlace);

  void addItem(const FrameItem& item);
  QMenu* menu(int control) const { return menus_.value(control); }
  QToolBar* toolBar() const { return tools_; }

  // Whether a close asked by the user, the session or the program may go ahead.
  virtual bool mayClose() = 0;
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiArea* area_;
  QToolBar* tools_;
  int menuBarPlace_;
  int toolBarPlace_;
  QHash<int, QMenu*> menus_;
};

}  // namespace tvp
