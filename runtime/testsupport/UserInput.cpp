#include "runtime/testsupport/UserInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <cstdlib>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Thread.h"

namespace rt::test {
namespace {

std::string describe(const QWidget* w) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name).toStdString();
}

QWindow* above(QWindow* w) { return w->parent() ? w->parent() : w->transientParent(); }

// A window-modal window holds only the windows it was opened over (and their own windows), as Qt holds
// them; any other modal window holds every other window.
bool holds(QWidget* modal, QWidget* window) {
  if (modal->windowModality() != Qt::WindowModal || !modal->windowHandle() || !window->windowHandle()) return true;
  for (QWindow* m = above(modal->windowHandle()); m; m = above(m))
    for (QWindow* w = window->windowHandle(); w; w = above(w))
      if (w == m) return true;
  return false;
}

// What keeps a user from pressing the control at that point; empty when nothing does.
std::string obstacle(QWidget* control, QPoint at) {
  if (!control->isVisible()) return "is hidden";
  if (!control->isEnabled()) return "is disabled";
  QWidget* window = control->window();
  if (!window->windowHandle()) return "has no window on the screen";
  QRect area = control->rect();
  for (QWidget* w = control; w != window; w = w->parentWidget())
    area = area.translated(w->pos()).intersected(w->parentWidget()->rect());
  const QPoint inWindow = control->mapTo(window, at);
  if (!area.contains(inWindow)) return "lies outside the visible area of its window";
  if (QWidget* on = window->childAt(inWindow); on && on != control && !control->isAncestorOf(on))
    return "is covered by " + describe(on);
  // A popup (a menu, a drop-down list) opened from a modal window takes the input over it.
  if (QWidget* modal = QApplication::activeModalWidget();
      modal && modal != window && !modal->isAncestorOf(window) && window != QApplication::activePopupWidget() &&
      holds(modal, window))
    return "is on a window blocked by the modal window " + describe(modal);
  return {};
}

QPoint centreOr(QWidget* control, QPoint at) { return at.isNull() ? control->rect().center() : at; }

