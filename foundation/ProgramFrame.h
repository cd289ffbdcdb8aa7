#pragma once
// What every program's frame procedure does with its frame window: the window becomes its logical
// thread's window and the area started windows open in, a choice in it runs as a command, the event loop
// runs until it closes, and the close saves its place in section "Main" and ends the procedure. A program's
// frame adds its own tables, commands and order of opening.
//
//   class Frame : public tvp::ProgramFrame { ... };
//   Frame frame;  frame.execute();        // open, the event loop, close
#include <QString>
#include <memory>

#include "runtime/ui/WindowPosition.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

class MdiFrameWindow;
class SessionEnd;

class ProgramFrame {
 public:
  ProgramFrame(const ProgramFrame&) = delete;
  ProgramFrame& operator=(const ProgramFrame&) = delete;

  // The open sequence, ending with the window shown.
  virtual void open() = 0;
  // The frame's event loop, until its window closes.
  void run();
  // The close sequence: what the frame opened released, the position saved, the window closed.
  virtual void close() = 0;
  // The whole procedure.
  void execute();

  // Runs a command of the command table as the user's choice of it does.
  virtual void command(int control) = 0;

 protected:
  // The window's place lives in `positionFile` (empty: the procedure's own position file) under `keys`.
  explicit ProgramFrame(const QString& positionFile = {}, rt::PositionKeys keys = {});
  // Deletes the window; a program's frame runs its close first.
  virtual ~ProgramFrame();
  // Deletes the window now, before what the program's frame holds on it goes.
  void deleteWindow();

  // The window becomes the thread's window and the frame area; its choices run as commands.
  void attach(MdiFrameWindow* window);
  void show();
  void restorePosition();
  // While the frame is up, the end of the session closes it down as `sessionEnd` does.
  void watchSessionEnd(std::unique_ptr<SessionEnd> sessionEnd);
  // The session end, the place and the window: the closing common to every frame, then the procedure ends.
  void closeWindow();

  MdiFrameWindow* frameWindow() const { return window_; }
  bool windowShown() const { return shown_; }

 private:
  QString positionFile() const;

  rt::WindowProcedure procedure_;
  std::unique_ptr<SessionEnd> sessionEnd_;
  MdiFrameWindow* window_ = nullptr;
  QString positionFile_;
  rt::PositionKeys keys_;
  bool shown_ = false;
};

}  // namespace tvp
