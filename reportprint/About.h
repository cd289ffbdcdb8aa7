#pragma once
// The About window of the report printing program; several may be open at once, each keeping the place
// it last had in section "About" of "rd4tv.INI".
#include "runtime/ui/Window.h"

namespace rp {

class AboutWindow : public rt::Window {
  Q_OBJECT

 public:
  AboutWindow();
};

void About(rt::Invocation how = rt::Invocation::Started);

}  // namespace rp
