#pragma once
// Shared by the job tests: a catalogue in a sandbox with the songs and album tables open, records made
// by a few lines, and a ticked driver for progress processes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "tools/ProgressProcess.h"

namespace tvp::test {

inline void closeAllTables() {
  for (rt::Table* t : AllTables()) {
    t->close();
    if (t != &Configuration) FileUseCount(*t) = 0;
  }
}

struct CatalogueTest : ::testing::Test {
  void SetUp() override {
    RegisterTables();
    UseTable(Tunavist);
    UseTable(Album);
  }
  void TearDown() override { closeAllTables(); }

  static TunavistRecord addSong(const std::function<void(TunavistRecord&)>& set) { return test::addSong({.more = set}); }
  static AlbumRecord addAlbum(const std::function<void(AlbumRecord&)>& set) { return test::addAlbum({.more = set}); }
  // Every record of a table, in the order of a key.
  template <class R>
  static std::vector<R> all(rt::Table& t, int key) {
    std::vector<R> out;
    R r(t);
    rt::Cursor c(t, key);
    c.setStart();
    while (c.next(r)) out.push_back(r);
    return out;
  }
  static std::vector<TunavistRecord> songs() { return all<TunavistRecord>(Tunavist, TunavistRecord::SongsByArtist); }
  static std::vector<AlbumRecord> albums() { return all<AlbumRecord>(Album, AlbumRecord::KeyAlbumID); }
  static TunavistRecord song(qint32 id) {
    TunavistRecord r;
    r.ID = id;
    EXPECT_TRUE(Tunavist.get(r, TunavistRecord::KeyID)) << id;
    return r;
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // no prompt is expected unless a test scripts one
};

// A progress process driven tick by tick as its window would, optionally cancelled after some ticks.
struct Driven {
  int ticks = 0;
  QStringList percents;  // after the first read, then after each tick
  int response = 0;
};

inline Driven drive(std::unique_ptr<ProgressProcess> process, int cancelAfter = -1) {
  rt::TickedJob job;
  process->attach(job);
  Driven d;
  const QString suffix = QStringLiteral("% Completed");
  if (job.begin()) {
    d.percents << job.percentText(suffix);
    for (;;) {
      ++d.ticks;
      const bool more = job.tick();
      d.percents << job.percentText(suffix);
      if (!more) break;
      if (d.ticks == cancelAfter) {
        job.cancel();
        break;
      }
    }
  }
  process->end();
  d.response = rt::ResponseCode();
  return d;
}

}  // namespace tvp::test
