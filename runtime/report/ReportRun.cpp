#include "runtime/report/ReportRun.h"

#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/store/ReadAhead.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"

namespace rt::report {
namespace {

// In the texts of message boxes "|" starts a new line.
QString boxText(const QString& text) { return QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')); }

}  // namespace

// The progress window reads in slices, as the bulk jobs work, so a report goes at the store's speed with its
// progress shown and Cancel answered between slices; it also tells whether the user stopped the run with
// Esc rather than its Cancel button.
class ReportRun::Progress : public ProgressWindow {
 public:
  Progress(const QString& title, const QString& line) : ProgressWindow(QStringLiteral("Progress"), title, line) {
    runInSlices();
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("Cancel")))
      connect(cancel, &QPushButton::pressed, this, [this] { escape = false; });
  }
  bool escape = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) escape = true;
    ProgressWindow::keyPressEvent(event);
  }
};

std::optional<bool> askPreview(const RunTexts& texts) {
  const int answer = messageBox(texts.previewTitle, texts.previewQuestion, Icon::Exclamation,
                                ButtonYes | ButtonNo | ButtonCancel, ButtonYes);
  if (answer == ButtonCancel) return std::nullopt;
  return answer == ButtonYes;
}

ReportRun::ReportRun(RunTexts texts, bool preview) : texts_(std::move(texts)), preview_(preview) {}

ReportRun::~ReportRun() = default;

int ReportRun::run(ReportSource& source) {
  {
    ReadAhead scan(source.readAhead());
    bool completed = false;
    {
      Progress progress(preview_ ? texts_.progressPreviewing : texts_.progressPrinting, texts_.progressLine);
      if (percentLine_)
        progress.setPercentLine(percentLine_);
      else
        progress.setPercentSuffix(texts_.percentSuffix);
      source.start();
      if (openAtStart_) open(source.report());
      // The reads of a slice share a read transaction, given up before the event loop runs again.
      ReadHold reads(source.readOnly());
      progress.job().setup(source.records(), source.recordsPerTick(), [this, &source] { return take(source); },
                           [this, &source, &reads] {
                             reads.hold();
                             source.print(*out_);
                           });
      progress.job().setPause([&reads] { reads.release(); });
      progress.job().setSlicesEndWithinTicks(true);
      progress.setCancelQuestion([this, &progress] { return askCancel(progress); });
      progress.run(Invocation::Called);
      reads.release();
      const auto state = progress.job().state();
      completed = state == TickedJob::State::Completed || (state == TickedJob::State::Empty && out_);
    }
    if (completed) status_ = ResponseCompleted;
    source.stop();
    if (out_) source.end(*out_, completed);
  }
  return finish();
}

int ReportRun::runOnce(ReportSource& source) {
  {
    ReadAhead scan(source.readAhead());
    open(source.report());
    source.print(*out_);
    status_ = ResponseCompleted;
    source.stop();
    source.end(*out_, true);
  }
  return finish();
}

bool ReportRun::take(ReportSource& source) {
  if (!source.next()) return false;
  if (!out_) open(source.report());
  return true;
}

// The printer's copies become the report's, collated copies are left to the page queue, and the pages go
// straight to the printer unless they are previewed or copies must be made of them.
void ReportRun::open(Report& report) {
  report_ = &report;
  QPrinter& printer = rt::report::printer();
  printer.setCopyCount(1);
  if (printer.copyCount() != report.copies) report.copies = printer.copyCount();
  keptCopies_ = report.copies;
  if (report.collate) report.copies = 1;
  out_ = std::make_unique<Printout>(report);
  const bool straight = !preview_ && (report.copies <= 1 || SUPPORTED() == CopiesByPrinter) && !report.collate;
  if (straight) out_->printStraight(printer);
}

bool ReportRun::askCancel(Progress& progress) {
  const bool byEscape = progress.escape;
  progress.escape = false;
  if (messageBox(texts_.cancelTitle, boxText(texts_.cancelQuestion), Icon::Exclamation, ButtonYes | ButtonNo,
                 ButtonNo) != ButtonYes)
    return false;
  progress.job().setRecordsPerTick(1);
  if (preview_ && out_ && !out_->pageQueue().isEmpty()) {
    const int answer = messageBox(texts_.partialTitle, boxText(texts_.partialQuestion), Icon::Exclamation,
                                  ButtonYes | ButtonNo | ButtonIgnore, ButtonNo);
    if (answer == ButtonIgnore) return false;
    status_ = answer == ButtonYes ? ResponseCompleted : ResponseCancelled;
    partial_ = answer == ButtonYes;
  } else {
    status_ = ResponseCancelled;
  }
  stoppedByEscape_ = byEscape;
  return true;
}

int ReportRun::finish() {
  preview_ ? endPreview() : endPrint();
  if (out_ && stoppedByEscape_ && !preview_)
    out_->drop();
  else if (out_)
    out_->close();
  out_.reset();
  return status_ ? status_ : int(ResponseCancelled);
}

void ReportRun::endPreview() {
  if ((status_ == ResponseCompleted && !stoppedByEscape_) || partial_) {
    if (out_) out_->endPage();
    if (!out_ || out_->pageQueue().isEmpty()) {
      note(texts_.nothingToPreviewTitle, texts_.nothingToPreview);
      return;
    }
    report_->copies = keptCopies_;
    const int answer = PRINTPREVIEW(out_->pageQueue(), 100, *report_, texts_.iniName);
    ResponseCode() = answer;
    if (answer == PreviewPrint) {
      QPrinter& printer = rt::report::printer();
      const int remembered = printer.copyCount();
      printer.setCopyCount(report_->copies);
      HANDLECOPIES(out_->pageQueue(), report_->copies);
      out_->sendQueuedPagesOnClose();
      printer.setCopyCount(remembered);
    }
    status_ = answer;
  } else if (!out_) {
    note(texts_.nothingToPreviewTitle, texts_.nothingToPreview);
  }
}

// A run stopped by Cancel prints the pages it made, as a completed run does; one stopped by Esc drops the
// pages it collected (those gone straight to the printer stay printed).
void ReportRun::endPrint() {
  if (stoppedByEscape_) return;
  if (out_ && ((report_->copies > 1 && SUPPORTED() != CopiesByPrinter) || report_->collate)) {
    out_->endPage();
    if (out_->pageQueue().isEmpty()) {
      note(texts_.nothingToPrintTitle, texts_.nothingToPrint);
      return;
    }
    QPrinter& printer = rt::report::printer();
    const int kept = printer.copyCount();
    printer.setCopyCount(report_->copies);
    HANDLECOPIES(out_->pageQueue(), report_->collate ? kept : report_->copies);
    out_->sendQueuedPagesOnClose();
  } else if (!out_) {
    note(texts_.nothingToPrintTitle, texts_.nothingToPrint);
  }
}

void ReportRun::note(const QString& title, const QString& text) const {
  messageBox(title, boxText(text), Icon::Information, ButtonOk, ButtonOk);
}

}  // namespace rt::report
