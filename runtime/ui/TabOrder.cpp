#include "runtime/ui/TabOrder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace rt {
namespace {

bool isEntry(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

bool sharesRow(const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); }

// The child widgets of a parent in reading order: sorted by top, gathered into rows of widgets that overlap
// the first of the row vertically, each row from left to right.
std::vector<QWidget*> readingOrder(const QWidget* parent) {
  std::vector<QWidget*> children;
  for (QObject* o : parent->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) children.push_back(w);
  std::stable_sort(children.begin(), children.end(),
                   [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  std::vector<QWidget*> ordered;
  for (size_t start = 0; start < children.size();) {
    size_t end = start + 1;
    while (end < children.size() && sharesRow(children[start]->geometry(), children[end]->geometry())) ++end;
    std::stable_sort(children.begin() + start, children.begin() + end,
                     [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    ordered.insert(ordered.end(), children.begin() + start, children.begin() + end);
    start = end;
  }
  return ordered;
}

// A control that takes Tab is one stop; a tab widget is its tab bar followed by its pages in turn; anything
// else (a group box, a page) is read through.
void collect(const QWidget* parent, std::vector<QWidget*>& stops) {
  for (QWidget* w : readingOrder(parent)) {
    if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      stops.push_back(pages->tabBar());
      for (int i = 0; i < pages->count(); ++i) collect(pages->widget(i), stops);
    } else if (w->focusPolicy() & Qt::TabFocus) {
      if (isSmallButtonBesideEntry(w)) w->setFocusPolicy(Qt::ClickFocus);
      else stops.push_back(w);
    } else {
      collect(w, stops);
    }
  }
}

}  // namespace

bool isSmallButtonBesideEntry(const QWidget* control) {
  if (!qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
      qobject_cast<const QRadioButton*>(control))
    return false;
  if (control->width() * 2 > control->height() * 3) return false;
  const QWidget* parent = control->parentWidget();
  if (!parent) return false;
  for (QObject* o : parent->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && isEntry(w) && sharesRow(w->geometry(), control->geometry()))
      return true;
  return false;
}

void setReadingTabOrder(QWidget* window) {
  std::vector<QWidget*> stops;
  collect(window, stops);
  for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

}  // namespace rt
