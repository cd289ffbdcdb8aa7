#pragma once
// Batch work done in ticks: a fixed number of records per tick, the percentage done, and Cancel.
//
// TickedJob holds the counting and needs no window; ProgressWindow shows it (a line of text, a bar, the
// percentage line and a Cancel button) and drives it a tick per 1/100 s timer event, or, for the jobs
// that work through a whole table and the reports, in slices: ticks for up to SliceMs, then the event loop
// handles what is pending (painting, Cancel) and the next slice follows at once.
//
//   rt::ProgressWindow w("CreateArtistDatabase", "Processing Records", "Creating Artist Database");
//   w.setDesignSize(142, 59);
//   w.job().setup(songCount, 25, [&] { return readNextSong(); }, [&] { addArtist(); });
//   w.setCompletedText("Process Completed");
//   w.run(how);          // 1 when the records ran out, 2 when cancelled or there were none
#include <QString>
#include <functional>

#include "runtime/ui/Window.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace rt {

class TickedJob {
 public:
  enum class State { Waiting, Running, Completed, Empty, Cancelled };

  // fetch reads the next record (false when there is none left); work handles the record just read.
  void setup(qint64 toProcess, int recordsPerTick, std::function<bool()> fetch, std::function<void()> work);
  void setRecordsPerTick(int n) { perTick_ = n; }
  // A slice then ends after the record during which its time ran out, inside its tick: records that take
  // long (a report of large pages) still leave Cancel and Esc answered slice by slice.
  void setSlicesEndWithinTicks(bool on) { withinTicks_ = on; }
  // Counts the work done by a measure of its own (bytes read, say) in the units of toProcess, instead
  // of by the records fetched.
  void setMeasure(std::function<qint64()> done) { measure_ = std::move(done); }
  // Called before the event loop runs again, between slices and at the end: the job writes out what it
  // holds, so that nothing stays open while other windows or the user's answer come in.
  void setPause(std::function<void()> pause) { pause_ = std::move(pause); }
  const std::function<void()>& pause() const { return pause_; }
  // While it returns true the job does nothing when asked to tick: its writes would now go where they
  // must not (into a transaction another window holds open while it waits for an answer).
  void setHold(std::function<bool()> held) { hold_ = std::move(held); }
  bool held() const { return hold_ && hold_(); }
  // A job that holds writes another station keeps it from writing out (its commit refused while that station
  // reads) says so: what its window shows meanwhile, empty while it holds none. Until it has written them,
  // the job is not over: each slice only calls the pause, which tries again.
  void setWaiting(std::function<QString()> waiting) { waiting_ = std::move(waiting); }
  QString waiting() const { return waiting_ ? waiting_() : QString(); }
  // The window whose slices run the job (null for none): the events of its objects are the job's own, and
  // what the job holds open between slices may stay open while they come in (rt::WriteBatch::pause).
  const QObject* window() const { return window_; }
  void setWindow(const QObject* window) { window_ = window; }

  // Fetches the first record; false (state Empty) when there is none.
  bool begin();
  // Works up to the records per tick, fetching the next record after each; false once the job is over.
  bool tick();
  // Ticks until the job is over or ms have passed on the wait clock, then pauses; false once the job is over.
  bool slice(int ms);
  // Stops the job after the record going on. Cancelled while it waits to write out what it holds, also once
  // it has read its last record, the job gives that wait up (gaveUp()) and ends cancelled.
  void cancel();
  bool gaveUp() const { return gaveUp_; }

  State state() const { return state_; }
  bool over() const { return state_ != State::Waiting && state_ != State::Running; }
  qint64 processed() const { return processed_; }
  // processed × 100 / records to process, fraction dropped, never above 100 and never going back.
  int percent() const { return percent_; }
  // The percent right-aligned in three places followed by the suffix ("  7% Completed").
  QString percentText(const QString& suffix) const;

 private:
  bool fetch();
  // A tick that stops early once timeUp says so.
  bool work(const std::function<bool()>& timeUp);

  std::function<bool()> fetch_;
  std::function<void()> work_;
  std::function<qint64()> measure_;
  std::function<void()> pause_;
  std::function<bool()> hold_;
  std::function<QString()> waiting_;
  const QObject* window_ = nullptr;
  qint64 toProcess_ = 0;
  int perTick_ = 1;
  bool withinTicks_ = false;
  qint64 processed_ = 0;
  int percent_ = 0;
  State state_ = State::Waiting;
  bool gaveUp_ = false;
};

class ProgressWindow : public Window {
  Q_OBJECT

 public:
  ProgressWindow(const QString& procedure, const QString& title, const QString& line);

  TickedJob& job() { return job_; }
  // Follows the percent on the percentage line ("% Completed" by default).
  void setPercentSuffix(const QString& suffix);
  // Writes the percentage line instead, whenever the percent changes (a count of its own, say).
  void setPercentLine(std::function<QString()> line);
  // Shown on the percentage line once the job has completed.
  void setCompletedText(const QString& text) { completedText_ = text; }
  // Asked on Cancel or Esc: true stops the job (the default when none is set).
  void setCancelQuestion(std::function<bool()> ask) { askCancel_ = std::move(ask); }
  static constexpr int SliceMs = 250;
  // Drives the job in slices of up to ms instead of a tick per timer event (0: a tick per slice).
  void runInSlices(int ms = SliceMs);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static constexpr int TickMs = 10;
  static constexpr int HeldMs = 50;
  void tick();
  void showPercent();
  void finish();

  TickedJob job_;
  QString lineText_;
  QString shownWaiting_;  // what the line says the job waits for
  QLabel* line_;
  QProgressBar* bar_;
  QLabel* percentLine_;
  QTimer* timer_;
  bool sliced_ = false;
  int sliceMs_ = 0;
  QString suffix_ = QStringLiteral("% Completed");
  std::function<QString()> percentLineText_;
  QString completedText_;
  std::function<bool()> askCancel_;
  bool begun_ = false;
};

}  // namespace rt
