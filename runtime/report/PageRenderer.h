#pragma once
// Painting the page model: onto any painter, into preview images, into PDF files and onto the printer.
#include <QImage>
#include <QPainter>
#include <QString>

#include "runtime/report/Page.h"

class QPrinter;

namespace rt::report {

// Paints a page with the paper's top left corner at the painter's origin, at the given device resolution.
void paintPage(QPainter& painter, const Page& page, double dpi);

// The page as an image on white paper at the given resolution.
QImage renderPage(const Page& page, double dpi);

// Writes the pages to a PDF file in the queue's copies; false (with the reason) when the file cannot be written.
bool writePdf(const PageQueue& pages, const QString& path, QString* error = nullptr);

// Prints the queued pages in the queue's copies, collated or page by page as the queue says.
bool printPages(const PageQueue& pages, QPrinter& printer);

// Sends pages to a printer as they come; the job ends with finish().
class PrinterSink : public PageSink {
 public:
  explicit PrinterSink(QPrinter& printer);
  ~PrinterSink() override;
  void take(Page&& page) override;
  // Ends the job; false when the printer could not be opened.
  bool finish();

 private:
  QPrinter& printer_;
  QPainter painter_;
  bool started_ = false;
  bool failed_ = false;
};

// The printer settings for the next print job, shared by the whole program (the printer set-up command and
// every report use this one).
QPrinter& printer();

}  // namespace rt::report
