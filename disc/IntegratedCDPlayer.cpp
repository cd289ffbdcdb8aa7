/*
 * Shows a CD player's state and passes the user's actions to it. Button clicks and timer ticks
 * call CDPlayer methods directly; when the player or its song list signals a change, the display
 * values are copied into labels found by object name. Presses on the progress bar and Enter in the
 * song list arrive through an event filter instead. The constructor builds and connects the
 * window; the player is started by the first show event, and closing stops the timer.
 */
#include "disc/IntegratedCDPlayer.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "foundation/BrowseWindow.h"

namespace tvp {

IntegratedCDPlayerWindow::IntegratedCDPlayerWindow() : rt::Window(QStringLiteral("IntegratedCDPlayer")) {
  setWindowTitle(QStringLiteral("CD Player"));
  setDesignSize(330, 236);
  setMinimumDesignSize(250, 180);
  // The player has to exist before the widgets: the list view is built over its song list, and
  // button() connects clicks to it.
  player_ = new CDPlayer(positionIniName(), this);

  auto* current = new QGroupBox(QStringLiteral("Current"), this);
  place(current, 4, 2, 160, 44);
  auto* total = new QGroupBox(QStringLiteral("Total"), this);
  place(total, 168, 2, 158, 44);
  const auto caption = [this](const QString& words, int x, int y) { place(new QLabel(words, this), x, y, 0, 10); };
  caption(QStringLiteral("Track:"), 10, 12);
  text(QStringLiteral("Track"), 70, 12, 30);
  caption(QStringLiteral("Track Position:"), 10, 22);
  text(QStringLiteral("TrackPosition"), 70, 22, 40);
  caption(QStringLiteral("CD Position:"), 10, 32);
  text(QStringLiteral("CDPosition"), 70, 32, 40);
  // This button and the album's are kept in members because redisplay() enables or disables them
  // as the player allows.
  editSong_ = button(QStringLiteral("EditSong"), QStringLiteral("&Edit"), 122, 28, 36, &CDPlayer::editSong);
  caption(QStringLiteral("Tracks on CD:"), 174, 12);
  text(QStringLiteral("TrackCount"), 234, 12, 30);
  caption(QStringLiteral("Track Length:"), 174, 22);
  text(QStringLiteral("TrackLength"), 234, 22, 40);
  caption(QStringLiteral("CD Length:"), 174, 32);
  text(QStringLiteral("CDLength"), 234, 32, 40);
  editAlbum_ = button(QStringLiteral("EditAlbum"), QStringLiteral("Edit"), 284, 28, 36, &CDPlayer::editAlbum);

  caption(QStringLiteral("Tracks on CD"), 4, 50);
  list_ = new BrowseListView(player_->list(), units(), QStringLiteral("List"), QStringLiteral("ListThumb"), this);
  place(list_, 4, 60, 322, 100);
  // Ahead of the list's own key handling, which keeps Enter for pickers.
  list_->table()->installEventFilter(this);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  // The range matches the percentage redisplay() sets; QProgressBar ignores a value outside its
  // range.
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setToolTip(QStringLiteral("click here to locate within the track"));
  progress_->installEventFilter(this);
  place(progress_, 4, 164, 322, 8);

  button(QStringLiteral("Previous"), QStringLiteral("Pre&vious"), 4, 176, 38, &CDPlayer::previous);
  button(QStringLiteral("Next"), QStringLiteral("&Next"), 44, 176, 38, &CDPlayer::next);
  button(QStringLiteral("Back"), QStringLiteral("Bac&k"), 84, 176, 38, &CDPlayer::back);
  button(QStringLiteral("Forward"), QStringLiteral("Fo&rward"), 124, 176, 38, &CDPlayer::forward);
  button(QStringLiteral("Play"), QStringLiteral("&Play"), 4, 194, 38, &CDPlayer::play);
  button(QStringLiteral("Stop"), QStringLiteral("&Stop"), 44, 194, 38, &CDPlayer::stop);
  button(QStringLiteral("Pause"), QStringLiteral("Pa&use"), 84, 194, 38, &CDPlayer::pause);
  auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
  close->setObjectName(QStringLiteral("Close"));
  place(close, 124, 194, 38, 14);
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  text(QStringLiteral("Mode"), 170, 178, 80);
  auto* status = new QGroupBox(QStringLiteral("Status"), this);
  place(status, 168, 188, 116, 24);
  text(QStringLiteral("Status"), 174, 198, 70);
  text(QStringLiteral("Sync"), 246, 198, 34);
  button(QStringLiteral("Set"), QStringLiteral("Set"), 288, 194, 38, &CDPlayer::setup);
  caption(QStringLiteral("Performance:"), 4, 218);
  text(QStringLiteral("Performance"), 56, 218, 30);

  // The timer is connected here but not yet running: showEvent() starts it after the player has
  // started, so no poll reaches an unstarted player.
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, player_, &CDPlayer::poll);
  connect(player_, &CDPlayer::changed, this, &IntegratedCDPlayerWindow::redisplay);
  connect(&player_->list(), &PageLoadedBrowse::redisplay, this, &IntegratedCDPlayerWindow::redisplay);
  // The close is queued, so the player's method that emitted the signal returns before the window
  // closes.
  connect(player_, &CDPlayer::closeRequested, this, [this] {
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
  });
  // SaveControlLayout must come before ResizeControls, which works from the layout_ it fills.
  whenPlaced([this] {
    SaveControlLayout(layout_, this, ListLayout);
    keepPosition();
    ResizeControls(layout_);
  });
}

