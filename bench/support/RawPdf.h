#pragma once
// The raw reference of a report printed to a PDF printer: the rows of one SQL statement drawn with QPainter
// where the report's bands place them, with no record buffers, view, bands at work or page model between.
// The report serves only as the plan of the page: its page header and footer are drawn on every page (texts,
// boxes, lines, the run date and the page number), and each row fills one detail band down the printing
// area, a new page starting when the area is full; column i of a row is formatted through the picture of
// the detail band's i-th field and drawn where that field stands, in its font.
#include <QPrinter>
#include <sqlite3.h>

#include "runtime/report/Report.h"

namespace bench {

// Draws the rows of `rows` (then reset) onto the printer as one job; returns the pages drawn.
int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, rt::report::Report& plan);

}  // namespace bench
