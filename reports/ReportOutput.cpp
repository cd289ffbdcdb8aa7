/*
 * Opens a report's printout, takes the user's wish to stop, and brings the run to its end. open()
 * sends pages straight to the printer or leaves them in the queue, askCancel() records how the run
 * was stopped, and finish() uses that record to preview, print or drop the queued pages before it
 * closes the printout. finish() also copes with a run that never reached open(): out_ is then
 * null, and the endings test it before use.
 */
#include "reports/ReportOutput.h"

#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/ui/Prompts.h"

namespace tvp {
namespace {

const QString kReportIni = QStringLiteral("CPCSRPTS.INI");

// In the texts of message boxes "|" starts a new line.
QString boxText(const QString& text) { return QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')); }

void note(const QString& title, const QString& text) {
  rt::messageBox(title, boxText(text), rt::Icon::Information, rt::ButtonOk, rt::ButtonOk);
}

}  // namespace

ReportProgress::ReportProgress(const QString& title, const QString& line)
    : rt::ProgressWindow(QStringLiteral("Progress"), title, line) {
  runInSlices();
  // Pressing the button clears a flag left by an earlier Esc, so the stop counts as one made with
  // Cancel.
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("Cancel")))
    connect(cancel, &QPushButton::pressed, this, [this] { escape = false; });
}

void ReportProgress::keyPressEvent(QKeyEvent* event) {
  // Set before the base class handles the key, so that whatever this handling starts already sees
  // the flag.
  if (event->key() == Qt::Key_Escape) escape = true;
  rt::ProgressWindow::keyPressEvent(event);
}

void ReportOutput::open(rt::report::Report& report) {
  report_ = &report;
  QPrinter& printer = rt::report::printer();
  if (printer.copyCount() != report.copies) report.copies = printer.copyCount();
  // Kept before collation cuts the count: with 3 collated copies report.copies becomes 1, while
  // keptCopies_ stays 3 for the preview.
  keptCopies_ = report.copies;
  if (report.collate) report.copies = 1;
  out_ = std::make_unique<rt::report::Printout>(report);
  const bool straight = !preview_ && (report.copies <= 1 || rt::report::SUPPORTED() == 1) && !report.collate;
  if (straight) out_->printStraight(printer);
}

bool ReportOutput::askCancel(ReportProgress& progress) {
  // Read and cleared before the question, so that an Esc answered with No does not mark a later
  // stop.
  const bool byEscape = progress.escape;
  progress.escape = false;
  if (rt::messageBox(texts_.CancelAreYouSureTitle, boxText(texts_.CancelAreYouSureText), rt::Icon::Exclamation,
                     rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) != rt::ButtonYes)
    return false;
  progress.job().setRecordsPerTick(1);
  if (preview_ && out_ && !out_->pageQueue().isEmpty()) {
    const int answer = rt::messageBox(texts_.CancelPrvwPartialTitle, boxText(texts_.CancelPrvwPartialText),
                                      rt::Icon::Exclamation, rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo);
    // Going back here leaves status_ and stoppedByEscape_ untouched, and the run continues.
    if (answer == rt::ButtonCancel) return false;
    status_ = answer == rt::ButtonYes ? 1 : 2;
    partial_ = answer == rt::ButtonYes;
  } else {
    status_ = 2;
  }
  stoppedByEscape_ = byEscape;
  return true;
}

int ReportOutput::finish() {
  // The ending must come before close(), because it may ask for the queued pages to be sent on
  // closing. The queue is cleared only after that.
  preview_ ? endPreview() : endPrint();
  if (out_) {
    out_->close();
    out_->pageQueue().clear();
  }
  out_.reset();
  return status_;
}

void ReportOutput::endPreview() {
  // partial_ lets the pages be shown even when Esc stopped the run.
  if ((status_ == 1 && !stoppedByEscape_) || partial_) {
    if (out_) out_->endPage();
    if (!out_ || out_->pageQueue().isEmpty()) {
      note(texts_.NothingToPrvwTitle, texts_.NothingToPrvwText);
      return;
    }
    report_->copies = keptCopies_;
    const int answer = rt::report::PRINTPREVIEW(out_->pageQueue(), 100, *report_, kReportIni);
    rt::ResponseCode() = answer;
    if (answer == 1) {
      QPrinter& printer = rt::report::printer();
      const int remembered = printer.copyCount();
      printer.setCopyCount(report_->copies);
      rt::report::HANDLECOPIES(out_->pageQueue(), report_->copies);
      out_->sendQueuedPagesOnClose();
      printer.setCopyCount(remembered);
    }
    status_ = answer;
  } else if (!out_) {
    note(texts_.NothingToPrvwTitle, texts_.NothingToPrvwText);
  }
}

// A run stopped by Cancel prints the pages it made, as a completed run does; one stopped by Esc drops the
// pages it collected (those gone straight to the printer stay printed).
void ReportOutput::endPrint() {
  if (stoppedByEscape_) {
    if (out_) out_->pageQueue().clear();
  } else if (out_ && ((report_->copies > 1 && rt::report::SUPPORTED() != 1) || report_->collate)) {
    out_->endPage();
    if (out_->pageQueue().isEmpty()) {
      note(texts_.NothingToPrntTitle, texts_.NothingToPrntText);
      return;
    }
    QPrinter& printer = rt::report::printer();
    const int kept = printer.copyCount();
    printer.setCopyCount(report_->copies);
    // For collated copies open() has set report_->copies to 1, so the count comes from the
    // printer, read before it was overwritten: a printer set to 3 gives 3 here.
    rt::report::HANDLECOPIES(out_->pageQueue(), report_->collate ? kept : report_->copies);
    out_->sendQueuedPagesOnClose();
  } else if (!out_) {
    note(texts_.NothingToPrntTitle, texts_.NothingToPrntText);
  }
}

}  // namespace tvp
