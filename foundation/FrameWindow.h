#pragma once
// The frame window "Tunavist Pro": the menus and toolbar of the command table around the area where
// started windows open. Choosing an enabled menu item or toolbar button reports its control number; what
// the command does is the frame procedure's business (Main.h).
#include <QString>

#include "foundation/MdiFrameWindow.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace tvp {

// Lines the minimised windows of an area up along its bottom.
void ArrangeMinimisedWindows(QMdiArea* area);
// Shares the area out among its open windows, side by side in columns, each kept inside the area: a
// window that cannot be as small as its share keeps its least size and overlaps a neighbour, and the frame
// around the area keeps its size.
void TileWindows(QMdiArea* area);

enum class FrameAction;
// Runs a command every frame has: printer set-up, exit (closes `frame`), cut, copy and paste in the focused
// control, tile, cascade and arrange icons in `area`, and the help commands. False for any other action,
// which the frame runs itself.
bool RunCommonFrameAction(FrameAction action, QWidget* frame, QMdiArea* area);

class FrameWindow : public MdiFrameWindow {
  Q_OBJECT

 public:
  FrameWindow();

  // The toolbar picture (control -82): the file it was last given, shown when it can be read.
  void setPicture(const QString& file);
  const QString& picture() const { return picture_; }

  // Lines the minimised windows up along the bottom of the area.
  void arrangeIcons();

  // Brings an open window to the front, also when it was minimised or hidden.
  void bringBack(QMdiSubWindow* window);

 protected:
  // Every open window is closed first; the frame stays while one of them does. While a window waits for one
  // it called, none is closed and the called one comes forward.
  bool mayClose() override;

 private:
  void build();
  // The Window menu ends with one entry per open window, made again each time the menu opens.
  void listWindows(QMenu* menu);

  QLabel* pictureLabel_ = nullptr;
  QString picture_;
  QList<QAction*> windowEntries_;
};

}  // namespace tvp
