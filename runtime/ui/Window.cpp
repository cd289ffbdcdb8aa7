#include "runtime/ui/Window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/ui/Help.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/ui/WindowOwners.h"

namespace rt {
namespace {

const char* const kControlProperty = "rtControl";
const char* const kClosedDownProperty = "rtClosedDown";
const QString kFrameWatch = QStringLiteral("rtFrameWatch");

QPointer<QMdiArea>& frameArea() {
  static QPointer<QMdiArea> area;
  return area;
}

// A form called from a list in the frame, and the lists it holds there (their frames in the area stay
// enabled: the area can still bring one forward and make it the active list, named in the frame's title and
// ticked in its Window menu). The form stays above the frame, whatever is clicked there: the window system
// is told it belongs to the frame, and it is raised as the frame comes forward or goes to another of its
// lists. A held list that is the active one keeps the keys in its frame in the area: the frame would
// otherwise give them, as it is activated (a click on its menu bar), to the first control of another list,
// which would then come forward.
class HeldInFrame : public QObject {
 public:
  HeldInFrame(QWidget* form, QMdiArea* area, std::vector<QMdiSubWindow*> held) : form_(form), area_(area) {
    for (QMdiSubWindow* sub : held) held_.emplace_back(sub);
    area->window()->installEventFilter(this);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
      if (!sub) return;
      // After the area has given the keys to what it could: nothing, in a held list.
      QTimer::singleShot(0, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
        if (sub && sub == area_->activeSubWindow()) keepKeys(sub);
        raiseForm();
      });
    });
    keepKeys(area->activeSubWindow());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == area_->window() && event->type() == QEvent::WindowActivate)
      QTimer::singleShot(0, this, [this] { raiseForm(); });
    return false;
  }

 private:
  void keepKeys(QMdiSubWindow* sub) {
    if (!sub || std::find(held_.begin(), held_.end(), sub) == held_.end()) return;
    const QWidget* focus = area_->window()->focusWidget();
    if (!focus || !focus->isEnabled() || sub->isAncestorOf(focus)) sub->setFocus(Qt::OtherFocusReason);
  }
  void raiseForm() {
    if (form_ && form_->isVisible()) form_->raise();
  }

  QPointer<QWidget> form_;
  QPointer<QMdiArea> area_;
  std::vector<QPointer<QMdiSubWindow>> held_;
};

const char* const kFollowsFrame = "rtFollowsFrame";
// Whether a window had the keys as it was closed (the control with them was in it).
const char* const kHadKeysAsItClosed = "rtHadKeysAsItClosed";
const QString kMaximisedFollow = QStringLiteral("rtMaximisedFollow");

// Inside the frame the maximised state goes with the user from window to window: a window gone to or opened
// while another shows maximised shows maximised as well, so that the frame's title and the window buttons
// in its menu bar are always the active window's; and the active window taken out of that state (not to an
// icon) takes the others with it. A window that only follows keeps its own state for its next opening.
class MaximisedFollow : public QObject {
 public:
  explicit MaximisedFollow(QMdiArea* area) : QObject(area), area_(area) {
    setObjectName(kMaximisedFollow);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { activated(sub); });
  }

 private:
  bool othersMaximised(const QMdiSubWindow* sub) const {
    const QList<QMdiSubWindow*> subs = area_->subWindowList();
    return std::any_of(subs.begin(), subs.end(),
                       [sub](const QMdiSubWindow* other) { return other != sub && other->isVisible() && other->isMaximized(); });
  }

  void activated(QMdiSubWindow* sub) {
    // None is active while another program or a window of its own has the keys.
    if (!sub) return;
    if (!sub->property(kFollowsFrame).isValid()) {
      sub->setProperty(kFollowsFrame, false);
      connect(sub, &QMdiSubWindow::windowStateChanged, this,
              [this, sub](Qt::WindowStates before, Qt::WindowStates now) { changed(sub, before, now); });
    }
    const QWidget* inside = sub->widget();
    const bool fixedSize = inside && inside->minimumSize() == inside->maximumSize();
    if (sub->isMaximized() || fixedSize || !othersMaximised(sub)) return;
    following_ = true;
    sub->setProperty(kFollowsFrame, true);
    sub->showMaximized();
    following_ = false;
  }

  void changed(QMdiSubWindow* sub, Qt::WindowStates before, Qt::WindowStates now) {
    if (following_ || (before & Qt::WindowMaximized) == (now & Qt::WindowMaximized)) return;
    sub->setProperty(kFollowsFrame, false);
    if ((now & (Qt::WindowMaximized | Qt::WindowMinimized)) || sub != area_->currentSubWindow()) return;
    following_ = true;
    for (QMdiSubWindow* other : area_->subWindowList())
      if (other != sub && other->isMaximized()) {
        other->setProperty(kFollowsFrame, false);
        other->showNormal();
      }
    // Shown again, the others would come in front of it.
    area_->setActiveSubWindow(sub);
    sub->raise();
    following_ = false;
  }

  QMdiArea* area_;
  bool following_ = false;
};

