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
// user is told. False when it was not saved.
bool saveSpooledPdf(const QString& spooled, bool written);

// Prints the pages. With no printer to print on, says so and offers to save them as a PDF file instead.
// False when the pages were neither printed nor saved.
bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer);

}  // namespace rt::report
