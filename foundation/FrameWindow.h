#pragma once
// The frame window "Tunavist Pro": the menus and toolbar of the command table around the area where
// started windows open. Choosing an enabled menu item or toolbar button reports its control number; what
// the command does is the frame procedure's business (Main.h).
#include <QMainWindow>
#include <QString>

class QLabel;
class QMdiArea;

namespace tvp {

class FrameWindow : public QMainWindow {
  Q_OBJECT

 public:
  FrameWindow();

  QMdiArea* area() const { return area_; }

  // The toolbar picture (control -82): the file it was last given, shown when it can be read.
  void setPicture(const QString& file);
  const QString& picture() const { return picture_; }

  // Lines the minimised windows up along the bottom of the area.
  void arrangeIcons();

 signals:
  void chosen(int control);
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();

  QMdiArea* area_;
  QLabel* pictureLabel_ = nullptr;
  QString picture_;
};

}  // namespace tvp