// A window waiting for one it called stays open until that one has closed: the form works on its records
// and returns to it. Disabled, it takes no click on its own close box; this refuses the rest, such as the
// close box a maximised list has in the frame's menu bar.
class RefuseClose : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

// The keys given back by the modal window that closed last, until the window system activates a window.
std::optional<KeysReturn>& givenBack() {
  static std::optional<KeysReturn> back;
  return back;
}

// The window of a control: the window inside the frame that holds it, or its top-level window.
QWidget* holderOf(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->widget() == w) return w;
  return control ? control->window() : nullptr;
}

// Where the keys are now, as a window other than `opening` opens: in the active window's control, or while
// the window system has activated none since a modal window closed, where that window gave them back.
std::optional<KeysReturn> keysNow(const QWidget* opening) {
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible() && active != opening) {
    QWidget* focus = QApplication::focusWidget();
    return KeysReturn(holderOf(focus && active->isAncestorOf(focus) ? focus : active));
  }
  // In that window, the control the program gave them to since, if it did.
  if (const std::optional<KeysReturn>& back = givenBack(); back && back->window() && back->window()->focusWidget())
    return KeysReturn(back->window());
  return givenBack();
}

// A modal window open, and where the keys go back to when it closes.
struct OpenModal {
  QPointer<QWidget> modal;
  std::optional<KeysReturn> back;
};

std::vector<OpenModal>& openModals() {
  static std::vector<OpenModal> open;
  return open;
}

// Notes where the keys are as a modal window opens, once (its showing notes it otherwise).
void noteOpening(QWidget* modal) {
  std::vector<OpenModal>& open = openModals();
  std::erase_if(open, [](const OpenModal& o) { return !o.modal; });
  if (std::none_of(open.begin(), open.end(), [modal](const OpenModal& o) { return o.modal == modal; }))
    open.push_back({modal, keysNow(modal)});
}

}  // namespace

Window::Window(const QString& procedure, QWidget* parent)
    : QDialog(parent),
      thread_(&Thread::current()),
      keepThread_(thread_->weak_from_this().lock()),
      units_(windowFont()) {
  setObjectName(procedure);
  setFont(windowFont());
  thread_->attachWindow(this);
}

Window::~Window() {
  procedure_.end();
  thread_->detachWindow(this);
}

void Window::setDesignSize(int width, int height) {
  designSize_ = units_.toPixels(QSize(width, height));
  resize(designSize_);
}

void Window::setMinimumDesignSize(int width, int height) {
  setMinimumSize(units_.toPixels(QSize(width, height)));
}

void Window::setFixedDesignSize(int width, int height) {
  designSize_ = units_.toPixels(QSize(width, height));
  setFixedSize(designSize_);
}

QSize Window::sizeHint() const {
  if (!testAttribute(Qt::WA_Resized)) return QDialog::sizeHint();
  return size().expandedTo(minimumSize()).expandedTo(minimumSizeHint());
}

void Window::whenPlaced(std::function<void()> call) {
  if (placed_) call();
  else whenPlaced_.push_back(std::move(call));
}

