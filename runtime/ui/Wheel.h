#pragma once
// The mouse wheel over a drop-down list or a spin box. A wheel passing over one the user has not clicked into
// changes nothing, and does not give it the keys: the turn goes on to what lies beneath it (a page or list
// that scrolls), or nowhere. One that has the keys turns through its values as usual. So a pointer resting on
// a list whose change is written at once (a font of a design, a setting) while the user scrolls changes
// nothing the user did not choose.
namespace rt {

// Installed once on the application, before its first window.
void holdWheelFromUnfocusedLists();

}  // namespace rt
