#include "runtime/report/PrintOrSave.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Prompts.h"

namespace rt::report {
namespace {

const QString kCaption = QStringLiteral("Print");

bool saveAsPdf(const PageQueue& pages) {
  if (messageBox(kCaption,
                 QStringLiteral("No printer is installed, so the pages cannot be printed.\n\n"
                                "Save them as a PDF file instead?"),
                 Icon::Exclamation, ButtonYes | ButtonNo, ButtonYes) != ButtonYes)
    return false;
  QString path = prompts().saveFile(
      FileRequest{QStringLiteral("Save as PDF"), QString(), QStringLiteral("PDF Files|*.pdf"), QStringLiteral("report.pdf")});
  if (path.isEmpty()) return false;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  QString error;
  if (writePdf(pages, path, &error)) return true;
  messageBox(kCaption, error, Icon::Exclamation);
  return false;
}

}  // namespace

bool printerAvailable(const QPrinter& printer) {
  if (!printer.outputFileName().isEmpty()) return true;
  return printer.outputFormat() == QPrinter::NativeFormat && !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer) {
  if (!printerAvailable(printer)) return saveAsPdf(pages);
  if (printPages(pages, printer)) return true;
  const QString target = printer.outputFileName().isEmpty() ? QStringLiteral("The printer \"%1\"").arg(printer.printerName())
                                                              : QStringLiteral("The file \"%1\"").arg(printer.outputFileName());
  messageBox(kCaption, target + QStringLiteral(" did not take the pages."), Icon::Exclamation);
  return false;
}

}  // namespace rt::report