// Texts placed at their natural width are as wide as the window font makes them, and so is the title; the
// window widens to show them whole, and that is the size it is designed at from then on.
void Window::fitTexts() {
  int right = 0;
  for (const QWidget* w : findChildren<QWidget*>())
    if (w->property("rtNaturalWidth").toBool() && w->isVisibleTo(this))
      right = qMax(right, w->mapTo(this, QPoint(w->width(), 0)).x());
  right = qMax(right, titleWidth() - units_.toPixelsX(4));
  const int extra = right + units_.toPixelsX(4) - width();
  if (right <= 0 || extra <= 0) return;
  const bool fixed = minimumSize() == maximumSize();
  if (designSize_.isValid()) designSize_.rwidth() += extra;
  if (fixed) setFixedSize(width() + extra, height());
  else resize(width() + extra, height());
}

// What a title bar needs to show the title whole: the text in a bold face a size up (title bars are set
// larger than the window's text), beside the icon and the three buttons.
int Window::titleWidth() const {
  if (windowTitle().isEmpty()) return 0;
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.25);
  return QFontMetrics(bold).horizontalAdvance(windowTitle()) + 4 * QFontMetrics(bold).height() + 24;
}

// Tab sheets are designed for lower tab headers than the style draws: a sheet whose pages cannot show
// their controls whole grows by what the fullest page lacks, and what lies below it moves down with the
// window's bottom edge.
void Window::fitSheets() {
  if (layout()) return;
  for (QTabWidget* sheet : findChildren<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    int content = 0;
    for (int i = 0; i < sheet->count(); ++i)
      for (const QWidget* c : sheet->widget(i)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isHidden()) content = qMax(content, c->geometry().bottom() + 1);
    // The sheet's least height is that of its header and frame around an empty page.
    const int extra = sheet->minimumSizeHint().height() + content + units_.toPixelsY(2) - sheet->height();
    if (content == 0 || extra <= 0) continue;
    const int below = sheet->geometry().bottom() + 1 - units_.toPixelsY(1);
    for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (c != sheet && c->y() >= below) c->move(c->x(), c->y() + extra);
    sheet->resize(sheet->width(), sheet->height() + extra);
    if (designSize_.isValid()) designSize_.rheight() += extra;
    const bool fixed = minimumSize() == maximumSize();
    if (fixed) {
      setFixedSize(width(), height() + extra);
    } else {
      if (minimumHeight() > 0) setMinimumHeight(minimumHeight() + extra);
      resize(width(), height() + extra);
    }
  }
}

// A window laid out by a layout is never smaller than its layout needs to show every control whole.
void Window::fitLayout() {
  if (!layout()) return;
  const QSize least = minimumSize().expandedTo(layout()->totalMinimumSize());
  if (least == minimumSize()) return;
  if (designSize_.isValid()) designSize_ = designSize_.expandedTo(least);
  if (minimumSize() == maximumSize())
    setFixedSize(size().expandedTo(least));
  else
    setMinimumSize(least);
  resize(size().expandedTo(least));
}

void Window::fitControls() {
  fitTexts();
  fitSheets();
  fitLayout();
}

void Window::placed() {
  if (placed_) return;
  fitControls();
  placed_ = true;
  for (const auto& call : std::exchange(whenPlaced_, {})) call();
}

int Window::place(QWidget* control, int x, int y, int width, int height, int number) {
  const QRect r = units_.toPixels(QRect(x, y, width, height));
  control->setGeometry(r);
  if (width <= 1 && qobject_cast<QLabel*>(control)) {
    control->setProperty("rtNaturalWidth", true);
    control->resize(control->sizeHint().width(), r.height());
  }
  if (number == 0) number = lastControl_ + 1;
  lastControl_ = qMax(lastControl_, number);
  setControlNumber(control, number);
  return number;
}

void Window::showHelp() const { Help::show(helpTopic_); }

