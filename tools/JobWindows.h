#pragma once
// The controls the bulk jobs' windows have in common.
#include <QString>
#include <functional>

#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

// "&OK" (the default button, running `ok`) and "Cancel" (closing the window) side by side from x on.
void PlaceOkCancel(rt::Window& window, int x, int y, std::function<void()> ok);

// The prompt "Path to files:" with an entry of 255 characters and, beside it, a button that opens the
// directory dialog ("Choose a File") and puts the chosen directory into the entry.
QLineEdit* PlaceDirectoryEntry(rt::Window& window, int y, const QString& text);

}  // namespace tvp
