#pragma once
// Outside programs: the disc lookup, the submission sender, the report printer, the backup and repair
// tools. A program named without a directory is looked for in the running program's own directory
// first, then in the absolute directories of the search path, never in the working directory. It gets
// an argument list, never a command line for a shell, and runs in the data directory.
#include <QString>
#include <QStringList>
#include <memory>

namespace rt {

struct ProcessOutcome {
  enum class Result { Started, Finished, Crashed, NotFound, FailedToStart };
  Result result = Result::NotFound;
  int exitCode = 0;  // when Finished
  QString program;   // the path it was started from, or the name when it was not found
  QString error;     // why it did not start, or did not end by itself

  bool started() const { return result == Result::Started || result == Result::Finished || result == Result::Crashed; }
  static ProcessOutcome notFound(const QString& program);
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program and returns at once.
  virtual ProcessOutcome startDetached(const QString& program, const QStringList& arguments) = 0;
  // Starts the program and returns when it has ended. The event loop keeps turning meanwhile (timers fire,
  // windows repaint and take input), so the caller disables what must not be used while it waits.
  virtual ProcessOutcome runAndWait(const QString& program, const QStringList& arguments) = 0;
};

// The service in use; SystemProcesses until something else is installed.
Processes& processes();
// Installs a service; the previous one is returned so that a test can put it back.
std::unique_ptr<Processes> installProcesses(std::unique_ptr<Processes> p);

class SystemProcesses : public Processes {
 public:
  // The running program's directory, then the directories of PATH.
  SystemProcesses();
  SystemProcesses(QString ownDirectory, QStringList searchPath);

  // Where the program would be started from; empty when it is nowhere to be found.
  QString find(const QString& program) const;

  ProcessOutcome startDetached(const QString& program, const QStringList& arguments) override;
  ProcessOutcome runAndWait(const QString& program, const QStringList& arguments) override;

 private:
  QString ownDirectory_;
  QStringList searchPath_;
};

}  // namespace rt
