#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "runtime/devices/Processes.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/testsupport/Sandbox.h"

using rt::ProcessOutcome;
using rt::SystemProcesses;

namespace {

// Without the owner's execute bit the file exists but cannot be run, which is how a test makes a
// candidate that the search must pass over.
QString writeScript(const QString& dir, const QString& name, const QByteArray& body, bool executable = true) {
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("#!/bin/sh\n" + body);
  f.close();
  QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
  if (executable) p |= QFile::ExeOwner;
  f.setPermissions(p);
  return path;
}

}  // namespace

TEST(Processes, FoundInOwnDirectoryBeforeTheSearchPathAndNeverThroughARelativeEntry) {
  QTemporaryDir root;
  const QString own = root.filePath("own"), first = root.filePath("first"), second = root.filePath("second");
  const QString lure = root.filePath("lure");
  writeScript(own, "tool", "exit 0\n");
  writeScript(own, "notes", "exit 0\n", false);
  writeScript(first, "notes", "exit 0\n");
  writeScript(second, "notes", "exit 0\n");
  writeScript(second, "helper", "exit 0\n");
  writeScript(lure, "planted", "exit 0\n");
  writeScript(first, "tool", "exit 0\n");

  // The relative entry really leads to the lure from the current directory, so an empty answer for
  // "planted" shows that the entry was skipped and not merely wrong.
  const SystemProcesses system(own, {QDir::current().relativeFilePath(lure), first, second});
  EXPECT_EQ(system.find("tool"), own + "/tool");
  EXPECT_EQ(system.find("notes"), first + "/notes");  // the one in the own directory cannot run
  EXPECT_EQ(system.find("helper"), second + "/helper");
  EXPECT_EQ(system.find("planted"), "");
  EXPECT_EQ(system.find("missing"), "");
  EXPECT_EQ(system.find(second + "/helper"), second + "/helper");
  EXPECT_EQ(system.find("second/helper"), "");
}

TEST(Processes, WaitedProgramGivesItsExitCodeWhileTimersKeepFiring) {
  rt::test::Sandbox box;
  QTemporaryDir bin;
  writeScript(bin.path(), "CDLookup",
              "printf '%s\\n' \"$@\" > args.txt\n"
              "pwd > where.txt\n"
              "sleep 0.3\n"
              "exit 7\n");
  SystemProcesses system(bin.path(), {});

  // The script sleeps 0.3 s and the timer fires every 10 ms, about 30 ticks if the wait keeps
  // serving events and none if it blocks; asking for more than 5 leaves room for a slow machine.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(10);
  // Spaces, a semicolon, a variable and a star must arrive as three unchanged arguments, one per
  // line in args.txt, which shows that no shell reads them on the way.
  const ProcessOutcome r = system.runAndWait("CDLookup", {"two words", "x; rm -rf $HOME", "*"});
  timer.stop();

  EXPECT_EQ(r.result, ProcessOutcome::Result::Finished);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.program, bin.path() + "/CDLookup");
  EXPECT_GT(ticks, 5);
  EXPECT_EQ(box.readFile("args.txt"), "two words\nx; rm -rf $HOME\n*\n");
  // Canonical paths on both sides, since pwd and the sandbox may name the same directory through
  // different links.
  EXPECT_EQ(QDir(QString::fromLocal8Bit(box.readFile("where.txt")).trimmed()).canonicalPath(),
            QDir(box.dataDir()).canonicalPath());
}

TEST(Processes, MissingCrashedAndDetachedPrograms) {
  rt::test::Sandbox box;
  QTemporaryDir bin;
  // The shell sends the signal to itself, so the process dies without an exit code of its own.
  writeScript(bin.path(), "crasher", "kill -SEGV $$\n");
  writeScript(bin.path(), "KVRBACK", "printf '%s' \"$1\" > backup.txt\n");
  SystemProcesses system(bin.path(), {});

  for (bool wait : {true, false}) {
    const ProcessOutcome r = wait ? system.runAndWait("CDSubmit", {}) : system.startDetached("CDSubmit", {});
    EXPECT_EQ(r.result, ProcessOutcome::Result::NotFound);
    EXPECT_FALSE(r.started());
    EXPECT_TRUE(r.error.contains("CDSubmit"));
  }

  const ProcessOutcome crashed = system.runAndWait("crasher", {});
  EXPECT_EQ(crashed.result, ProcessOutcome::Result::Crashed);
  EXPECT_FALSE(crashed.error.isEmpty());

  const ProcessOutcome detached = system.startDetached("KVRBACK", {"tvpdata.tps, tvpalbum.tps"});
  EXPECT_EQ(detached.result, ProcessOutcome::Result::Started);
  // Nothing reports the end of a detached program, so its output file is polled for up to 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.readFile("backup.txt") == "tvpdata.tps, tvpalbum.tps"; }, 5000));
}

TEST(ScriptedProcesses, RunsDeclaredProgramsAndReportsOthersMissing) {
  rt::test::ScriptedProcesses programs;
  QStringList seen;
  programs.program("CDLookup", [&seen](const QStringList& args) {
    seen = args;
    return 3;
  });
  programs.program("RD4TVP");

  const ProcessOutcome lookup = rt::processes().runAndWait("CDLookup", {"a"});
  EXPECT_EQ(lookup.result, ProcessOutcome::Result::Finished);
  EXPECT_EQ(lookup.exitCode, 3);
  EXPECT_EQ(seen, QStringList{"a"});
  EXPECT_EQ(rt::processes().startDetached("RD4TVP", {}).result, ProcessOutcome::Result::Started);
  EXPECT_EQ(rt::processes().runAndWait("CDSubmit", {}).result, ProcessOutcome::Result::NotFound);

  // ASSERT, as the lines below index the list. The failed start of CDSubmit is recorded too, which
  // makes three.
  ASSERT_EQ(programs.starts().size(), 3u);
  EXPECT_TRUE(programs.starts()[0].waited);
  EXPECT_FALSE(programs.starts()[1].waited);
  EXPECT_EQ(programs.starts()[2].program, "CDSubmit");
}
