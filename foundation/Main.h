#pragma once
// The frame procedure Main: it opens the core tables and seeds them, records the program version, loads
// the settings, offers to build the album table from the songs of an older catalogue, shows the frame
// window and dispatches its commands until the window closes, and then releases what it opened.
//
//   tvp::Main();                           // the whole procedure (ProgramStart runs it)
//
//   tvp::Frame frame;                      // the same in its stages, for code that drives the window
//   frame.open();  ...  frame.run();  frame.close();
#include <QString>
#include <array>
#include <memory>

#include "foundation/ProgramFrame.h"

namespace tvp {

class FrameWindow;
class HeldAlbum;
struct FrameCommand;

inline const QString ProgramVersion = QStringLiteral("2.08");

// "Version " and the program version once the frame is up (40 characters).
extern QString VersionText;
// The logical thread of the frame; 0 while no frame is up.
extern int FrameThread;
// The control numbers of the frame commands another thread may run by posting an accepted-event for them
// to FrameThread (rt::postAccepted); all 0 while no frame is up.
extern std::array<int, 26> FrameCommands;

class Frame : public ProgramFrame {
 public:
  Frame();
  ~Frame() override;

  // The open sequence, ending with the window shown; its first event starts the splash window.
  void open() override;
  // The close sequence: the tables released, the position saved, the window closed.
  void close() override;

  FrameWindow* window() const;

  // The first command also closes the splash window.
  void command(int control) override;

 private:
  void seedMedia();
  void offerAlbumBuilding();
  void firstEvent();
  void closeSplash();
  void perform(const FrameCommand& c);

  std::unique_ptr<HeldAlbum> heldAlbum_;
  std::weak_ptr<rt::Thread> splash_;
  QString previousVersion_;
  bool tablesOpened_ = false;
  bool initialised_ = false;
};

void Main();

// The frame closes down as after Exit (the session or the process is being ended). False when no frame
// is up.
bool PostCloseDown();

}  // namespace tvp
