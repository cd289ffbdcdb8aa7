/*
 * Turns the text into entries, the entries into menu actions, and the chosen action's data back
 * into an entry number.
 */
#include "runtime/ui/Popup.h"

#include <QAction>
#include <QMenu>

namespace rt {

std::vector<PopupEntry> parsePopup(const QString& text) {
  std::vector<PopupEntry> entries;
  int number = 0;
  const QStringList items = text.split(QLatin1Char('|'));
  for (QString item : items) {
    // Empty items, as between two bars in a row, are dropped and take no number.
    if (item.isEmpty()) continue;
    PopupEntry e;
    if (item == QLatin1String("-")) {
      e.separator = true;
      entries.push_back(e);
      continue;
    }
    // Marks combine in any order, so "~+Page" is disabled and checked. The last character is never
    // stripped: "~+" becomes a disabled entry reading "+".
    while (item.size() > 1) {
      const QChar c = item.front();
      if (c == QLatin1Char('~')) {
        e.enabled = false;
      } else if (c == QLatin1Char('+')) {
        e.checkable = e.checked = true;
      } else if (c == QLatin1Char('-')) {
        e.checkable = true;
      } else {
        break;
      }
      item.remove(0, 1);
    }
    e.text = item;
    // Only real entries count: in "Print|-|Close", Close is 2.
    e.number = ++number;
    entries.push_back(e);
  }
  return entries;
}

void fillPopup(QMenu& menu, const std::vector<PopupEntry>& entries) {
  for (const PopupEntry& e : entries) {
    if (e.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(e.text);
    a->setEnabled(e.enabled);
    a->setCheckable(e.checkable);
    a->setChecked(e.checked);
    a->setData(e.number);
  }
}

int popup(const QString& text, QWidget* parent, const QPoint& at) {
  const std::vector<PopupEntry> entries = parsePopup(text);
  bool any = false;
  for (const PopupEntry& e : entries) any = any || !e.separator;
  if (!any) return 0;
  QMenu menu(parent);
  fillPopup(menu, entries);
  QAction* chosen = menu.exec(at);
  // A dismissed menu gives a null action, hence 0, which no entry has.
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace rt
