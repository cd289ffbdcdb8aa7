/*
 * Answers requests to start programs from a table of functions instead of the system. Both methods
 * of the installed Service end in start(), which looks the name up exactly as given and runs the
 * function within the call.
 */
#include "runtime/devices/ScriptedProcesses.h"

namespace rt::test {

class ScriptedProcesses::Service : public Processes {
 public:
  explicit Service(ScriptedProcesses& owner) : owner_(owner) {}
  ProcessOutcome startDetached(const QString& program, const QStringList& arguments) override {
    return owner_.start(program, arguments, false);
  }
  ProcessOutcome runAndWait(const QString& program, const QStringList& arguments) override {
    return owner_.start(program, arguments, true);
  }

 private:
  ScriptedProcesses& owner_;
};

ScriptedProcesses::ScriptedProcesses() : previous_(installProcesses(std::make_unique<Service>(*this))) {}

ScriptedProcesses::~ScriptedProcesses() { installProcesses(std::move(previous_)); }

ScriptedProcesses& ScriptedProcesses::program(const QString& name, int exitCode) {
  return program(name, [exitCode](const QStringList&) { return exitCode; });
}

ScriptedProcesses& ScriptedProcesses::program(const QString& name, Run run) {
  // Declaring a name again replaces its earlier function.
  programs_[name] = std::move(run);
  return *this;
}

ProcessOutcome ScriptedProcesses::start(const QString& program, const QStringList& arguments, bool wait) {
  // Noted before the function runs, so if that function starts further programs, the list keeps
  // the order of the starts.
  starts_.push_back({program, arguments, wait});
  const auto it = programs_.find(program);
  if (it == programs_.end()) return ProcessOutcome::notFound(program);
  const int exitCode = it->second(arguments);
  // The function has already run even for a detached start, so its files exist on return; its exit
  // code is dropped, as nobody waited for it.
  if (!wait) return {ProcessOutcome::Result::Started, 0, program, QString()};
  return {ProcessOutcome::Result::Finished, exitCode, program, QString()};
}

}  // namespace rt::test
