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

// Offers to save a PDF file of printed pages written aside while no printer was there to print them; the
// file is moved where the user says, or removed. One that could not be written whole is not offered: the
// user is told why (`error`). False when it was not saved.
bool saveSpooledPdf(const QString& spooled, bool written, const QString& error = QString());

// Tells the user where the pages went, written into the file chosen before they were made, or why they
// could not be.
void tellSavingPdf(const QString& path, bool written, const QString& error);

// Says once in a report that its pages are held in memory because no temporary file takes them (the file
// or directory and the system's error), with the memory they already take.
void tellHeldInMemory(const QString& error, qint64 heldBytes);

// Prints the pages. With no printer to print on, says so and offers to save them as a PDF file instead.
// False when the pages were neither printed nor saved.
bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer);

}  // namespace rt::report
