#pragma once
// The frame procedure of the report printing program: it names and opens the designer tables, shows the
// frame window at its saved place and runs the commands of its menus until the window closes, then
// closes the tables and saves the place.
//
//   rp::Main();                            // the whole procedure (ReportProgramStart runs it)
//   rp::Frame frame; frame.open(); ... frame.command(control); ... frame.close();
#include <QString>
#include <memory>

#include "runtime/ui/Procedure.h"

namespace tvp {
class SessionEnd;
}

namespace rp {

class ReportFrameWindow;
struct ReportCommand;

inline const QString BackupProgram = QStringLiteral("KVRBACK");
inline const QString BackupArgument = QStringLiteral("r*.tps, tvpdata.tps, tvpalbum.tps, tvpconf.tps, tvpcat.tps, etc.");

class Frame {
 public:
  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  void open();
  // The event loop, until the window closes.
  void run();
  void close();

  ReportFrameWindow* window() const { return window_; }
  // Runs a command of the command table as the user's choice of it does.
  void command(int control);

 private:
  void perform(const ReportCommand& c);
  // Closes every other window of the program first; false when one of them stays open.
  bool closeOthers();

  rt::WindowProcedure procedure_;
  ReportFrameWindow* window_ = nullptr;
  std::unique_ptr<tvp::SessionEnd> sessionEnd_;
  bool tablesOpened_ = false;
  bool windowShown_ = false;
};

void Main();

}  // namespace rp
