#pragma once
// Popup menus written as text, the way the windows build them: entries separated by "|", a lone "-" a
// separator line, a leading "~" a disabled entry, a leading "-" an entry that can carry a check mark and
// a leading "+" one that carries it ("-No Zoom|-|+Page Width|-50%"). Entries are numbered from 1 in
// order; separators take no number.
#include <QPoint>
#include <QString>
#include <vector>

class QMenu;
class QWidget;

namespace rt {

struct PopupEntry {
  QString text;
  bool separator = false;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  int number = 0;  // 0 for a separator
};

std::vector<PopupEntry> parsePopup(const QString& text);

// Fills a menu with the entries; each action carries its entry number as its data.
void fillPopup(QMenu& menu, const std::vector<PopupEntry>& entries);

// Shows the popup at a global position and returns the number of the chosen entry, 0 when it was
// dismissed or offers nothing.
int popup(const QString& text, QWidget* parent, const QPoint& at);

}  // namespace rt
