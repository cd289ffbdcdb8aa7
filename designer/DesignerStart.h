#pragma once
// Starting the designer: what every start does before a designer window may open, and the window itself,
// which registers how it is opened and brought forward.
#include <functional>

namespace bandlay {

struct DesignerWindowHooks {
  std::function<bool()> running;      // a designer window is open in this process
  std::function<void()> bringForward;
  std::function<void()> open;         // opens it and returns when it closes
};
void SetDesignerWindowHooks(DesignerWindowHooks hooks);

// The steps of a start: table names, texts, the shipped report types and a delivered update. True when
// the designer may open; false after telling the user why not.
bool PrepareDesignerStart();

}  // namespace bandlay
