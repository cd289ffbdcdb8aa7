#include "runtime/ui/Progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "runtime/store/Connection.h"

namespace rt {

void TickedJob::setup(qint64 toProcess, int recordsPerTick, std::function<bool()> fetch,
                      std::function<void()> work) {
  toProcess_ = toProcess;
  perTick_ = recordsPerTick;
  fetch_ = std::move(fetch);
  work_ = std::move(work);
  processed_ = 0;
  percent_ = 0;
  state_ = State::Waiting;
  gaveUp_ = false;
}

bool TickedJob::fetch() {
  if (!fetch_ || !fetch_()) return false;
  ++processed_;
  if (percent_ < 100) {
    const qint64 done = measure_ ? measure_() : processed_;
    const qint64 p = toProcess_ > 0 ? done * 100 / toProcess_ : 100;
    percent_ = int(qBound(qint64(percent_), p, qint64(100)));
  }
  return true;
}

bool TickedJob::begin() {
  if (state_ != State::Waiting) return !over();
  state_ = fetch() ? State::Running : State::Empty;
  return state_ == State::Running;
}

bool TickedJob::tick() { return work({}); }

bool TickedJob::work(const std::function<bool()>& timeUp) {
  if (held()) return !over();
  if (state_ == State::Waiting) begin();
  for (int i = 0; i < perTick_ && state_ == State::Running; ++i) {
    if (work_) work_();
    if (state_ == State::Running && !fetch()) state_ = State::Completed;
    if (timeUp && timeUp()) break;
  }
  return !over();
}

bool TickedJob::slice(int ms) {
  if (!waiting().isEmpty()) {
    if (pause_) pause_();
    return !over() || !waiting().isEmpty();
  }
  if (held()) return !over();
  WaitClock& clock = WaitClock::current();
  const qint64 end = clock.now() + ms;
  const auto timeUp = [&clock, end] { return clock.now() >= end; };
  // No time at all: a tick per slice.
  while (work(ms > 0 && withinTicks_ ? timeUp : std::function<bool()>()) && !timeUp()) {
  }
  if (pause_) pause_();
  return !over() || !waiting().isEmpty();
}

void TickedJob::cancel() {
  if (!waiting().isEmpty()) gaveUp_ = true;
  if (!over() || gaveUp_) state_ = State::Cancelled;
}

QString TickedJob::percentText(const QString& suffix) const {
  return QStringLiteral("%1").arg(percent_, 3) + suffix;
}

ProgressWindow::ProgressWindow(const QString& procedure, const QString& title, const QString& line)
    : Window(procedure), lineText_(line) {
  job_.setWindow(this);
  setWindowTitle(title);
  setDesignSize(162, 64);
  line_ = new QLabel(line, this);
  line_->setObjectName(QStringLiteral("Line"));
  line_->setAlignment(Qt::AlignCenter);
  place(line_, 0, 3, 161, 10);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("Progress"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  place(bar_, 25, 15, 111, 12);
  percentLine_ = new QLabel(this);
  percentLine_->setObjectName(QStringLiteral("Percent"));
  percentLine_->setAlignment(Qt::AlignCenter);
  place(percentLine_, 0, 30, 161, 10);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  place(cancel, 55, 42, 50, 15);
  connect(cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
  timer_ = new QTimer(this);
  timer_->setInterval(TickMs);
  connect(timer_, &QTimer::timeout, this, &ProgressWindow::tick);
  // Runs to its end by itself: the test helper for modal windows passes it by.
  setProperty("rtRunsByItself", true);
  showPercent();
}

void ProgressWindow::setPercentSuffix(const QString& suffix) {
  suffix_ = suffix;
  showPercent();
}

void ProgressWindow::setPercentLine(std::function<QString()> line) {
  percentLineText_ = std::move(line);
  showPercent();
}

void ProgressWindow::runInSlices(int ms) {
  sliced_ = true;
  sliceMs_ = ms;
  // Not a wait: the next slice runs as soon as the event loop has handled what is pending.
  timer_->setInterval(0);
}

void ProgressWindow::showEvent(QShowEvent* event) {
  Window::showEvent(event);
  if (begun_) return;
  begun_ = true;
  // The first record is read once the window is up, as the jobs' open step does.
  QMetaObject::invokeMethod(this, [this]() {
    if (!job_.begin()) {
      finish();
      return;
    }
    showPercent();
    timer_->start();
  }, Qt::QueuedConnection);
}

void ProgressWindow::tick() {
  // Work that waits for the user (a message) turns the event loop: no other tick may start under it.
  timer_->stop();
  const int before = job_.percent();
  const bool more = sliced_ ? job_.slice(sliceMs_) : job_.tick();
  // What the job waits for may have come between two ticks (a commit another window's turn had it make).
  if (job_.percent() != before || job_.waiting() != shownWaiting_) showPercent();
  if (!more) {
    finish();
    return;
  }
  // A job held back waits for its turn without spinning.
  timer_->start(job_.held() ? HeldMs : sliced_ ? 0 : TickMs);
}

void ProgressWindow::showPercent() {
  bar_->setValue(job_.percent());
  percentLine_->setText(percentLineText_ ? percentLineText_() : job_.percentText(suffix_));
  shownWaiting_ = job_.waiting();
  line_->setText(shownWaiting_.isEmpty() ? lineText_ : shownWaiting_);
}

void ProgressWindow::finish() {
  timer_->stop();
  if (job_.state() == TickedJob::State::Completed) {
    setResponse(ResponseCompleted);
    if (!completedText_.isEmpty()) percentLine_->setText(completedText_);
  } else {
    setResponse(ResponseCancelled);
  }
  if (isVisible()) Window::done(job_.state() == TickedJob::State::Completed ? Accepted : Rejected);
}

void ProgressWindow::reject() {
  if (job_.over() && job_.waiting().isEmpty()) {
    Window::reject();
    return;
  }
  if (askCancel_) {
    // The job waits while the question is open, so that it cannot end or go on under the answer.
    const bool running = timer_->isActive();
    timer_->stop();
    const bool stop = askCancel_();
    if (!stop) {
      if (running && !job_.over()) timer_->start();
      return;
    }
  }
  job_.cancel();
  // What the job holds is written out before the window closes; while another station keeps it from that,
  // the window says so, and Cancel again gives the wait up.
  if (sliced_ && job_.slice(0)) {
    showPercent();
    timer_->start(HeldMs);
    return;
  }
  finish();
}

}  // namespace rt