// The test has failed: the modal window waiting for input that will not come is closed, so the test ends
// instead of waiting for ever.
void giveUp() {
  if (QPointer<QDialog> modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
    QMetaObject::invokeMethod(modal, [modal] { if (modal) modal->reject(); }, Qt::QueuedConnection);
}

// Where a user presses a button: its centre, unless only a part of it takes clicks (a check box stretched
// by its layout takes them on its box and text), then the middle of that part.
struct ButtonHit : QAbstractButton {
  using QAbstractButton::hitButton;
};
QPoint pressPoint(QAbstractButton* button) {
  const auto hit = &ButtonHit::hitButton;
  const QPoint centre = button->rect().center();
  if ((button->*hit)(centre)) return centre;
  QRect part;
  for (int y = 0; y < button->height(); y += 2)
    for (int x = 0; x < button->width(); x += 2)
      if ((button->*hit)(QPoint(x, y))) part |= QRect(x, y, 1, 1);
  return part.isValid() ? part.center() : centre;
}

// Runs the input on the logical thread of the window it goes to, as the window's own event handling does.
template <class F>
void onThreadOf(QWidget* widget, F&& input) {
  if (rt::Thread* owner = rt::Thread::owner(widget)) {
    rt::Thread::Scope in(*owner);
    input();
  } else {
    input();
  }
}

void mouse(QTest::MouseAction action, QWidget* control, QPoint at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
  if (!reachable(control, at)) return;
  QWidget* window = control->window();
  if (window != QApplication::activePopupWidget()) activate(window);
  const QPoint inWindow = control->mapTo(window, centreOr(control, at));
  QPointer<QWindow> handle = window->windowHandle();
  onThreadOf(control, [&] { QTest::mouseEvent(action, handle, button, modifiers, inWindow); });
}

// The window that keys typed on `from` (a window or a control in it) go to: the window, whose focus control
// takes them, or a popup menu open over it, as for a user's keys. Null (and the test failed) when a user's
// keys could not reach it.
QWidget* keyWindow(QWidget* from) {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  if (!from) {
    ADD_FAILURE() << "no window to type on";
    giveUp();
    return nullptr;
  }
  QWidget* window = from->window();
  if (!window->isVisible()) {
    ADD_FAILURE() << describe(window) << " is hidden: keys typed on it go nowhere";
    giveUp();
    return nullptr;
  }
  if (QWidget* modal = QApplication::activeModalWidget();
      modal && modal != window && !modal->isAncestorOf(window) && holds(modal, window)) {
    ADD_FAILURE() << describe(window) << " is blocked by the modal window " << describe(modal);
    giveUp();
    return nullptr;
  }
  activate(window);
  return window;
}

void sendKey(QWidget* from, QWidget* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QPointer<QWindow> handle = window->windowHandle();
  if (!handle) return;
  onThreadOf(from, [&] { QTest::sendKeyEvent(QTest::Click, handle, key, text, modifiers); });
}

Qt::Key keyOf(QChar c) {
  if (c == QLatin1Char('\n')) return Qt::Key_Return;
  if (c == QLatin1Char('\t')) return Qt::Key_Tab;
  return Qt::Key(c.toUpper().unicode());
}

bool readOnly(QWidget* entry) {
  if (auto* e = qobject_cast<QLineEdit*>(entry)) return e->isReadOnly();
  if (auto* e = qobject_cast<QPlainTextEdit*>(entry)) return e->isReadOnly();
  if (auto* e = qobject_cast<QTextEdit*>(entry)) return e->isReadOnly();
  if (auto* e = qobject_cast<QAbstractSpinBox*>(entry)) return e->isReadOnly();
  if (auto* e = qobject_cast<QComboBox*>(entry)) return !e->isEditable();
  return false;
}

// A text box keeps Tab as a character: the user leaves it for the next control (the one Tab would reach
// elsewhere) by clicking there.
bool keepsTab(QWidget* entry) {
  if (auto* e = qobject_cast<QPlainTextEdit*>(entry)) return !e->tabChangesFocus();
  if (auto* e = qobject_cast<QTextEdit*>(entry)) return !e->tabChangesFocus();
  return false;
}

void leaveForNext(QWidget* entry) {
  for (QWidget* w = entry->nextInFocusChain(); w && w != entry; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == entry->window() &&
        !entry->isAncestorOf(w)) {
      onThreadOf(w, [w] { w->setFocus(Qt::MouseFocusReason); });
      return;
    }
}

void closePopups() {
  while (QWidget* open = QApplication::activePopupWidget()) open->close();
}

// A caption as the user reads it: a single ampersand marks a key, a double one is shown as one.
QString shownCaption(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && ++i == text.size()) break;
    shown += text[i];
  }
  return shown;
}

// Opens a menu of the menu bar by a click on its title. The menu is marked while it opens so that the watch
// for popups the program puts up lets it be.
void openFromBar(QMenuBar* bar, QAction* title) {
  QMenu* menu = title->menu();
  if (menu) menu->setProperty("rtOpenedByTest", true);
  clickOn(bar, bar->actionGeometry(title).center());
  if (menu) menu->setProperty("rtOpenedByTest", QVariant());
}

// Clicks an entry of an open menu, which a user can do only when it is shown and enabled.
void chooseEntry(QMenu* menu, QAction* entry, const std::string& name) {
  if (!entry->isEnabled() || !entry->isVisible()) {
    ADD_FAILURE() << "the menu entry \"" << name << "\" is " << (entry->isVisible() ? "disabled" : "hidden")
                  << ": a user could not choose it";
    closePopups();
    giveUp();
    return;
  }
  clickOn(menu, menu->actionGeometry(entry).center());
}

// Opens the menus down to the one holding the action and gives that menu; null when the action is in none
// the window shows.
QMenu* openMenuOf(QWidget* window, QAction* action) {
  for (QObject* o : action->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(o);
    if (!menu) continue;
    for (QObject* up : menu->menuAction()->associatedObjects()) {
      auto* bar = qobject_cast<QMenuBar*>(up);
      auto* parent = qobject_cast<QMenu*>(up);
      if (bar && bar->window() == window && bar->isVisible()) {
        openFromBar(bar, menu->menuAction());
      } else if (parent && openMenuOf(window, menu->menuAction()) == parent) {
        clickOn(parent, parent->actionGeometry(menu->menuAction()).center());
      } else {
        continue;
      }
      if (waitUntil([menu] { return menu->isVisible(); })) return menu;
    }
  }
  return nullptr;
}

}  // namespace

