#pragma once
// What the tests of the disc lookup share: the real CDLookup, in automatic mode, against CDDB servers on
// 127.0.0.1 that play a script; the lookup program keeps its own settings in the sandbox.
#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>

#include "disc/FetchCDDBEntry.h"
#include "disc/ReadCompactDisc.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/LoopbackServer.h"
#include "runtime/testsupport/UserInput.h"

namespace disctest {

inline void putLookupKey(const char* section, const char* key, const QString& value) {
  rt::Ini::put(section, key, value, tvp::kLookupIniFile);
}

class LookupFixture : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    configHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", box.configDir().toLocal8Bit());
    tvp::AppSettings.CDDBAutomaticMode = 1;
    lookUpAt(server);
    putLookupKey("Default", "Logon", "collector");
  }
  void TearDown() override {
    if (hadConfigHome_)
      qputenv("XDG_CONFIG_HOME", configHome_);
    else
      qunsetenv("XDG_CONFIG_HOME");
    DiscFixture::TearDown();
  }

  // The next lookups ask this server.
  static void lookUpAt(const rt::test::LoopbackServer& s) { putLookupKey("Default", "Host", s.serverLine()); }
  // The server answers the query and the read of the entry.
  static void serve(rt::test::LoopbackServer& s, const QByteArray& queryReply, const QByteArray& entry) {
    s.greet(rt::test::kGreeting)
        .on("cddb hello", rt::test::kHelloReply)
        .on("cddb query", queryReply)
        .on("cddb read", entry)
        .on("sites", rt::test::kSitesReply);
  }
  void serve(const QByteArray& queryReply, const QByteArray& entry) { serve(server, queryReply, entry); }

  // The lookup program as it behaves in automatic mode, without a server: its window takes the activation,
  // it leaves the entry in its log and closes by itself; `closed` runs once its window has gone, before the
  // program has ended.
  void lookupProgram(rt::test::ScriptedProcesses& programs, const QByteArray& log, std::function<void()> closed = {}) {
    auto window = std::make_shared<QWidget>();
    window->resize(300, 200);
    programs.program("CDLookup", [this, window, log, closed](const QStringList&) {
      window->show();
      EXPECT_TRUE(rt::test::activate(window.get()));
      box.writeFile(tvp::kLookupLogFile, log);
      putLookupKey("Debug", "Stage", "INI Written");
      window->hide();
      if (closed) closed();
      return 0;
    });
  }

  rt::test::LoopbackServer server;

 private:
  bool hadConfigHome_ = false;
  QByteArray configHome_;
};

}  // namespace disctest
