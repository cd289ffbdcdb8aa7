#include "runtime/report/PrintOrSave.h"

#include <QDir>
#include <QSaveFile>
#include <filesystem>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <QPrinter>
#include <QPrinterInfo>

#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Prompts.h"

namespace rt::report {
namespace {

const QString kCaption = QStringLiteral("Print");

bool saveAsPdf(const PageQueue& pages) {
  const QString path = askPdfFile();
  if (path.isEmpty()) return false;
  QString error;
  if (!writePdf(pages, path, &error)) {
    messageBox(kCaption, error, Icon::Exclamation);
    return false;
  }
  tellSavedPdf(path);
  return true;
}

// The mask the user's new files are made with.
mode_t creationMask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
  return 022;
}

// Moves a file over the one the user chose to replace, which stays as it was when the move fails. The file
// moved was the program's alone; it takes the permissions of the file it replaces, or those of a new file.
bool moveReplacing(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  struct stat replaced;
  const mode_t mode = ::stat(target.constData(), &replaced) == 0 ? replaced.st_mode & 0777 : 0666 & ~creationMask();
  std::error_code error;
  if (::chmod(source.constData(), mode) == 0) {
    std::filesystem::rename(source.toStdString(), target.toStdString(), error);
    if (!error) return true;
  }
  // On another file system: copied into a file that takes the old one's place only once it is whole.
  QFile in(from);
  QSaveFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  while (!in.atEnd())
    if (out.write(in.read(1 << 20)) < 0) return false;
  return out.commit();
}

}  // namespace

QString askPdfFile() {
  if (messageBox(kCaption,
                 QStringLiteral("No printer is installed, so the pages cannot be printed.\n\n"
                                "Save them as a PDF file instead?"),
                 Icon::Exclamation, ButtonYes | ButtonNo, ButtonYes) != ButtonYes)
    return QString();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
  QString path = prompts().saveFile(
      FileRequest{QStringLiteral("Save as PDF"), documents, QStringLiteral("PDF Files|*.pdf"), QStringLiteral("report.pdf")});
  if (path.isEmpty()) return path;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  return QFileInfo(path).absoluteFilePath();
}

void tellSavedPdf(const QString& path) {
  messageBox(kCaption, QStringLiteral("The pages were saved as a PDF file:\n\n%1").arg(QDir::toNativeSeparators(path)),
             Icon::Information);
}

bool saveSpooledPdf(const QString& spooled, bool written, const QString& error) {
  if (!written) {
    QFile::remove(spooled);
    QString text = QStringLiteral("The pages could not be written to %1, so they cannot be saved.").arg(spooled);
    if (!error.isEmpty()) text += QStringLiteral("\n\n") + error;
    messageBox(kCaption, text, Icon::Exclamation);
    return false;
  }
  const QString path = askPdfFile();
  if (path.isEmpty()) {
    QFile::remove(spooled);
    return false;
  }
  const bool moved = moveReplacing(spooled, path);
  QFile::remove(spooled);
  if (!moved) {
    messageBox(kCaption, QStringLiteral("Cannot write %1").arg(path), Icon::Exclamation);
    return false;
  }
  tellSavedPdf(path);
  return true;
}

void tellSavingPdf(const QString& path, bool written, const QString& error) {
  if (written)
    tellSavedPdf(path);
  else
    messageBox(kCaption, error.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : error, Icon::Exclamation);
}

void tellHeldInMemory(const QString& error, qint64 heldBytes) {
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
