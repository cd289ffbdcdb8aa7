#pragma once
// The list of label designs, by description or by type: labels are added blank, as a copy of the highlighted
// one or through the label wizard, changed and deleted in the label form, and printed.
//
//   rt::Procedures::start("BrowseLabels");   // the frame's Labels commands
#include "foundation/BrowseWindow.h"

namespace tvp {

class BrowseLabelsWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit BrowseLabelsWindow(QWidget* parent = nullptr);

 private:
  BrowseDefinition definition();
};

}  // namespace tvp
