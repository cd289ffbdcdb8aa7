#pragma once
// The run every report shares, whatever it prints: a progress window reading the records in slices while
// the tables read ahead, Cancel and Esc with their questions, and at the end the preview, the printer or
// the note that there was nothing.
//
//   class Songs : public rt::report::ReportSource { ... };   // the records, the report and its bands
//   const std::optional<bool> preview = rt::report::askPreview(texts);
//   if (preview) status = rt::report::ReportRun(texts, *preview).run(songs);
//
// A run is completed (rt::ResponseCompleted) when its records ran out or the user previewed the pages made
// so far; it is stopped (rt::ResponseCancelled) when the user stopped it or it had nothing to do; after a
// preview it takes the preview's answer.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/report/Printout.h"
#include "runtime/report/Report.h"

namespace rt {
class Table;
}

namespace rt::report {

// The texts of a run as the report INI file words them, and that file's name for the preview's own texts.
struct RunTexts {
  QString previewTitle, previewQuestion;
  QString progressPreviewing, progressPrinting, progressLine, percentSuffix;
  QString cancelTitle, cancelQuestion;
  QString partialTitle, partialQuestion;
  QString nothingToPreviewTitle, nothingToPreview, nothingToPrintTitle, nothingToPrint;
  QString iniName;
};

// The preview question: true previews, false prints, nothing when the user cancelled.
std::optional<bool> askPreview(const RunTexts& texts);

// What a report kind gives the run: its records and its report with the bands they print.
class ReportSource {
 public:
  virtual ~ReportSource() = default;
  // The tables the run reads, told to read ahead while it runs.
  virtual std::vector<Table*> readAhead() const = 0;
  // Tables the run only reads, with many short reads a record: each slice of the run reads them in one read
  // transaction (see Table::holdReads). None by default; a run that writes a table must not name it.
  virtual std::vector<Table*> readOnly() const { return {}; }
  // The records to go through, for the percentage.
  virtual qint64 records() const = 0;
  virtual int recordsPerTick() const { return 25; }
  // Once the progress window stands: the read is set up (views opened at the first next()).
  virtual void start() {}
  // Reads the next record to print into the buffers; false when there is none left.
  virtual bool next() = 0;
  // The report laid out, asked once: at the first record taken, with that record in the buffers.
  virtual Report& report() = 0;
  // Prints the record read.
  virtual void print(Printout& out) = 0;
  // After the last record or a stop, whether or not a record was read: the read is closed (its views and
  // cursors), before the tables are released.
  virtual void stop() {}
  // Then, when the report was opened: what ends the report (a total, say).
  virtual void end(Printout&, bool /*completed*/) {}
};

class ReportRun {
 public:
  ReportRun(RunTexts texts, bool preview);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  bool preview() const { return preview_; }
  // Writes the percentage line instead of the percent (a count of its own), whenever the percent changes.
  void setPercentLine(std::function<QString()> line) { percentLine_ = std::move(line); }
  // The report opens with the progress window instead of at the first record, so that a run without
  // records ends as a completed one whose pages went straight to the printer.
  void openAtStart() { openAtStart_ = true; }

  // Reads and prints the source's records in a progress window, then ends the run; returns its status.
  int run(ReportSource& source);
  // Prints the one record in the buffers at once, with nothing to follow or cancel; returns the status.
  int runOnce(ReportSource& source);

 private:
  class Progress;
  void open(Report& report);
  bool take(ReportSource& source);
  bool askCancel(Progress& progress);
  int finish();
  void endPreview();
  void endPrint();
  void note(const QString& title, const QString& text) const;

  const RunTexts texts_;
  const bool preview_;
  std::function<QString()> percentLine_;
  bool openAtStart_ = false;
  int status_ = 0;
  bool partial_ = false;
  bool stoppedByEscape_ = false;
  int keptCopies_ = 1;
  Report* report_ = nullptr;
  std::unique_ptr<Printout> out_;
};

}  // namespace rt::report
