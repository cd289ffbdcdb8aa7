#pragma once
// Where a report run's pages go and how the run ends, the same for every report of this folder: the report
// opened with its copies and collation either straight onto the printer or into the page queue, the
// questions when the user cancels, and at the end the preview (printing from it in the report's copies),
// the queued copies sent to the printer, or the note that there was nothing to show.
//
//   ReportProgress progress(title, line);
//   ReportOutput output(texts, preview);
//   output.open(report);                     // once the first page is due
//   progress.setCancelQuestion([&] { return output.askCancel(progress); });
//   ... output.printout().print(band) ...
//   if (completed) output.setStatus(1);
//   int status = output.finish();
#include <memory>

#include "reports/DisplayStrings.h"
#include "runtime/report/Printout.h"
#include "runtime/report/Report.h"
#include "runtime/ui/Progress.h"

namespace tvp {

// The progress window of every report run: it reads in slices, as the bulk jobs work, so a report goes at
// the store's speed with its progress shown and Cancel answered between slices; it also tells whether the
// user stopped the run with Esc rather than its Cancel button.
class ReportProgress : public rt::ProgressWindow {
 public:
  ReportProgress(const QString& title, const QString& line);
  bool escape = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class ReportOutput {
 public:
  ReportOutput(const DisplayStrings& texts, bool preview) : texts_(texts), preview_(preview) {}

  bool preview() const { return preview_; }
  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }

  // Opens the report: the printer's copies become the report's, collated copies are left to the page queue,
  // and the pages go straight to the printer unless they are previewed or copies must be made of them.
  void open(rt::report::Report& report);
  bool opened() const { return out_ != nullptr; }
  rt::report::Printout& printout() { return *out_; }

  // The questions of Cancel and Esc; true stops the run (with a partial preview when the user asked for one).
  bool askCancel(ReportProgress& progress);

  // Previews or prints what was made, or notes that there was nothing; closes the report and returns the
  // run's status.
  int finish();

 private:
  void endPreview();
  void endPrint();

  const DisplayStrings texts_;
  bool preview_;
  int status_ = 0;
  bool partial_ = false;
  bool stoppedByEscape_ = false;
  int keptCopies_ = 1;
  rt::report::Report* report_ = nullptr;
  std::unique_ptr<rt::report::Printout> out_;
};

}  // namespace tvp
