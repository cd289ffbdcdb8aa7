#pragma once
// The frame window "Tunavist Pro Report Designer Module": the menus and toolbar of the command table
// around the area where reports, the About window and other started windows open. Choosing an enabled
// menu item reports its control number; what it does is the frame procedure's business (Main.h).
#include <QMainWindow>
#include <functional>

class QMdiArea;

namespace rp {

class ReportFrameWindow : public QMainWindow {
  Q_OBJECT

 public:
  ReportFrameWindow();
  QMdiArea* area() const { return area_; }
  // Whether a close asked by the user or the session may go ahead; the frame procedure decides.
  void setCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }

 signals:
  void chosen(int control);
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  QMdiArea* area_;
  std::function<bool()> closeCheck_;
};

}  // namespace rp
