#pragma once
// Where printed pages go when the user asks to print them.
#include <QString>

#include "runtime/report/Page.h"

class QPrinter;

namespace rt::report {

// Whether the printer settings lead anywhere: a printer the system knows, or a file chosen in the printer
// dialog.
bool printerAvailable(const QPrinter& printer);

// Says that no printer is installed and offers to save the pages as a PDF file instead: the file chosen,
// empty when the user declined. The file dialog starts in the user's documents.
QString askPdfFile();

// Tells the user where the saved pages went.
void tellSavedPdf(const QString& path);

// Tells the user that the pages could not be saved in the file, and why (the system's words, where it gave
// them); a file that stood under the name is left as it was, which the user is told too.
void tellNotSavedPdf(const QString& path, const QString& reason);

// Offers to save a PDF file of printed pages written aside while no printer was there to print them; the
// file is copied where the user says, taking the name once it is whole, and removed. One that could not
// be written whole is not offered: the user is told why (`reason`). False when it was not saved.
bool saveSpooledPdf(const QString& spooled, bool written, const QString& reason = QString());

// Tells the user where the pages went, written into the file chosen before they were made, or why they
// could not be.
void tellSavingPdf(const QString& path, bool written, const QString& reason);

// Says once in a report that its pages are held in memory because no temporary file takes them (the file
// or directory and the system's error), with the memory they already take.
void tellHeldInMemory(const QString& error, qint64 heldBytes);

// Prints the pages, or writes them into the file chosen in the printer dialog. With no printer to print on,
// says so and offers to save them as a PDF file instead. False when the pages were neither printed nor
// saved, which the user is told.
bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer);

}  // namespace rt::report