int Window::run(Invocation how) {
  if (how == Invocation::Started) {
    started_ = true;
    startedFrom_ = keysNow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea* area = frameArea(); area && !topLevel_) {
      // The area would size a window by its layout, which most windows lack: they would open at their minimum.
      // A window larger than the area fits into it, down to its minimum.
      fitControls();
      QMdiSubWindow* sub = area->addSubWindow(this);
      // Its frame in the area shows the window's own icon, where it has one, not the frame window's.
      if (testAttribute(Qt::WA_SetWindowIcon)) sub->setWindowIcon(windowIcon());
      QSize size = sub->sizeHint();
      if (area->isVisible()) size = size.boundedTo(area->viewport()->size()).expandedTo(sub->minimumSizeHint());
      sub->resize(size);
      placed();
      sub->show();
    } else {
      placed();
      fitScreen(this);
      show();
    }
    return 0;
  }
  // Window-modal without a parent blocks no window of its own accord, yet counts as the active modal window.
  QWidget* opener = QApplication::activeModalWidget();
  const bool holdCaller = modalToCaller_ && !opener;
  if (!opener) opener = keysWindow();
  setWindowModality(holdCaller ? Qt::WindowModal : Qt::ApplicationModal);
  // The windows held, and what carries each one's place and close box (its frame in the area, or itself).
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> held;
  std::vector<QMdiSubWindow*> heldInFrame;
  RefuseClose refuseClose;
  std::optional<KeysReturn> keysBack;
  if (holdCaller) {
    // The keys it gives back as it closes are those its caller has now, before it is held.
    noteOpening(this);
    const QWidget* focus = QApplication::focusWidget();
    for (QWidget* w : QApplication::allWidgets())
      if (auto* caller = qobject_cast<Window*>(w);
          caller && caller != this && caller->isVisible() && Thread::owner(caller) == thread_) {
        if (!caller->isEnabled()) continue;
        QWidget* outer = outerWindow(caller);
        // The caller is the one with the keys, or inside the frame the active list.
        auto* sub = qobject_cast<QMdiSubWindow*>(outer);
        if (caller->isAncestorOf(focus) || (!keysBack && sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub))
          keysBack.emplace(caller);
        caller->setEnabled(false);
        outer->installEventFilter(&refuseClose);
        held.emplace_back(caller, outer);
        if (sub && sub->mdiArea()) heldInFrame.push_back(sub);
      }
    if (!held.empty()) opener = held.front().second;
  }
  // The window belongs to the one it was opened from: the window manager keeps it above that one (a click
  // on the caller's frame does not bury it), and what it opens in turn goes above it, never behind it.
  // Held inside the frame, its caller has no window of its own: made the frame's here, it would hold the frame
  // and every list in it, the lists songs are dragged from; only the window system is told it is the frame's.
  const bool insideFrame = holdCaller && !heldInFrame.empty();
  if (opener && !insideFrame && opener->window() != this && opener->window()->windowHandle()) {
    winId();
    windowHandle()->setTransientParent(opener->window()->windowHandle());
  }
  std::unique_ptr<HeldInFrame> heldThere;
  if (insideFrame) heldThere = std::make_unique<HeldInFrame>(this, heldInFrame.front()->mdiArea(), heldInFrame);
  placed();
  fitScreen(this);
  // A window can close while it opens (its first show may wait on a disc and take a click on Cancel);
  // its event loop would then wait for a window no one can see.
  show();
  // The toolkit told the window system otherwise as it showed the window.
  if (insideFrame && isVisible()) WindowOwners::current().keepAbove(this, heldInFrame.front()->mdiArea()->window());
  if (isVisible()) {
    const ModalLoop loop(this);
    exec();
  }
  heldThere.reset();
  for (const auto& [w, outer] : held) {
    if (outer) outer->removeEventFilter(&refuseClose);
    if (w) w->setEnabled(true);
  }
  // The keys go back to the list that called, not to the one the frame picked meanwhile.
  if (keysBack) keysBack->giveBack();
  return response() ? response() : int(ResponseCancelled);
}

void Window::setFrameArea(QMdiArea* area) {
  if (area) {
    // The frame's own turn-taking would take the maximised state from the window left: it stays its own.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A window that closes hands the front to the one the user was in before it, not to the oldest.
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    if (!area->findChild<QObject*>(kMaximisedFollow, Qt::FindDirectChildrenOnly)) new MaximisedFollow(area);
  }
  frameArea() = area;
}

