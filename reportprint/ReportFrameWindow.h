#pragma once
// The frame window "Tunavist Pro Report Designer Module": the menus and toolbar of the command table
// around the area where reports, the About window and other started windows open. Choosing an enabled
// menu item reports its control number; what it does is the frame procedure's business (Main.h).
#include <functional>

#include "foundation/MdiFrameWindow.h"

namespace rp {

class ReportFrameWindow : public tvp::MdiFrameWindow {
  Q_OBJECT

 public:
  ReportFrameWindow();
  // Whether a close asked by the user or the session may go ahead; the frame procedure decides.
  void setCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }

 protected:
  bool mayClose() override { return !closeCheck_ || closeCheck_(); }

 private:
  void build();
  std::function<bool()> closeCheck_;
};

}  // namespace rp
