#pragma once
// A window that belongs to another at the window system's level only. A form modal to a list inside the
// frame holds that list, not the frame: the frame's other lists stay usable (songs are dragged from them onto
// the form). The toolkit names a window's owner only together with the windows it holds, and tells the window
// manager a modal window is modal to its owner, so that the window manager would give the form every click
// on the frame; without an owner the window manager raises the frame over the form as the frame is clicked.
// Said here, the window manager keeps the window above its owner and lets the owner have its own activation.
class QWidget;

namespace rt {

class WindowOwners {
 public:
  virtual ~WindowOwners() = default;
  // The window, shown, stays above the owner's window and is modal to none of the window system's windows.
  // Said once the window has shown: the toolkit says otherwise as it shows it.
  virtual void keepAbove(QWidget* window, QWidget* owner) = 0;

  // The window system's (nothing where it knows no owners), unless a test plays a window manager of its own.
  static WindowOwners& current();
  // Null puts the window system back.
  static void use(WindowOwners* owners);
};

}  // namespace rt
