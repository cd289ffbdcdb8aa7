#pragma once
// The window "CD Binder Pages": the page style (binder or flap) and the range of album file numbers, each
// kept in its process-wide text as the user changes it; OK prints the chosen pages and closes the window.
#include "runtime/ui/Window.h"

namespace tvp {

class CDBinderPagesWindow : public rt::Window {
  Q_OBJECT
 public:
  CDBinderPagesWindow();
  void done(int result) override;
};

void CDBinderPages(rt::Invocation how);

}  // namespace tvp
