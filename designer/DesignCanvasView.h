#pragma once
// Draws a design canvas and turns the mouse and keys on it into canvas events.
#include <QWidget>
#include <functional>

#include "designer/LayoutDesigner.h"

namespace bandlay {

// The drag of a field from the controls-and-fields window: the field's number as text.
inline constexpr char FieldDragMime[] = "application/x-bandlay-dragfromfieldlist";

class DesignCanvasView : public QWidget {
  Q_OBJECT

 public:
  explicit DesignCanvasView(DesignCanvas& canvas, QWidget* parent = nullptr);

  // Every canvas event goes here first; it answers 1 when the event is taken.
  std::function<int(const CanvasEvent&)> handler;
  // A right click (canvas units) and a dropped field (its number, canvas units).
  std::function<void(int x, int y, QPoint global)> contextMenu;
  std::function<void(qint32 field, int x, int y)> fieldDropped;

  QPoint toCanvas(QPointF widget) const;
  QPointF toWidget(int x, int y) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab walks the design

 private:
  int send(CanvasEvent::Type type, QPointF at, int key = 0, Qt::KeyboardModifiers mods = {});
  void canvasChanged();

  DesignCanvas* canvas_;
};

}  // namespace bandlay