bool reachable(QWidget* control, QPoint at) {
  if (!control) {
    ADD_FAILURE() << "no control to reach";
    return false;
  }
  const std::string why = obstacle(control, centreOr(control, at));
  if (why.empty()) return true;
  ADD_FAILURE() << describe(control) << " " << why << ": a user could not reach it";
  giveUp();
  return false;
}

QWidget* reach(QWidget* window, const QString& objectName, QPoint at) {
  QWidget* found = nullptr;
  if (window) {
    // Of several controls of one name (pages of a stack) the user sees the shown one.
    const auto all = window->findChildren<QWidget*>(objectName);
    for (QWidget* w : all)
      if (!found || (w->isVisible() && !found->isVisible())) found = w;
  }
  if (!found) {
    ADD_FAILURE() << "no control \"" << objectName.toStdString() << "\"";
    giveUp();
    return nullptr;
  }
  return reachable(found, at) ? found : nullptr;
}

void click(QWidget* window, const QString& objectName) {
  QAbstractButton* button = nullptr;
  if (window)
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(objectName))
      if (!button || (b->isVisible() && !button->isVisible())) button = b;
  if (!button) {
    ADD_FAILURE() << "no button \"" << objectName.toStdString() << "\"";
    giveUp();
    return;
  }
  clickOn(button);
}

void clickOn(QWidget* control, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (auto* b = qobject_cast<QAbstractButton*>(control); b && at.isNull()) at = pressPoint(b);
  mouse(QTest::MouseClick, control, at, button, modifiers);
}

void doubleClickOn(QWidget* control, QPoint at) {
  mouse(QTest::MouseDClick, control, at, Qt::LeftButton, {});
}

void tick(QWidget* window, const QString& objectName, bool on) {
  auto* box = qobject_cast<QAbstractButton*>(reach(window, objectName));
  if (!box) return;
  if (!box->isCheckable()) {
    ADD_FAILURE() << describe(box) << " cannot be ticked";
    giveUp();
    return;
  }
  if (box->isChecked() != on) clickOn(box);
  if (box->isChecked() != on) {
    ADD_FAILURE() << describe(box) << " stays " << (on ? "clear" : "set") << " when clicked";
    giveUp();
  }
}

void choose(QWidget* window, const QString& objectName, const QString& entry) {
  QWidget* found = reach(window, objectName);
  auto* combo = qobject_cast<QComboBox*>(found);
  if (!combo) {
    if (found) ADD_FAILURE() << describe(found) << " is no drop-down list";
    giveUp();
    return;
  }
  const int index = combo->findText(entry);
  if (index < 0) {
    ADD_FAILURE() << describe(combo) << " has no entry \"" << entry.toStdString() << "\"";
    giveUp();
    return;
  }
  // Where the style draws the arrow: the parts of the combo's own style option that place it.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  clickOn(combo, arrow.isValid() ? arrow.center() : QPoint());
  QWidget* list = combo->view()->window();
  if (!waitUntil([list] { return list->isVisible() && QApplication::activePopupWidget() == list; })) {
    ADD_FAILURE() << describe(combo) << " did not open its list when clicked";
    giveUp();
    return;
  }
  QAbstractItemView* view = combo->view();
  for (int moves = 0; view->currentIndex().row() != index; ++moves) {
    const int row = view->currentIndex().row();
    press(list, row < index ? Qt::Key_Down : Qt::Key_Up);
    if (view->currentIndex().row() == row || moves > combo->count()) {
      ADD_FAILURE() << describe(combo) << ": the keys do not reach \"" << entry.toStdString() << "\"";
      press(list, Qt::Key_Escape);
      giveUp();
      return;
    }
  }
  press(list, Qt::Key_Return);
}

void trigger(QWidget* window, const QString& actionName) {
  window = window ? window->window() : nullptr;
  QAction* action = nullptr;
  for (QAction* a : window ? window->findChildren<QAction*>(actionName) : QList<QAction*>())
    if (!action || a->isVisible()) action = a;
  if (!action) {
    ADD_FAILURE() << "no action \"" << actionName.toStdString() << "\"";
    giveUp();
    return;
  }
  trigger(window, action);
}

