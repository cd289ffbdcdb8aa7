/*
 * Launches the running test binary again as a child process and talks to it through its standard
 * input and output. The constructor prepares environment and identity before the child starts;
 * tell() writes one line and answer() reads until a reply line comes. Whatever is read gathers in
 * output_, which is printed when a reply fails to come or the child ends badly. Ask cannotPlay()
 * first: a child that cannot take on its account or host name exits with code 3 before the test
 * program runs.
 */
#include "runtime/testsupport/StationProcess.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <grp.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/testsupport/OtherAccount.h"

namespace rt::test {
namespace {

constexpr char kMachine[] = "another-machine";

// Tries it in a forked child, because unshare() and sethostname() would otherwise change the test
// process itself for the rest of its run.
bool machinesCanBePlayed() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::unshare(CLONE_NEWUTS) == 0 && ::sethostname(kMachine, sizeof kMachine - 1) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const char* nameOf(Station s) {
  switch (s) {
    case Station::ThisOne: return "another program of this station";
    case Station::AnotherAccount: return "another account of this machine";
    case Station::AnotherMachine: return "the same account on another machine";
  }
  return "";
}

QString cannotPlay(Station s) {
  if (s == Station::AnotherAccount && !filesCanBeGivenAway()) return QStringLiteral("no process can run as another account here");
  if (s == Station::AnotherMachine && !machinesCanBePlayed())
    return QStringLiteral("no process can run under another machine's name here");
  return {};
}

void shareWithEveryAccount(const QString& dir) {
  ::chmod(QFile::encodeName(QFileInfo(dir).absolutePath()).constData(), 0755);
  ::chmod(QFile::encodeName(dir).constData(), 0777);
  // Only files directly in the folder are opened up: the iterator does not enter subfolders, and
  // files created later keep the mode their creator gives them.
  QDirIterator files(dir, QDir::Files | QDir::Hidden);
  while (files.hasNext()) ::chmod(QFile::encodeName(files.next()).constData(), 0666);
}

StationProcess::StationProcess(const char* dirVariable, const QString& dataDir, Station as) {
  // A station has to be created while a test is running, since the filter below is built from that
  // test's names.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(dirVariable), dataDir);
  if (as == Station::AnotherAccount) {
    shareWithEveryAccount(dataDir);
    for (const char* name : {"HOME", "TMPDIR"}) env.insert(QString::fromLatin1(name), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  }
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setChildProcessModifier([as] {
    // The order matters: setuid() comes last because it gives up the privilege that setgroups()
    // and setgid() need.
    if (as == Station::AnotherAccount &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kAnotherAccount) != 0 || ::setuid(kAnotherAccount) != 0))
      ::_exit(3);
    if (as == Station::AnotherMachine && (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(kMachine, sizeof kMachine - 1) != 0))
      ::_exit(3);
  });
  process_.start(QStringLiteral("/proc/self/exe"),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
}

void StationProcess::tell(const QString& what) { process_.write(what.toUtf8() + '\n'); }

QString StationProcess::answer(const QString& awaited) {
  // Lines already buffered are taken first, as no new data may arrive to end a wait. The 60
  // seconds apply to each wait, not to the whole answer.
  while (process_.canReadLine() || process_.waitForReadyRead(60000))
    while (process_.canReadLine()) {
      const QByteArray line = process_.readLine();
      output_ += line;
      // The prefix is 9 characters long, so "station: busy" gives "busy" and a bare "station: "
      // gives an empty answer.
      if (line.startsWith("station: ")) return QString::fromUtf8(line.mid(9)).trimmed();
    }
  ADD_FAILURE() << "the other station did not answer" << (awaited.isEmpty() ? "" : " ") << awaited.toStdString()
                << ":\n"
                << output_.toStdString();
  return QStringLiteral("<no answer>");
}

bool StationProcess::finished() {
  const bool ended = process_.waitForFinished(60000);
  output_ += process_.readAll();
  EXPECT_TRUE(ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0)
      << output_.toStdString();
  return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void StationProcess::kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(60000);
}

}  // namespace rt::test
