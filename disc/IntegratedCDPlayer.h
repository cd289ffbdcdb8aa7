#pragma once
// The window "CD Player": the disc's tracks (the album's songs), the current and total times, the transport
// buttons and the progress bar of the current track, over a CDPlayer that a timer polls.
//
// Widgets: "List" (with "ListThumb"), the texts "Track", "TrackPosition", "CDPosition", "TrackCount",
// "TrackLength", "CDLength", "Mode", "Status", "Sync", "Performance", the bar "Progress", and the buttons
// "EditSong", "EditAlbum", "Previous", "Next", "Back", "Forward", "Play", "Stop", "Pause", "Set", "Close".
//
//   rt::Procedures::start("IntegratedCDPlayer");
#include "disc/CDPlayer.h"
#include "foundation/ControlLayout.h"
#include "runtime/ui/Window.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tvp {

class BrowseListView;

class IntegratedCDPlayerWindow : public rt::Window {
  Q_OBJECT

 public:
  IntegratedCDPlayerWindow();
  CDPlayer& player() { return *player_; }
  QTimer* timer() const { return timer_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* text(const QString& name, int x, int y, int width);
  QPushButton* button(const QString& name, const QString& caption, int x, int y, int width, void (CDPlayer::*action)());
  void redisplay();

  CDPlayer* player_;
  BrowseListView* list_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer_ = nullptr;
  QPushButton* editSong_ = nullptr;
  QPushButton* editAlbum_ = nullptr;
  ControlLayout layout_;
  bool opened_ = false;
};

void IntegratedCDPlayer(rt::Invocation how);

}  // namespace tvp
