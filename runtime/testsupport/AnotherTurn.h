#pragma once
// Something else of the program takes its turn of the event loop (another window's click or paint, a timer, a
// posted call), as it does between the slices of a job: a batch the job left paused is committed before it.
//
//   job.pause()();
//   rt::test::anotherTurn();
//   EXPECT_EQ(songs.records(), 101);
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace rt::test {

inline void anotherTurn() {
  QObject another;
  QEvent turn(QEvent::User);
  QCoreApplication::sendEvent(&another, &turn);
}

}  // namespace rt::test
