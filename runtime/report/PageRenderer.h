#pragma once
// Painting the page model: onto any painter, into preview images, into PDF files and onto the printer.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>

#include "runtime/report/Page.h"
#include "runtime/values/FileAside.h"

class QPrinter;

namespace rt::report {

// Paints a page with the paper's top left corner at the painter's origin, at the given device resolution.
void paintPage(QPainter& painter, const Page& page, double dpi);

// The page as an image on white paper at the given resolution.
QImage renderPage(const Page& page, double dpi);

// Writes the pages to a PDF file in the queue's copies, which takes the name only once it is whole; false
// when it cannot be written, with the system's reason where it gave one. The file there stays as it was.
bool writePdf(const PageQueue& pages, const QString& path, QString* reason = nullptr);

// Prints the queued pages in the queue's copies, collated or page by page as the queue says.
bool printPages(const PageQueue& pages, QPrinter& printer);

// Paints pages one after another onto a paged device (a printer, a PDF file) as they come; the job ends
// with finish().
class PaintedSink : public PageSink {
 public:
  ~PaintedSink() override;
  void take(Page&& page) override { paint(page); }
  void paint(const Page& page);
  // Ends the job; false when the device could not be opened or written.
  virtual bool finish();
  // Ends the job keeping nothing of it, where the device can take it back (a file not yet complete).
  virtual void discard() { finish(); }
  int pages() const { return pages_; }

 protected:
  explicit PaintedSink(QPagedPaintDevice& device);
  QPainter painter_;
  bool started_ = false;
  bool failed_ = false;

 private:
  QPagedPaintDevice& device_;
  int pages_ = 0;
};

// Sends pages to a printer as they come.
class PrinterSink : public PaintedSink {
 public:
  explicit PrinterSink(QPrinter& printer);
};

// Writes pages into a PDF file as they come, every write checked. A file the user named is made beside its
// name and takes it when the job finishes whole, once it is on the disk (rt::FileAside): a job that fails
// or is discarded leaves the file under the name as it was. A file written aside (a temporary file of the
// program's own, which it copies or removes afterwards) is written in place, without waiting for the disk.
class PdfFileSink : public PaintedSink {
 public:
  enum class Kind { Replacing, Aside };
  explicit PdfFileSink(const QString& path, Kind kind = Kind::Replacing);
  ~PdfFileSink() override;
  bool finish() override;
  void discard() override;
  // Why the file could not be written, in the system's words where it gave them.
  const QString& reason() const { return reason_; }

 private:
  std::unique_ptr<rt::FileAside> named_;
  std::unique_ptr<rt::CheckedFile> aside_;
  QPdfWriter writer_;
  bool done_ = false;
  bool ok_ = false;
  QString reason_;
};

// The printer settings for the next print job, shared by the whole program (the printer set-up command and
// every report use this one).
QPrinter& printer();

}  // namespace rt::report
