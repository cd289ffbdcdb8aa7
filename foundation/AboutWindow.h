#pragma once
// The about box: the product picture (a click on it shows the compile information), the version, where
// to write to, and links to the e-mail address and the home page.
//
//   tvp::AboutWindow(rt::Invocation::Started);   // the frame's Help menu
#include "runtime/ui/Window.h"

namespace tvp {

inline const QString MakerEmail = QStringLiteral("support@example.com");
inline const QString MakerHomePage = QStringLiteral("http://www.example.com/");

class AboutBox : public rt::Window {
  Q_OBJECT

 public:
  AboutBox();
};

void AboutWindow(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
