#pragma once
// Our print-preview library: the calls the reports make once their pages are queued.
//
//   if (PRINTPREVIEW(out.pageQueue(), 100, report, "CPCSRPTS.INI") == PreviewPrint) {
//     HANDLECOPIES(out.pageQueue(), report.copies);
//     out.sendQueuedPagesOnClose();
//   }
//   out.close();
//
// The window's texts come from section "DISPLAY STRINGS 2.0" of the INI file the caller names, each with a
// built-in default, so an installer can reword them as it rewords the reports' own texts.
#include <QDialog>
#include <QString>
#include <vector>

#include "runtime/report/Page.h"
#include "runtime/report/Report.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

namespace rt::report {

// What the preview window answers: the user asked to print the pages, or closed the window otherwise.
enum PreviewAnswer : int { PreviewClosed = 0, PreviewPrint = 1 };

// Shows the queued pages and answers a PreviewAnswer.
int PRINTPREVIEW(PageQueue& queue, int initialZoom, const QString& iniName);
// The same for a report: the window offers the report's copies, and printing leaves the copies chosen there
// in the report.
int PRINTPREVIEW(PageQueue& queue, int initialZoom, Report& report, const QString& iniName);
// Prepares the queued pages to print in that many copies (collated as the queue says).
void HANDLECOPIES(PageQueue& queue, int copies);
// Whether the printer makes several copies of a job itself or the copies must be sent one by one.
enum CopySupport : int { CopiesOneByOne = 0, CopiesByPrinter = 1 };
int SUPPORTED();

struct PreviewTexts {
  QString title, print, close, first, previous, next, last, pageLabel, pageOf, zoomLabel, pageWidth, wholePage,
      copiesLabel;
  static PreviewTexts load(const QString& iniName);
};

class PrintPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  PrintPreviewWindow(const PageQueue& queue, int initialZoom, const PreviewTexts& texts, QWidget* parent = nullptr);

  const PageQueue& pages() const { return queue_; }
  int currentPage() const { return current_; }
  void showPage(int page);
  // A zoom in percent; 0 fits the page width, -1 the whole page.
  void setZoom(int zoom);
  // The copies to print, offered only once set.
  void setCopies(int copies);
  int copies() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void redraw();
  double dpi() const;

  const PageQueue& queue_;
  PreviewTexts texts_;
  int current_ = 1;
  int zoom_ = 100;
  QSpinBox* page_;
  QSpinBox* copies_;
  QAction* copiesShown_;
  QComboBox* zoomBox_;
  QLabel* image_;
  QLabel* status_;
  QScrollArea* scroll_;
  QAction *first_, *previous_, *next_, *last_;
};

}  // namespace rt::report
