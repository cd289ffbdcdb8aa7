#pragma once
// Where printed pages go when the user asks to print them.
#include "runtime/report/Page.h"

class QPrinter;

namespace rt::report {

// Whether the printer settings lead anywhere: a printer the system knows, or a file chosen in the printer
// dialog.
bool printerAvailable(const QPrinter& printer);

// Prints the pages. With no printer to print on, says so and offers to save them as a PDF file instead.
// False when the pages were neither printed nor saved.
bool printOrSaveAsPdf(const PageQueue& pages, QPrinter& printer);

}  // namespace rt::report
