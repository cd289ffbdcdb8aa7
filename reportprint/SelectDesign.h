#pragma once
// The design picker "Select design to print": the designs of the report type in the R_Types buffer,
// by name; the name the user confirms must be a design of that type. On completion the R_Design buffer
// holds the design, otherwise it is put back as it was.
//
//   rp::R_D().clear();  rp::R_D().TypeNumber = rp::R_T().TypeNumber;
//   rt::RequestCode() = rt::RequestSelect;
//   rp::SelectDesign();
//   if (rt::ResponseCode() == rt::ResponseCompleted) ... rp::R_D().DesignNumber ...
#include <vector>

#include "reportprint/DesignerTables.h"
#include "runtime/ui/Window.h"

class QLineEdit;

namespace rp {

class PickerList;

// What the picker does, without its window: the designs of the type, the choice of a row, the check of a
// confirmed name.
class DesignPicker {
 public:
  // Takes the report type from the R_Types buffer.
  DesignPicker();
  // The designs of the type in name order.
  std::vector<DesignRecord> designs() const;
  // The design a row shows becomes the R_Design buffer.
  void choose(const rt::Position& p);
  // The check of "&OK" for the name in the buffer: true when it is a design of the type (the buffer then
  // holds it); otherwise the user is told and, for a name that is no design, the name is blanked.
  bool check();

 private:
  qint32 type_;
};

class SelectDesignWindow : public rt::Window {
  Q_OBJECT

 public:
  SelectDesignWindow();
  ~SelectDesignWindow() override;
  // Shows the picker holding the rest of the program and returns its answer when it has closed.
  int choose();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fill(bool first);
  void confirm();
  void showChoice();

  DesignPicker picker_;
  DesignRecord before_;
  PickerList* list_;
  QLineEdit* name_;
  bool tablesOpened_ = false;
};

void SelectDesign();

}  // namespace rp
