#pragma once
// The progress window of a report run, as a program without our window layer shows it: a dialog designed
// as the report's (a line of text, the bar, the percentage line and Cancel, in the 8-point window font),
// shown application-modal while the run's work goes on in its event loop, and closed when the work is done.
// It stands beside the raw reference of a short report, whose run the user sees in that window too.
//
//   bench::runInProgressWindow("Printing Report", [&] { return readRow(); }, [&] { drawRow(); });
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <functional>

namespace bench {

// The window alone: a line of text, the bar, the percentage line and Cancel (which rejects the window), in
// the 8-point window font and the design units of the program's progress window.
struct ProgressDialog {
  explicit ProgressDialog(const QString& title, const QString& text = {});
  QDialog window;
  QLabel line{&window};
  QProgressBar bar{&window};
  QLabel percent{QStringLiteral("  0% Completed"), &window};
  QPushButton cancel{QStringLiteral("Cancel"), &window};
};

// A job in slices, as a bulk job runs in its window: `slice` works until its time is up and says whether more
// is left, and the bar follows `done` (in percent) after each slice; the window closes when nothing is left.
void runSlicesInProgressWindow(const QString& title, const QString& text, const std::function<bool()>& slice,
                               const std::function<int()>& done);

// Once the window is shown: `read` takes the run's one record (the bar then shows 100%, as a record read
// counts) and `work` prints it on the event loop's next pass, after which the window closes. A read that
// finds nothing closes the window at once.
void runInProgressWindow(const QString& title, const std::function<bool()>& read, const std::function<void()>& work);

}  // namespace bench
