#pragma once
// A catalogue directory of its own for each frame test, stand-ins for the procedures the frame starts or
// calls, and small helpers to put records in place before the frame opens.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"

namespace frametest {

struct Run {
  QString procedure;
  rt::Invocation how;
  int thread;
  int request;  // the request code it found
};

inline std::vector<Run>& runs() {
  static std::vector<Run> r;
  return r;
}

// Procedures that only note that they ran.
inline void fake(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const QString name = QString::fromLatin1(n);
    rt::Procedures::add(name, [name](rt::Invocation how) {
      runs().push_back({name, how, rt::Thread::current().number(), rt::RequestCode()});
    });
  }
}

inline QStringList ran() {
  QStringList names;
  for (const Run& r : runs()) names << r.procedure;
  return names;
}

inline void addSong(qint32 id) { tvp::test::addSong({.id = id, .artist = "Artist", .title = QStringLiteral("Song %1").arg(id)}); }

inline void addAlbum(qint32 id) {
  tvp::test::addAlbum({.id = id, .artist = "Artist", .title = QStringLiteral("Album %1").arg(id)});
}

struct FrameTest : ::testing::Test {
  void SetUp() override {
    tvp::RegisterTables();
    runs().clear();
  }
  // The frame leaves Configuration open for the life of the process; each test has a directory of its own.
  void TearDown() override { tvp::Configuration.close(); }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // a prompt no test scripted fails the test
};

}  // namespace frametest
