#pragma once
// Outside programs for tests: nothing is started. The test declares the programs that exist, each with
// its exit code or with what it does when it runs (write the files the real program would write);
// every other program is missing. Every start is noted. Installed for the lifetime of the object.
//
//   rt::test::ScriptedProcesses programs;
//   programs.program("CDLookup", [&](const QStringList&) { box.writeFile("CDDB_LOG.TXT", log); return 0; });
//   ... run the code ...
//   EXPECT_EQ(programs.starts().at(0).program, "CDLookup");
#include <functional>
#include <map>
#include <vector>

#include "runtime/devices/Processes.h"

namespace rt::test {

class ScriptedProcesses {
 public:
  struct Start {
    QString program;
    QStringList arguments;
    bool waited = false;
  };
  using Run = std::function<int(const QStringList& arguments)>;

  ScriptedProcesses();
  ~ScriptedProcesses();
  ScriptedProcesses(const ScriptedProcesses&) = delete;
  ScriptedProcesses& operator=(const ScriptedProcesses&) = delete;

  ScriptedProcesses& program(const QString& name, int exitCode = 0);
  ScriptedProcesses& program(const QString& name, Run run);

  // Every start asked for, missing programs included.
  const std::vector<Start>& starts() const { return starts_; }

 private:
  class Service;
  ProcessOutcome start(const QString& program, const QStringList& arguments, bool wait);

  std::map<QString, Run> programs_;
  std::vector<Start> starts_;
  std::unique_ptr<Processes> previous_;
};

}  // namespace rt::test