// The object name is the link to redisplay(), which looks the label up by it. A name changed here
// but not there leaves the label without its text.
QLabel* IntegratedCDPlayerWindow::text(const QString& name, int x, int y, int width) {
  auto* label = new QLabel(this);
  label->setObjectName(name);
  place(label, x, y, width, 10);
  return label;
}

// The action is a CDPlayer method run straight on the player; what it changes comes back through
// the player's changed signal. Auto-default is off so that Enter in the dialog does not press one
// of these buttons.
QPushButton* IntegratedCDPlayerWindow::button(const QString& name, const QString& caption, int x, int y, int width,
                                              void (CDPlayer::*action)()) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setAutoDefault(false);
  place(b, x, y, width, 14);
  connect(b, &QPushButton::clicked, player_, action);
  return b;
}

void IntegratedCDPlayerWindow::showEvent(QShowEvent* event) {
  rt::Window::showEvent(event);
  if (opened_) return;
  // Show events can come again, for example after the window was hidden. The flag is set before
  // start(), so a show event arriving during that call does not start the player twice.
  opened_ = true;
  if (!player_->start()) {
    // Closing is left to the event loop, since the window is still in the middle of being shown
    // here.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    return;
  }
  player_->list().setVisibleRows(list_->rowsShown());
  player_->list().windowOpened();
  // An interval of 0 leaves the timer stopped; a QTimer started with 0 would instead fire on every
  // pass of the event loop.
  if (const int interval = CDPlayer::timerInterval()) timer_->start(interval);
  list_->table()->setFocus();
}

void IntegratedCDPlayerWindow::redisplay() {
  const CDPlayerDisplay& d = player_->display();
  // A name without a matching label is passed over silently.
  const auto set = [this](const char* name, const QString& value) {
    if (auto* label = findChild<QLabel*>(QLatin1String(name))) label->setText(value);
  };
  set("Track", QString::number(d.track));
  set("TrackPosition", d.trackPosition);
  set("CDPosition", d.cdPosition);
  set("TrackCount", QString::number(d.trackCount));
  set("TrackLength", d.trackLength);
  set("CDLength", d.cdLength);
  set("Mode", d.mode);
  set("Status", d.status);
  set("Sync", d.sync);
  set("Performance", QString::number(d.performance));
  progress_->setValue(d.percentage);
  editSong_->setEnabled(player_->canEditSong());
  editAlbum_->setEnabled(player_->canEditAlbum());
  setWindowTitle(d.title);
}

bool IntegratedCDPlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == progress_ && event->type() == QEvent::MouseButtonPress) {
    // The player gets the press as a pixel offset and the bar's present width, so the place holds
    // at any window size: x 80 in a bar 320 wide is a quarter of the way.
    player_->locate(static_cast<QMouseEvent*>(event)->position().toPoint().x(), progress_->width());
    return true;
  }
  if (watched == list_->table() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt reports the main key as Return and the keypad's as Enter, so both are tested. With Ctrl
    // held the key goes on to the list's own handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier)) {
      player_->playSelected();
      return true;
    }
  }
  return rt::Window::eventFilter(watched, event);
}

// The Close button, the player's close request and a failed start all end here. The timer stops
// first, so no further tick polls the player while the window closes.
void IntegratedCDPlayerWindow::done(int result) {
  timer_->stop();
  FreeControlLayout(layout_);
  rt::Window::done(result);
}

void IntegratedCDPlayer(rt::Invocation how) { rt::openWindow<IntegratedCDPlayerWindow>(how); }

}  // namespace tvp
