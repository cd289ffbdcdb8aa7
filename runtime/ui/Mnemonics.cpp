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
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <optional>

#include "runtime/ui/Thread.h"

namespace rt {
namespace {

bool isLetterOrDigit(int key) { return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9); }

bool marks(const QString& text, const QKeySequence& pressed) { return QKeySequence::mnemonic(text) == pressed; }

// What the key names inside the window: a prompt's buddy, a button or a tab. Only one may answer; with
// two the window's own rules (the toolkit's turn-taking) decide, as they would anywhere.
struct Target {
  QWidget* widget = nullptr;
  int tab = -1;
  int found = 0;
};

Target targetIn(QWidget* window, const QKeySequence& pressed) {
  Target t;
  const auto usable = [window](const QWidget* w) { return w->isEnabled() && w->isVisibleTo(window); };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!usable(w)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->buddy() && usable(label->buddy()) && marks(label->text(), pressed)) t = {label->buddy(), -1, t.found + 1};
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (marks(button->text(), pressed)) t = {button, -1, t.found + 1};
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && marks(tabs->tabText(i), pressed)) t = {tabs, i, t.found + 1};
    }
  }
  return t;
}

// The key comes before its window's logical thread is made current: what the window does on a change of tab
// (which the tab bar tells at once, by no event) runs on its own thread, as after a click on the tab.
void activate(const Target& t) {
  if (auto* tabs = qobject_cast<QTabBar*>(t.widget)) {
    std::optional<Thread::Scope> in;
    if (Thread* owner = Thread::owner(tabs)) in.emplace(*owner);
    tabs->setCurrentIndex(t.tab);
    return;
  }
  if (t.widget->focusPolicy() != Qt::NoFocus) t.widget->setFocus(Qt::ShortcutFocusReason);
  if (auto* button = qobject_cast<QAbstractButton*>(t.widget)) button->animateClick();
}

}  // namespace

bool routeWindowMnemonic(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() != Qt::AltModifier || !isLetterOrDigit(key->key()) || !receiver->isWidgetType()) return false;
  QWidget* window = nullptr;
  for (auto* w = static_cast<QWidget*>(receiver); w && !window; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) window = sub->widget();
  if (!window) return false;
  const Target t = targetIn(window, QKeySequence(Qt::AltModifier | Qt::Key(key->key())));
  if (t.found != 1) return false;
  // Claiming the override keeps the key from the frame's menu bar; the press that follows acts on the window.
  if (event->type() == QEvent::KeyPress) activate(t);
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
