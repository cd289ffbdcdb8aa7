/*
 * Checks a job that works through records in ticks, and the window that runs such a job with its
 * percent and Cancel button. A job is set up with the expected total, the number of records per
 * tick, a fetch step and a work step, and it goes on until fetch says there are no more. Records
 * supplies that source and counts the work done. The window tests set the job up first and then
 * call run(), which is modal, so whatever must happen during the run is queued before it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <algorithm>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Progress.h"

namespace {

// A source of n records read one by one.
struct Records {
  explicit Records(int n) : total(n) {}
  // Returns false once all have been read and changes nothing then, so it can be asked again after
  // the end.
  bool fetch() {
    if (read == total) return false;
    ++read;
    return true;
  }
  int total;
  int read = 0;
  int worked = 0;
};

TEST(TickedJob, WorksAFixedNumberPerTickAndReachesHundredOnlyWithTheLastRecord) {
  Records songs(1000);
  rt::TickedJob job;
  job.setup(1000, 25, [&] { return songs.fetch(); }, [&] { ++songs.worked; });
  ASSERT_TRUE(job.begin());
  // The number is padded to three characters, so "  0%" and "100%" take the same width.
  EXPECT_EQ(job.percentText(QStringLiteral("% Completed")), "  0% Completed");
  int ticks = 0;
  std::vector<int> percents;
  while (job.tick()) {
    ++ticks;
    percents.push_back(job.percent());
    EXPECT_EQ(songs.worked, ticks * 25);
  }
  // The tick that finishes the job returns false, so the loop body ran for 39 ticks and the last
  // is added here: 1000 / 25 = 40.
  ++ticks;
  EXPECT_EQ(ticks, 40);
  EXPECT_EQ(songs.worked, 1000);
  EXPECT_EQ(job.state(), rt::TickedJob::State::Completed);
  EXPECT_EQ(job.processed(), 1000);
  // Percents are cut, not rounded: 25 of 1000 is 2.5 and gives 2, and 975 is 97.5 and gives 97.
  // That way 100 is kept for the last record.
  EXPECT_EQ(percents.front(), 2);
  EXPECT_EQ(percents.back(), 97);
  EXPECT_EQ(job.percent(), 100);
  EXPECT_EQ(job.percentText(QStringLiteral("% Completed")), "100% Completed");
}

TEST(TickedJob, EmptyCancelledAndOvershootingRuns) {
  Records none(0);
  rt::TickedJob empty;
  empty.setup(0, 25, [&] { return none.fetch(); }, [] {});
  EXPECT_FALSE(empty.begin());
  EXPECT_EQ(empty.state(), rt::TickedJob::State::Empty);
  EXPECT_FALSE(empty.tick());

  Records some(100);
  rt::TickedJob cancelled;
  cancelled.setup(100, 10, [&] { return some.fetch(); }, [&] { ++some.worked; });
  // There was no begin() before this, so the first tick starts the job itself and works its 10
  // records.
  cancelled.tick();
  cancelled.cancel();
  EXPECT_FALSE(cancelled.tick());
  EXPECT_EQ(some.worked, 10);
  EXPECT_EQ(cancelled.state(), rt::TickedJob::State::Cancelled);

  // More records than counted at the start (another station added some): the percent stops at 100.
  Records more(30);
  // With 7 per tick the third tick reaches 21 of an expected 20, which would be 105 percent. All
  // 30 records must still be worked.
  rt::TickedJob over;
  over.setup(20, 7, [&] { return more.fetch(); }, [] {});
  while (over.tick()) EXPECT_LE(over.percent(), 100);
  EXPECT_EQ(over.percent(), 100);
  EXPECT_EQ(over.processed(), 30);
}

TEST(ProgressWindow, RunsItsJobInTimerTicksAndAnswersCompleted) {
  Records songs(120);
  rt::ProgressWindow w(QStringLiteral("CreateArtistDatabase"), QStringLiteral("Processing Records"),
                       QStringLiteral("Creating Artist Database"));
  w.job().setup(120, 25, [&] { return songs.fetch(); }, [&] { ++songs.worked; });
  w.setCompletedText(QStringLiteral("Process Completed"));
  // The label is already filled before the run, and the completed text replaces it only at the
  // end.
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Percent"))->text(), "  0% Completed");
  EXPECT_EQ(w.run(), rt::ResponseCompleted);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(songs.worked, 120);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Percent"))->text(), "Process Completed");
  EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("Progress"))->value(), 100);
  EXPECT_EQ(w.windowTitle(), "Processing Records");
}

// The window works for a while, lets the job write out what it holds, and takes its events (painting,
// Cancel) before going on at once.
TEST(ProgressWindow, WorksInSlicesEachEndingWithThePauseWhileEventsGetThrough) {
  Records songs(3000);
  rt::ProgressWindow w(QStringLiteral("Batch"), QStringLiteral("Progress..."), QString());
  w.job().setup(3000, 25, [&] { return songs.fetch(); }, [&] {
    ++songs.worked;
    // Makes the work last at least 0.3 seconds in all (3000 times 100 microseconds), so that it
    // does not finish before the queued action has had its look.
    QThread::usleep(100);
  });
  w.runInSlices();
  std::vector<int> pausedAt;
  w.job().setPause([&] { pausedAt.push_back(songs.worked); });
  bool eventsWhileWorking = false;
  rt::test::onNextModal(
      [&](QDialog*) {
        rt::test::waitUntil([&] { return songs.worked > 0; });
        // Waiting turns the event loop. If the window did all its work in one go, control would
        // come back here only with the full 3000 done.
        eventsWhileWorking = songs.worked < 3000;
      },
      QStringLiteral("Batch"));
  EXPECT_EQ(w.run(), rt::ResponseCompleted);
  EXPECT_TRUE(eventsWhileWorking);
  ASSERT_GE(pausedAt.size(), 2u);
  EXPECT_EQ(pausedAt.back(), 3000);
  // The total is a multiple of 25, so this also holds for the last pause after 3000.
  for (int worked : pausedAt) EXPECT_EQ(worked % 25, 0) << "a slice ends between ticks";
}

// A job's work that waits for the user (a message box) turns the event loop while the window's timer
// is due: no other tick may run under it, or message boxes pile up inside one another until the stack
// runs out.
TEST(ProgressWindow, NoTickStartsWhileTheWorkOfOneWaitsForTheUser) {
  // Both ways of running are checked, since each continues the job by its own means and needs the
  // same guard.
  for (const bool sliced : {false, true}) {
    Records songs(60);
    rt::ProgressWindow w(QStringLiteral("Batch"), QStringLiteral("Progress..."), QString());
    int depth = 0;
    int deepest = 0;
    w.job().setup(60, 25, [&] { return songs.fetch(); }, [&] {
      // A tick started from inside the waiting work would enter this step a second time before the
      // first had left it, and the depth would reach 2.
      deepest = std::max(deepest, ++depth);
      // Waits at records 1, 11, 21 and so on, six times in 60 records, each long enough for the
      // window's timer to come due.
      if (songs.worked++ % 10 == 0) {
        QEventLoop answer;
        QTimer::singleShot(30, &answer, &QEventLoop::quit);
        answer.exec();
      }
      --depth;
    });
    if (sliced) w.runInSlices();
    EXPECT_EQ(w.run(), rt::ResponseCompleted) << sliced;
    EXPECT_EQ(songs.worked, 60) << sliced;
    EXPECT_EQ(deepest, 1) << sliced;
  }
}

TEST(ProgressWindow, CancelAsksAndStopsOnlyWhenTheAnswerSaysSo) {
  Records songs(100000);
  rt::ProgressWindow w(QStringLiteral("Batch"), QStringLiteral("Progress..."), QString());
  // One record per tick and a large total keep the job running long enough for both presses of
  // Cancel.
  w.job().setup(100000, 1, [&] { return songs.fetch(); }, [&] { ++songs.worked; });
  int asked = 0;
  // Answers no to the first question and yes to the second, so the window must stay open after the
  // first press and stop after the second.
  w.setCancelQuestion([&] { return ++asked == 2; });
  rt::test::onNextModal(
      [&](QDialog* d) {
        rt::test::waitUntil([&] { return songs.worked > 3; });
        rt::test::click(d, QStringLiteral("Cancel"));
        EXPECT_TRUE(d->isVisible());
        rt::test::click(d, QStringLiteral("Cancel"));
      },
      QStringLiteral("Batch"));
  EXPECT_EQ(w.run(), rt::ResponseCancelled);
  EXPECT_EQ(asked, 2);
  EXPECT_LT(songs.worked, 100000);
  EXPECT_EQ(w.job().state(), rt::TickedJob::State::Cancelled);

  Records none(0);
  rt::ProgressWindow empty(QStringLiteral("Batch"), QStringLiteral("Progress..."), QString());
  empty.job().setup(0, 25, [&] { return none.fetch(); }, [] {});
  // A job without records answers Cancelled, so a caller cannot take it for completed work.
  EXPECT_EQ(empty.run(), rt::ResponseCancelled);
}

}  // namespace
