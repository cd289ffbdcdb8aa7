/*
 * Draws the label into queued pages, shows them in the preview window and sends them to the
 * printer when the user asks for it there. The three entry points differ in the layout they hand
 * to previewIn(), and PreviewLabel() chooses among them by label type and settings.
 */
#include "labels/PreviewLabel.h"

#include <QPrinter>

#include "foundation/OpenDataFile.h"
#include "foundation/ReportPreviewWindow.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelRecords.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/Printout.h"
#include "runtime/ui/Procedure.h"

namespace tvp {
namespace {

void previewIn(LabelLayout layout) {
  // The caller's request is kept and put back at the end, since it is set to 0 for the time the
  // preview runs.
  const int request = rt::RequestCode();
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  UseTable(Fonts);
  UseTable(Labels);
  QPrinter& printer = rt::report::printer();
  // The CD preview prints one copy; the cassette previews take the copies the printer is set to.
  if (layout == LabelLayout::CD) printer.setCopyCount(1);
  rt::report::Report report;
  rt::report::Band& detail = DeclareLabelReport(report, layout, LAB());
  // Read after the CD case above has set the printer to one copy, so the report and its page queue
  // both carry the final number.
  report.copies = printer.copyCount();
  int result = 0;
  {
    rt::report::Printout out(report);
    out.print(detail);
    out.endPage();
    out.pageQueue().setCopies(report.copies);
    result = ReportPreviewWindow(out.pageQueue());
    // The queue has to be marked for printing before close(), which is the call that acts on the
    // mark.
    if (result == rt::ResponseCompleted) out.sendQueuedPagesOnClose();
    out.close();
  }
  ReleaseTable(Labels);
  ReleaseTable(Fonts);
  // A preview that ends with 0 is reported as cancelled; other results pass through unchanged.
  rt::ResponseCode() = result ? result : int(rt::ResponseCancelled);
  rt::RequestCode() = request;
}

}  // namespace

void PreviewLabel() {
  LabelsRecord& label = LAB();
  if (label.LabelType.text() == QLatin1String("Cassette")) {
    AppSettings.AltCasFmt ? PreviewAltCassetteLabel() : PreviewCassetteLabel();
    return;
  }
  if (label.ImagePositionX == 0 || label.ImagePositionX == kUnsetImagePositionX)
    label.ImagePositionX = kLayoutImagePositionX;
  if (label.ImagePositionY == 0 || label.ImagePositionY == kUnsetImagePositionY)
    label.ImagePositionY = kLayoutImagePositionY;
  previewIn(LabelLayout::CD);
}

void PreviewCassetteLabel() { previewIn(LabelLayout::CassettePreview); }

void PreviewAltCassetteLabel() { previewIn(LabelLayout::AltCassette); }

}  // namespace tvp
