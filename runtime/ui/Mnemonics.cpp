#include "runtime/ui/Mnemonics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/ui/Thread.h"
#include "runtime/ui/KeyRouter.h"

namespace rt {
namespace {

bool isLetterOrDigit(int key) { return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9); }

bool marks(const QString& text, const QKeySequence& pressed) { return QKeySequence::mnemonic(text) == pressed; }

// What the key names inside the window: a prompt's buddy, a button or a tab.
struct Target {
  QWidget* widget = nullptr;
  int tab = -1;
  // The target has the keys: the control (a prompt's buddy), or the tab bar showing that tab.
  bool hasKeys() const {
    if (QApplication::focusWidget() != widget) return false;
    const auto* tabs = qobject_cast<const QTabBar*>(widget);
    return !tabs || tabs->currentIndex() == tab;
  }
};

// The targets of the key: the tabs first (a tab brings forward a page whose controls may use the key too),
// then the controls in the window's order.
std::vector<Target> targetsIn(QWidget* window, const QKeySequence& pressed) {
  std::vector<Target> tabTargets, controls;
  const auto usable = [window](const QWidget* w) { return w->isEnabled() && w->isVisibleTo(window); };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!usable(w)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->buddy() && usable(label->buddy()) && marks(label->text(), pressed)) controls.push_back({label->buddy()});
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (marks(button->text(), pressed)) controls.push_back({button});
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && marks(tabs->tabText(i), pressed))
          tabTargets.push_back({tabs, i});
    }
  }
  tabTargets.insert(tabTargets.end(), controls.begin(), controls.end());
  return tabTargets;
}

// The key comes before its window's logical thread is made current: what the window does on a change of tab
// (which the tab bar tells at once, by no event) runs on its own thread, as after a click on the tab.
void showTab(QTabBar* tabs, int tab) {
  std::optional<Thread::Scope> in;
  if (Thread* owner = Thread::owner(tabs)) in.emplace(*owner);
  tabs->setCurrentIndex(tab);
}

void activate(const Target& t) {
  if (auto* tabs = qobject_cast<QTabBar*>(t.widget)) return showTab(tabs, t.tab);
  if (t.widget->focusPolicy() != Qt::NoFocus) t.widget->setFocus(Qt::ShortcutFocusReason);
  if (auto* button = qobject_cast<QAbstractButton*>(t.widget)) {
    button->animateClick();
    keyPressedButton(button);
  }
}

// A key that names several targets of a window takes the user from one to the next: to the one after the
// target that has the keys, else to the first; a tab is shown, a control (a button too) only gets the keys.
// What it does depends on that window alone, never on a key pressed in another window (the toolkit's own
// turn-taking counts the presses of a key in every window together).
void moveAmong(const std::vector<Target>& targets) {
  const auto at = std::find_if(targets.begin(), targets.end(), [](const Target& t) { return t.hasKeys(); });
  const Target& next = at == targets.end() || at + 1 == targets.end() ? targets.front() : *(at + 1);
  if (auto* tabs = qobject_cast<QTabBar*>(next.widget)) return showTab(tabs, next.tab);
  if (next.widget->focusPolicy() != Qt::NoFocus) next.widget->setFocus(Qt::ShortcutFocusReason);
  next.widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

// The window whose controls an Alt key names: the window inside the frame that holds the control, or its
// own window; none for a control of the frame itself, or of a popup.
QWidget* windowOf(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->widget();
  QWidget* window = control->window();
  const Qt::WindowType type = window->windowType();
  if ((type != Qt::Window && type != Qt::Dialog) || window->findChild<QMdiArea*>()) return nullptr;
  return window;
}

}  // namespace

bool routeWindowMnemonic(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() != Qt::AltModifier || !isLetterOrDigit(key->key()) || !receiver->isWidgetType()) return false;
  auto* control = static_cast<QWidget*>(receiver);
  QWidget* window = windowOf(control);
  if (!window) return false;
  const bool inFrame = window != control->window();
  const std::vector<Target> targets = targetsIn(window, QKeySequence(Qt::AltModifier | Qt::Key(key->key())));
  // A window of its own leaves a key that names one target to the toolkit, as it does a key that names none
  // (its menu bar's, or a key no control of ours takes); in the frame its menu bar takes only those.
  if (targets.empty() || (targets.size() == 1 && !inFrame)) return false;
  // Claiming the override keeps the key from the toolkit's shortcuts; the press that follows acts on the window.
  if (event->type() == QEvent::KeyPress) {
    if (targets.size() == 1) activate(targets.front());
    else moveAmong(targets);
  }
  event->accept();
  return true;
}

QObject* passUnmatchedMnemonic(QObject* receiver, const QEvent* event) {
  // An open menu takes its letters as it likes.
  if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() || !receiver->isWidgetType())
    return receiver;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (modifiers != Qt::AltModifier || key->text().isEmpty() || !key->text().front().isPrint()) return receiver;
  auto* control = static_cast<QWidget*>(receiver);
  const auto* combo = qobject_cast<const QComboBox*>(control);
  const bool takesLetters = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                            qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
                            qobject_cast<QAbstractItemView*>(control) || (combo && combo->isEditable());
  if (!takesLetters) return receiver;
  return control->isWindow() ? nullptr : control->parentWidget();
}

}  // namespace rt
