/*
 * Runs the built lookup program as a child process against a scripted loopback server and judges
 * it from outside, by its exit code, INI file and log. The fixture writes the settings, then each
 * test scripts the server, calls runUntilItEnds() and reads what the program left behind. The INI
 * file carries data both ways, settings in and results out, so a test with several runs has to
 * reset the result it waits to see again.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <functional>

#include "cdlookup/LookupFiles.h"
#include "cdlookup/tests/LookupIni.h"
#include "cdlookup/tests/QtPrinting.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/LoopbackServer.h"
#include "runtime/testsupport/Sandbox.h"

using namespace cdl::test;
using namespace rt::test;

// The built program, started the way the main program starts it: no arguments, in the data directory,
// with the query line and automatic mode in its INI file.
class LookupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    putKey("CDDB", "CDDB", QString::fromLatin1(kQueryLine));
    putKey("Default", "AutomaticMode", "Y");
    putKey("Default", "Host", server.serverLine());
    putKey("Default", "Logon", "collector");
  }

  // Runs the program until it ends; false when it had to be stopped.
  bool runUntilItEnds() {
    QProcess program;
    program.setProgram(QStringLiteral(TVP_BIN_DIR "/CDLookup"));
    program.setWorkingDirectory(sandbox.dataDir());
    // The child gets a copy of this process's environment with two changes: the offscreen platform
    // lets it create windows without a display, and XDG_CONFIG_HOME keeps its user settings in the
    // sandbox.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.configDir());
    program.setProcessEnvironment(env);
    program.start();
    const bool ended = waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
      // Waiting after kill() keeps the QProcess from being destroyed while its child still runs.
      // exitCode keeps its earlier value on this path.
      program.kill();
      program.waitForFinished();
      return false;
    }
    // exitCode() has a meaning only after a normal exit, so a crash is recorded as -1 and cannot
    // pass for success.
    exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return true;
  }

  rt::test::Sandbox sandbox;
  LoopbackServer server;
  int exitCode = -1;
};

TEST_F(LookupProgramTest, SingleMatchInAutomaticModeEndsByItselfLeavingTheEntry) {
  server.greet(kGreeting)
      .on("cddb hello", kHelloReply)
      .on("cddb query", kExactMatch)
      .on("cddb read", kEntry)
      .on("sites", kSitesReply);
  ASSERT_TRUE(runUntilItEnds());
  EXPECT_EQ(exitCode, 0);

  const QByteArray log = sandbox.readFile(cdl::lookupLogFile());
  // Only the start of the hello line is compared, because the host name that follows the login
  // differs between machines.
  EXPECT_TRUE(log.startsWith(kGreeting + "cddb hello collector "));
  // Both sites and quit are logged ahead of the sites reply, so quit is not held back until that
  // reply has arrived.
  EXPECT_TRUE(log.endsWith(kHelloReply + kQuery + kExactMatch + kReadRock + kEntry + "sites\r\nquit\r\n" + kSitesReply));
  EXPECT_EQ(iniKey("CDDB", "Matches"), "1 match(es) found");
  EXPECT_EQ(iniKey("CDDB", "Category"), "rock");
  EXPECT_EQ(iniKey("CDDB", "Status"), "Read");
  EXPECT_EQ(iniKey("CDDB", "CDDBCategory"), "rock");
  EXPECT_EQ(iniKey("Default", "Host"), server.serverLine());
  EXPECT_EQ(iniKey("Default", "Logon"), "collector");
  EXPECT_EQ(iniKey("Debug", "Stage"), "INI Written");
}

TEST_F(LookupProgramTest, NoMatchInAutomaticModeEndsByItselfWithoutAnEntry) {
  // A category from before the run, which a lookup without a match must leave as it was.
  putKey("CDDB", "Category", "jazz");
  server.greet(kGreeting).on("cddb hello", kHelloReply).on("cddb query", kNoMatch).on("quit", kBye);
  ASSERT_TRUE(runUntilItEnds());
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(sandbox.readFile(cdl::lookupLogFile()).endsWith(kQuery + kNoMatch + "quit\r\n" + kBye));
  EXPECT_EQ(iniKey("CDDB", "Matches"), "Working...");
  EXPECT_EQ(iniKey("CDDB", "Category"), "jazz");
  EXPECT_EQ(iniKey("CDDB", "Status"), "<none>");
  EXPECT_EQ(iniKey("Debug", "Stage"), "INI Written");
}

TEST_F(LookupProgramTest, ServerThatFailsEndsTheProgramWithTheReasonInTheIniFile) {
  const struct {
    const char* name;
    std::function<void(LoopbackServer&)> serve;
    // Both limits are in seconds, passed as INI text. The timeout cases keep one short and the
    // other long, so the message tells which ran out: with 10 and 0.8 the whole lookup is too
    // long, while with 1 and 20 the dripped bytes do not extend the wait for a reply.
    const char* replyTimeout;
    const char* sessionTimeout;
    QString matches;
  } cases[] = {
      {"closes in the middle of a reply",
       [](LoopbackServer& s) { s.on("cddb query", kThreeRowList.left(60), true); }, "10", "20",
       "Error - the server closed the connection"},
      {"goes silent", [](LoopbackServer&) {}, "0.5", "20", "Error - no reply from the server within 0.5 seconds"},
      {"drips a byte at a time", [](LoopbackServer& s) { s.drip(50); }, "1", "20",
       "Error - no reply from the server within 1 seconds"},
      {"drips through the whole lookup", [](LoopbackServer& s) { s.on("cddb query", kExactMatch).drip(10); }, "10",
       "0.8", "Error - the lookup took longer than 0.8 seconds"},
      {"sends an unknown code", [](LoopbackServer& s) { s.on("cddb query", "500 Command syntax error.\r\n"); }, "10",
       "20", "Error 500 Command syntax error."},
      {"ends its reply with a bare CR", [](LoopbackServer& s) { s.on("cddb query", "200 rock 0501f202 A / B\r"); },
       "0.5", "20", "Error - no reply from the server within 0.5 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.greet(kGreeting).on("cddb hello", kHelloReply);
    c.serve(server);
    putKey("Default", "Host", server.serverLine());
    putKey("Default", "ReplyTimeout", c.replyTimeout);
    putKey("Default", "SessionTimeout", c.sessionTimeout);
    // The previous case left "INI Written" here, which would satisfy the check below even if this
    // run wrote nothing.
    rt::Ini::remove("Debug", "Stage", cdl::lookupIniFile());
    ASSERT_TRUE(runUntilItEnds());
    // A failed lookup still exits with 0; the reason is read from Matches.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(iniKey("CDDB", "Matches"), c.matches);
    EXPECT_EQ(iniKey("CDDB", "Category"), "<none>");
    EXPECT_EQ(iniKey("Debug", "Stage"), "INI Written");
    EXPECT_TRUE(waitFor([&] { return server.clientGone(); }));
  }
}
