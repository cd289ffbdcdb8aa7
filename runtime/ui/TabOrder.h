#pragma once
// The Tab key walks a window's controls in reading order: row by row from the top, left to right in a row,
// each group box or page as one block read through before what follows it. The small buttons that sit
// beside an entry (an icon or "..." button) are left out of the walk: they are reached by the mouse and
// by their own keys, so typing an entry and pressing Tab goes on to the next entry.
class QWidget;

namespace rt {

void setReadingTabOrder(QWidget* window);
// True for a button no wider than one and a half times its height that shares a row with an entry.
bool isSmallButtonBesideEntry(const QWidget* control);

}  // namespace rt