void trigger(QWidget* window, QAction* action) {
  window = window ? window->window() : nullptr;
  const std::string name = action ? action->objectName().isEmpty() ? action->text().toStdString()
                                                                   : action->objectName().toStdString()
                                  : std::string("(none)");
  if (!window || !action) {
    ADD_FAILURE() << "no action " << name << " to trigger";
    giveUp();
    return;
  }
  for (QObject* o : action->associatedObjects())
    if (auto* button = qobject_cast<QToolButton*>(o); button && button->window() == window && button->isVisible())
      return clickOn(button);
  if (QMenu* menu = openMenuOf(window, action)) return chooseEntry(menu, action, name);
  ADD_FAILURE() << "the action \"" << name << "\" is on no tool bar or menu of its window";
  giveUp();
}

void chooseMenu(QWidget* window, const QStringList& captions) {
  window = window ? window->window() : nullptr;
  QMenuBar* bar = nullptr;
  for (QMenuBar* b : window ? window->findChildren<QMenuBar*>() : QList<QMenuBar*>())
    if (b->window() == window && b->isVisible()) bar = b;
  if (!bar) {
    ADD_FAILURE() << "no menu bar on the window";
    giveUp();
    return;
  }
  QWidget* in = bar;
  for (const QString& caption : captions) {
    QAction* entry = nullptr;
    for (QAction* a : in->actions())
      if (!a->isSeparator() && (shownCaption(a->text()) == caption || shownCaption(a->text()) == shownCaption(caption)))
        entry = a;
    if (!entry) {
      QStringList shown;
      for (QAction* a : in->actions())
        if (!a->isSeparator()) shown << shownCaption(a->text());
      ADD_FAILURE() << "no menu entry \"" << caption.toStdString() << "\" among \""
                    << shown.join(QStringLiteral("\", \"")).toStdString() << "\"";
      closePopups();
      giveUp();
      return;
    }
    if (in == bar) {
      openFromBar(bar, entry);
    } else if (!entry->menu()) {
      return chooseEntry(static_cast<QMenu*>(in), entry, caption.toStdString());
    } else {
      clickOn(in, static_cast<QMenu*>(in)->actionGeometry(entry).center());
    }
    QMenu* menu = entry->menu();
    if (!menu || !waitUntil([menu] { return menu->isVisible(); })) {
      ADD_FAILURE() << "the menu entry \"" << caption.toStdString() << "\" opens no menu";
      closePopups();
      giveUp();
      return;
    }
    in = menu;
  }
  closePopups();
}

void wheel(QWidget* control, int notches, QPoint at) {
  if (!reachable(control, at)) return;
  QWidget* window = control->window();
  const QPoint inWindow = control->mapTo(window, centreOr(control, at));
  const QPoint global = window->mapToGlobal(inWindow);
  QPointer<QWindow> handle = window->windowHandle();
  for (int i = 0; i < std::abs(notches) && handle; ++i) {
    QWheelEvent turn(inWindow, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Spontaneous, as the window system's: the toolkit passes it on from a control that does not use it.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    onThreadOf(control, [&] { qApp->notify(handle, &turn); });
  }
}

void closeBox(QWidget* window) {
  window = window ? window->window() : nullptr;
  if (!window || !window->isVisible() || !window->windowHandle()) {
    ADD_FAILURE() << "no window on the screen to close";
    giveUp();
    return;
  }
  if (QWidget* modal = QApplication::activeModalWidget();
      modal && modal != window && !modal->isAncestorOf(window) && holds(modal, window)) {
    ADD_FAILURE() << describe(window) << " is blocked by the modal window " << describe(modal)
                  << ": a user could not close it";
    giveUp();
    return;
  }
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QPointer<QWindow> handle = window->windowHandle();
  onThreadOf(window, [&] { qApp->notify(handle, &close); });
}

bool activate(QWidget* window) {
  window = window->window();
  if (QApplication::activeWindow() == window) return true;
  window->activateWindow();
  const bool active = waitUntil([window] { return QApplication::activeWindow() == window; }, 5000);
  // The window system may hold a second activation of the window (one asked for when it was shown): it
  // is taken now, not later over a window the click opens.
  QCoreApplication::processEvents();
  return active;
}

void chooseTab(QWidget* window, const QString& caption) {
  QTabBar* bar = nullptr;
  int tab = -1;
  for (QTabBar* b : window ? window->findChildren<QTabBar*>() : QList<QTabBar*>())
    for (int i = 0; i < b->count(); ++i)
      if (shownCaption(b->tabText(i)) == shownCaption(caption) && (!bar || (b->isVisible() && !bar->isVisible()))) {
        bar = b;
        tab = i;
      }
  if (!bar) {
    ADD_FAILURE() << "no tab \"" << caption.toStdString() << "\"";
    giveUp();
  } else if (!bar->isTabEnabled(tab)) {
    ADD_FAILURE() << "the tab \"" << caption.toStdString() << "\" is disabled: a user could not choose it";
    giveUp();
  } else {
    clickOn(bar, bar->tabRect(tab).center());
  }
}

void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* to = keyWindow(window);
  if (!to) return;
  const char ascii = QTest::keyToAscii(Qt::Key(key));
  sendKey(window, to, Qt::Key(key), ascii ? QString(QLatin1Char(ascii)) : QString(), modifiers);
}

