/*
 * Takes a finished queue of pages to the printer or into a PDF file and tells the user how it
 * went. printOrSaveAsPdf() picks the way from the printer settings: a file named in them, a
 * printer, or, with neither, a file the user is asked for. saveSpooledPdf() serves pages that are
 * already a PDF file, which it copies instead of painting them again. Both get the name from
 * askPdfFile(), where an empty path means that the user declined.
 */
#include "runtime/report/PrintOrSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPrinter>
#include <QPrinterInfo>

#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/FileAside.h"

namespace rt::report {
namespace {

const QString kCaption = QStringLiteral("Print");

// Writes the pages into the file; says why not where they could not be.
bool savePdf(const PageQueue& pages, const QString& path) {
  QString reason;
  if (writePdf(pages, path, &reason)) return true;
  tellNotSavedPdf(path, reason);
  return false;
}

bool saveAsPdf(const PageQueue& pages) {
  const QString path = askPdfFile();
  // Declining ends here without a further message, and savePdf() has already told of a failure, so
  // a caller need not.
  if (path.isEmpty() || !savePdf(pages, path)) return false;
  tellSavedPdf(path);
  return true;
}

// Copies the pages written aside into the file the user chose, which takes its name only once it is whole
// on the disk; the file there stays as it was when it cannot be. False with the reason.
bool copyInto(const QString& from, const QString& to, QString& reason) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    reason = QStringLiteral("%1: %2").arg(from, in.errorString());
    return false;
  }
  FileAside out(to);
  if (!out.open()) {
    reason = out.errorText();
    return false;
  }
  while (!in.atEnd()) {
    // Blocks of 1 MB keep a long file out of memory: one of 2.5 MB takes three reads.
    const QByteArray block = in.read(1 << 20);
    // Nothing read before the end is a read error; returning ahead of keep() leaves the name
    // untaken.
    if (block.isEmpty()) {
      reason = QStringLiteral("%1: %2").arg(from, in.errorString());
      return false;
    }
    // A failed write leaves the loop for keep(), whose result decides what is returned.
    if (out.file().write(block) < 0) break;
  }
  if (out.keep()) return true;
  reason = out.errorText();
  return false;
}

}  // namespace

QString askPdfFile() {
  if (messageBox(kCaption,
                 QStringLiteral("No printer is installed, so the pages cannot be printed.\n\n"
                                "Save them as a PDF file instead?"),
                 Icon::Exclamation, ButtonYes | ButtonNo, ButtonYes) != ButtonYes)
    return QString();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The system can name a documents directory that does not exist; the dialog then starts in the
  // home directory.
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
  QString path = prompts().saveFile(
      FileRequest{QStringLiteral("Save as PDF"), documents, QStringLiteral("PDF Files|*.pdf"), QStringLiteral("report.pdf")});
  // Cancelling returns before the suffix is added, or the empty path would become ".pdf" and pass
  // for a choice.
  if (path.isEmpty()) return path;
  // "report" becomes "report.pdf", while "report.v2" stays, since "v2" counts as a suffix.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  return QFileInfo(path).absoluteFilePath();
}

void tellSavedPdf(const QString& path) {
  messageBox(kCaption, QStringLiteral("The pages were saved as a PDF file:\n\n%1").arg(QDir::toNativeSeparators(path)),
             Icon::Information);
}

void tellNotSavedPdf(const QString& path, const QString& reason) {
  QString text = QStringLiteral("The pages could not be saved as a PDF file:\n\n%1").arg(QDir::toNativeSeparators(path));
  if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
  if (QFileInfo(path).isFile()) text += QStringLiteral("\n\nThe file that was there keeps what it held.");
  messageBox(kCaption, text, Icon::Exclamation);
}

bool saveSpooledPdf(const QString& spooled, bool written, const QString& reason) {
  if (!written) {
    QFile::remove(spooled);
    QString text = QStringLiteral("The pages could not be written to the temporary file %1, so they cannot be saved.")
                       .arg(QDir::toNativeSeparators(spooled));
    if (!reason.isEmpty()) text += QStringLiteral("\n\n") + reason;
    messageBox(kCaption, text, Icon::Exclamation);
    return false;
  }
  const QString path = askPdfFile();
  QString why;
  const bool saved = !path.isEmpty() && copyInto(spooled, path, why);
  // Removed after a copy, a failed copy and a refusal alike, and before the messages below, so
  // that it does not lie there while a box waits to be closed.
  QFile::remove(spooled);
  if (path.isEmpty()) return false;
  if (!saved) {
    tellNotSavedPdf(path, why);
    return false;
  }
  tellSavedPdf(path);
  return true;
}

void tellSavingPdf(const QString& path, bool written, const QString& reason) {
  if (written)
    tellSavedPdf(path);
  else
    tellNotSavedPdf(path, reason);
}

void tellHeldInMemory(const QString& error, qint64 heldBytes) {
  // The size is in whole megabytes, rounded down. The error is filled in last, since a "%1" inside
  // it would be taken for a place by a later arg().
  messageBox(kCaption,
             QStringLiteral("The pages of this report already take %1 MB, and no temporary file takes the pages that "
                            "follow:\n\n%2\n\nThey are held in memory, which a long report may fill. To keep them "
                            "out of memory, cancel the report, make room in the temporary directory (or name another "
                            "in TMPDIR) and run it again.")
                 .arg(heldBytes >> 20)
                 .arg(error),
             Icon::Exclamation);
}

bool printerAvailable(const QPrinter& printer) {
  if (!printer.outputFileName().isEmpty()) return true;
  // Without a file name, a format other than the native one leads to no printer, even where the
  // system lists some.
  return printer.outputFormat() == QPrinter::NativeFormat && !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer) {
  if (!printerAvailable(printer)) return saveAsPdf(pages);
  // A file chosen in the printer dialog is written as every PDF file the user names is.
  if (!printer.outputFileName().isEmpty()) return savePdf(pages, printer.outputFileName());
  if (printPages(pages, printer)) return true;
  messageBox(kCaption, QStringLiteral("The printer \"%1\" did not take the pages.").arg(printer.printerName()),
             Icon::Exclamation);
  return false;
}

}  // namespace rt::report