bool followsFrame(const QWidget* window) {
  const QWidget* outer = window ? outerWindow(const_cast<QWidget*>(window)) : nullptr;
  return outer && outer->property(kFollowsFrame).toBool();
}

void Window::showEvent(QShowEvent* event) {
  placed();
  QDialog::showEvent(event);
}

void Window::keepPosition(const QString& section, const QString& iniName, const PositionKeys& keys) {
  const auto sectionName = [this, section] { return section.isEmpty() ? objectName() : section; };
  const auto fileName = [this, iniName] { return iniName.isEmpty() ? positionIniName() : iniName; };
  whenPlaced([this, sectionName, fileName, keys] { RestoreWindowPosition(this, sectionName(), fileName(), keys); });
  savePosition_ = [this, sectionName, fileName, keys] {
    if (placed_) SaveWindowPosition(this, sectionName(), fileName(), keys);
  };
}

// A started window that has the keys as it closes gives them back to where they were as it was started;
// the frame would give them to whichever list comes first.
void Window::done(int result) {
  if (savePosition_) std::exchange(savePosition_, {})();
  procedure_.end();
  thread_->detachWindow(this);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  const bool hadKeys = isAncestorOf(QApplication::focusWidget()) || (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub);
  // Closed while the user is in another program (no window of ours active, none just closed), the keys
  // wait in the control for the user's return.
  const bool userHere = QApplication::activeWindow() || givenBack();
  setProperty(kHadKeysAsItClosed, hadKeys);
  // The keys typed from here on go where it gives them back, also while it hides (the window system would
  // give them to no window of the program meanwhile).
  modalWindowClosing(this);
  QDialog::done(result);
  if (started_ && hadKeys && startedFrom_ && startedFrom_->window() != this) startedFrom_->giveBack(userHere);
  if (sub) QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection);
}

void Window::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    showHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

void setControlNumber(QObject* control, int number) { control->setProperty(kControlProperty, number); }

int controlNumber(const QObject* control) { return control->property(kControlProperty).toInt(); }

QObject* findControl(const QWidget* window, int number) {
  if (!window || number == 0) return nullptr;
  const auto children = window->findChildren<QObject*>();
  for (QObject* o : children)
    if (controlNumber(o) == number) return o;
  return nullptr;
}

void acceptControl(QObject* control) {
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->trigger();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    emit combo->activated(combo->currentIndex());
  } else if (auto* entry = qobject_cast<QLineEdit*>(control)) {
    emit entry->editingFinished();
  }
}

bool postAccepted(int thread, int control) {
  return Thread::post(thread, [control]() {
    if (QObject* c = findControl(Thread::current().window(), control)) acceptControl(c);
  });
}