void typeKeys(QWidget* window, const QString& text) {
  QWidget* to = keyWindow(window);
  if (!to) return;
  // A character outside the 16-bit range comes as one key, as an input method gives it.
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    sendKey(window, to, keyOf(text.at(i)), text.mid(i, units), {});
    i += units;
  }
}

void typeAhead(QWidget* window, const QString& text) {
  QWidget* to = window ? window->window() : nullptr;
  if (!to || !to->isVisible()) {
    ADD_FAILURE() << "no window on the screen to type on";
    giveUp();
    return;
  }
  // Handed to the focus control as the toolkit hands on what the window system gave the window, each key with
  // the time it was typed: not through the window system's queue, which would first deliver the activation it
  // holds for the new window.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  for (const QChar c : text)
    for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, keyOf(c), {}, QString(c));
      key.setTimestamp(quint64(clock.elapsed()) + 1);
      QWidget* receiver = to->focusWidget() ? to->focusWidget() : to;
      onThreadOf(receiver, [&] { QApplication::sendEvent(receiver, &key); });
    }
}

void pressAhead(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* to = window ? window->window() : nullptr;
  if (!to || !to->isVisible() || !to->windowHandle()) {
    ADD_FAILURE() << "no window on the screen to type on";
    giveUp();
    return;
  }
  const char ascii = QTest::keyToAscii(Qt::Key(key));
  const QString text = ascii ? QString(QLatin1Char(ascii)) : QString();
  // Through the toolkit's own way in for a key the window system gives a window (its shortcuts first), which
  // the test library's keys take too; but no turn of the event loop follows: what the key sets off (a click a
  // moment later) comes once the test lets the loop run, after the keys it types on.
  QPointer<QWindow> handle = to->windowHandle();
  onThreadOf(window, [&] {
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text);
    if (handle) qt_handleKeyEvent(handle, QEvent::KeyRelease, key, modifiers, text);
  });
}

void type(QWidget* window, const QString& objectName, const QString& text, Leave leave) {
  QWidget* entry = reach(window, objectName);
  if (!entry) return;
  if (readOnly(entry)) {
    ADD_FAILURE() << describe(entry) << " is read-only: a user could not type in it";
    giveUp();
    return;
  }
  clickOn(entry);
  QWidget* focus = QApplication::focusWidget();
  if (focus != entry && !entry->isAncestorOf(focus)) {
    ADD_FAILURE() << describe(entry) << " did not take the focus when clicked";
    giveUp();
    return;
  }
  press(entry, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) press(entry, Qt::Key_Delete);
  else typeKeys(entry, text);
  if (leave == Leave::Tab && keepsTab(entry)) leaveForNext(entry);
  else if (leave == Leave::Tab) press(entry, Qt::Key_Tab);
  if (leave == Leave::Enter) press(entry, Qt::Key_Return);
}

}  // namespace rt::test
