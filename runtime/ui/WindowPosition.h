#pragma once
// Windows that reopen where the user left them: the state of a window in its own section of the
// window-state file (".\POSITION.INI"), keys "Maximize" ("Yes"/"No"), "XPosit", "YPosit", "Width" and
// "Height". Positions and sizes are in pixels: the client area of a top-level window on the screen, or
// the MDI subwindow inside the frame, whose place counts from 1 at the frame area's top left corner.
#include <QString>

class QWidget;

namespace rt {

// The keys a program writes the position under, and whether a maximised window writes its normal place
// too (otherwise it writes only "Maximize" and its saved place stays as it was).
struct PositionKeys {
  QString x = QStringLiteral("XPosit");
  QString y = QStringLiteral("YPosit");
  bool placeWhenMaximised = true;
  // Only the place is kept (x and y): a window that sizes itself writes and reads no size and no state.
  bool placeOnly = false;
};

// Writes the window's normal position and size and whether it is maximised; a minimised window writes
// nothing. Takes a maximised window out of that state first.
void SaveWindowPosition(QWidget* window, const QString& section, const QString& iniName,
                        const PositionKeys& keys = {});
// Applies a saved state: nothing when XPosit is missing (or, inside the frame, 0); otherwise the position
// (and, for a resizable window, the size) when X, Y, width and height are all there (a place of 0 inside
// the frame counts as missing) and the window is not maximised, kept on the screen (placeOnScreen), then the
// saved maximised state. A window not yet placed in its frame takes it once it is.
void RestoreWindowPosition(QWidget* window, const QString& section, const QString& iniName,
                           const PositionKeys& keys = {});

// The window reopens where the user left it: its saved state is applied once it is placed and written back
// as it closes. An rt::Window says so with its keepPosition; any other top-level window (a tool window that
// is no window procedure) takes its saved place at once and writes it back when it is closed.
void keepPosition(QWidget* window, const QString& section, const QString& iniName, const PositionKeys& keys = {});

// The same, acting on the calling logical thread's window.
void SaveWindowPosition(const QString& section, const QString& iniName);
void RestoreWindowPosition(const QString& section, const QString& iniName);

}  // namespace rt
