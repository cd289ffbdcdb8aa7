#pragma once
// The window "CD Player Preferences": how often the CD player looks at the drive (the setting CDTimer, in
// hundredths of a second; 0 for not at all). A choice changes the setting in memory at once; OK stores it,
// Cancel reads every setting back from the settings file.
//
// Widgets: the group "Interval" with one radio button per choice ("Timer100" ... "Timer1000", "Timer0"),
// "OK", "Cancel".
#include "runtime/ui/Window.h"

namespace tvp {

class CDSetupWindow : public rt::Window {
  Q_OBJECT

 public:
  CDSetupWindow();
};

void CDSetup();

}  // namespace tvp
