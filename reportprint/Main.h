#pragma once
// The frame procedure of the report printing program: it names and opens the designer tables, shows the
// frame window at its saved place and runs the commands of its menus until the window closes, then
// closes the tables and saves the place.
//
//   rp::Main();                            // the whole procedure (ReportProgramStart runs it)
//   rp::Frame frame; frame.open(); ... frame.command(control); ... frame.close();
#include <QString>

#include "foundation/ProgramFrame.h"

namespace rp {

class ReportFrameWindow;
struct ReportCommand;

inline const QString BackupProgram = QStringLiteral("KVRBACK");
inline const QString BackupArgument = QStringLiteral("r*.tps, tvpdata.tps, tvpalbum.tps, tvpconf.tps, tvpcat.tps, etc.");

class Frame : public tvp::ProgramFrame {
 public:
  Frame();
  ~Frame() override;

  void open() override;
  void close() override;

  ReportFrameWindow* window() const;
  void command(int control) override;

 private:
  void perform(const ReportCommand& c);
  // Closes every other window of the program first; false when one of them stays open.
  bool closeOthers();

  bool tablesOpened_ = false;
};

void Main();

}  // namespace rp
