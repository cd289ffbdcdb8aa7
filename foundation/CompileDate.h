#pragma once
// The window "Compile Information": the version text and the build stamps the window procedures record.
//
//   tvp::CompileDate();      // called from the about box; returns when it has closed
#include "runtime/ui/Window.h"

namespace tvp {

class CompileDateWindow : public rt::Window {
  Q_OBJECT

 public:
  CompileDateWindow();
};

void CompileDate(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