namespace {

// A call waiting for the modal windows to go. It looks again only when a window hides or is no longer
// blocked, so a program waiting behind a modal window (a preview left open) is not woken meanwhile.
class ModalWait : public QObject {
 public:
  ModalWait(QObject* context, std::function<void()> call) : QObject(context), call_(std::move(call)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    const bool maybeGone = event->type() == QEvent::WindowUnblocked ||
                           (event->type() == QEvent::Hide && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow());
    if (maybeGone && !looking_) {
      looking_ = true;
      QMetaObject::invokeMethod(this, [this] { look(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void look() {
    looking_ = false;
    if (QApplication::activeModalWidget() || !call_) return;
    qApp->removeEventFilter(this);
    const std::function<void()> call = std::move(call_);
    call_ = nullptr;
    deleteLater();
    call();
  }

  std::function<void()> call_;
  bool looking_ = false;
};

}  // namespace

void whenNoModal(QObject* context, std::function<void()> call) {
  if (!QApplication::activeModalWidget()) {
    call();
    return;
  }
  new ModalWait(context, Thread::current().bind(std::move(call)));
}

namespace {

void closeNextModal(std::shared_ptr<std::vector<QPointer<QWidget>>> asked, std::function<void()> then) {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) {
    then();
    return;
  }
  const bool waiting = std::find(asked->begin(), asked->end(), modal) != asked->end();
  if (!waiting) {
    asked->push_back(modal);
    modal->setProperty(kClosedDownProperty, true);
    Thread* owner = Thread::owner(modal);
    Thread::Scope in(owner ? *owner : Thread::current());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  // The window's own event loop ends only once this call has returned; the next step runs after it.
  QTimer::singleShot(waiting ? 50 : 0, qApp, Thread::current().bind([asked, then = std::move(then)]() mutable {
    closeNextModal(asked, std::move(then));
  }));
}

}  // namespace

void closeModalWindows(std::function<void()> then) {
  closeNextModal(std::make_shared<std::vector<QPointer<QWidget>>>(), std::move(then));
}

bool closedDown(const QWidget* window) { return window && window->property(kClosedDownProperty).toBool(); }

namespace {
class WindowSystemFrames : public WindowFrames {
 public:
  QMargins around(const QWidget* window) override {
    const QWindow* handle = window->isVisible() ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
  }
};

WindowFrames*& framesInUse() {
  static WindowFrames* frames = nullptr;
  return frames;
}
}  // namespace

WindowFrames& WindowFrames::current() {
  static WindowSystemFrames windowSystem;
  return framesInUse() ? *framesInUse() : windowSystem;
}

void WindowFrames::use(WindowFrames* frames) { framesInUse() = frames; }

namespace {
QMargins frameOf(const QWidget* w) { return WindowFrames::current().around(w); }
bool framed(const QWidget* w) { return !frameOf(w).isNull(); }

// The frame the window manager gives a window: its own once it has one; before that, the frame the other
// windows have, or one like the style's own title bar and border when no other window is open.
QMargins frameAround(const QWidget* window) {
  if (const QMargins own = frameOf(window); !own.isNull()) return own;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != window && framed(w)) return frameOf(w);
  const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border, border};
}

QSize sizeOf(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }

// Waits for the window manager's frame around a window, then places the window again where it was asked to
// be, with that frame. The place asked for counts, not the window's place at that moment: the guessed frame
// may have moved it, and the window manager may not yet have applied the place, or may have put the window
// at one of its own choosing meanwhile.
class FrameWatch : public QObject {
 public:
  explicit FrameWatch(QWidget* window) : QObject(window) {
    setObjectName(kFrameWatch);
    window->installEventFilter(this);
  }

  void ask(qint64 x, qint64 y, qint64 width, qint64 height) { asked_ = {x, y, width, height}; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The frame comes with no event of its own: the first event after it (a paint at the latest) will do.
    auto* w = static_cast<QWidget*>(watched);
    if (framed(w)) {
      w->removeEventFilter(this);
      deleteLater();
      QMetaObject::invokeMethod(w, [w, a = asked_] {
        if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
        const QRect placed = placeOnScreen(w, a[0], a[1], a[2], a[3]);
        if (placed != w->geometry()) w->setGeometry(placed);
      }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::array<qint64, 4> asked_{};
};
}  // namespace

void keepOnScreenWhenFramed(QWidget* window, qint64 x, qint64 y, qint64 width, qint64 height) {
  // A window framed already was placed with its own frame.
  if (!window->isWindow() || framed(window)) return;
  auto* watch = window->findChild<FrameWatch*>(kFrameWatch, Qt::FindDirectChildrenOnly);
  if (!watch) watch = new FrameWatch(window);
  watch->ask(x, y, width, height);
}

void fitScreen(QWidget* window) {
  if (!window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QSize fitted =
      window->size().boundedTo(screen->availableGeometry().size() - sizeOf(frameAround(window))).expandedTo(window->minimumSize());
  if (fitted != window->size()) window->resize(fitted);
}

QRect placeOnScreen(const QWidget* window, qint64 x, qint64 y, qint64 width, qint64 height) {
  QRect area;
  QMargins frame;
  const auto* sub = qobject_cast<const QMdiSubWindow*>(window);
  if (sub && sub->mdiArea()) {
    area = sub->mdiArea()->viewport()->rect();
  } else if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
    frame = frameAround(window);
  }
  // A subwindow's least size is that of the window it holds, with its frame.
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
  const QSize room = (area.size() - sizeOf(frame)).expandedTo(least);
  const int w = int(std::clamp<qint64>(width, least.width(), room.width()));
  const int h = int(std::clamp<qint64>(height, least.height(), room.height()));
  const int leftmost = area.left() + frame.left(), topmost = area.top() + frame.top();
  const int left = int(std::clamp<qint64>(x, leftmost, std::max(leftmost, area.right() + 1 - w - frame.right())));
  const int top = int(std::clamp<qint64>(y, topmost, std::max(topmost, area.bottom() + 1 - h - frame.bottom())));
  return QRect(left, top, w, h);
}

QWidget* outerWindow(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

KeysReturn::KeysReturn(QWidget* window) : window_(window), control_(window ? window->focusWidget() : nullptr) {}

namespace {

bool isModalWindow(const QObject* object) {
  if (!object->isWidgetType()) return false;
  const auto* w = static_cast<const QWidget*>(object);
  return w->isWindow() && w->isModal() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

}  // namespace

QWidget* keysWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible()) return active;
  if (givenBack() && givenBack()->window()) return givenBack()->window()->window();
  return nullptr;
}

// Minimising a window and bringing it back hides and shows it by the window system's doing: that is no
// opening or closing.
void followModalWindows(QObject* receiver, const QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) givenBack().reset();
    return;
  }
  if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous() ||
      !isModalWindow(receiver))
    return;
  auto* modal = static_cast<QWidget*>(receiver);
  std::vector<OpenModal>& open = openModals();
  std::erase_if(open, [](const OpenModal& o) { return !o.modal; });
  const auto it = std::find_if(open.begin(), open.end(), [modal](const OpenModal& o) { return o.modal == modal; });
  if (event->type() == QEvent::Show) {
    noteOpening(modal);
    return;
  }
  if (it == open.end()) return;
  std::optional<KeysReturn> back = it->back;
  open.erase(it);
  // Opened while no window of the program had the keys (at start, where no window manager gives them to the
  // frame), it had them as it closed: they go to the frame, which every window of the program is opened from.
  if (!back && modal->property(kHadKeysAsItClosed).toBool() && frameArea() && frameArea()->window()->isVisible())
    back.emplace(frameArea()->window());
  if (!back) return;
  givenBack() = back;
  back->giveBack();
  if (back->window()) keysNowGoTo(back->window());
}

void modalWindowClosing(QWidget* window) {
  if (!window->isVisible() || !isModalWindow(window)) return;
  const std::vector<OpenModal>& open = openModals();
  const auto it = std::find_if(open.begin(), open.end(), [window](const OpenModal& o) { return o.modal == window; });
  if (it == open.end()) return;
  if (it->back && it->back->window()) {
    keysNowGoTo(it->back->window());
    return;
  }
  // As where it hides: opened while no window of the program had the keys, one that has them goes to the frame.
  const bool hasKeys = QApplication::activeWindow() == window || window->isAncestorOf(QApplication::focusWidget());
  if (hasKeys && frameArea() && frameArea()->window()->isVisible()) keysNowGoTo(frameArea()->window());
}

void KeysReturn::giveBack(bool activate) const {
  if (!window_ || !window_->isVisible() || !window_->isEnabled()) return;
  QWidget* outer = outerWindow(window_);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  QWidget* control = control_;
  if (!control || !window_->isAncestorOf(control) || !control->isVisible() || !control->isEnabled()) {
    // Its control went meanwhile: the first one that takes keys.
    control = nullptr;
    for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain())
      if (window_->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        control = w;
        break;
      }
  }
  // Set while its window is not active, the focus waits there for the window's activation.
  if (control) control->setFocus(Qt::ActiveWindowFocusReason);
  if (!activate) return;
  outer->raise();
  window_->activateWindow();
}

}  // namespace rt
