#pragma once
// The raw reference of a report printed to a PDF printer: rows read with SQL drawn with QPainter where the
// report's bands place them, with no record buffers, view, bands at work or page model between.
// The report serves only as the plan of the page: its page form, header and footer are drawn on every page
// (texts, boxes, lines, the run date and the page number), and its bands flow down the printing area, a new
// page starting when a band does not fit below what the page holds or asks for a page of its own. Each text
// of a band drawn for a row that reads a field takes the row's next column in the order of the band's
// visible texts, formatted through the text's picture, in the text's font (which the caller may change
// between bands, as a report sets a heading's size) on the text's background when it has one; texts of several lines are broken at words inside
// their box, and a text that shrinks to fit is set smaller when it is wider than its box.
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <optional>
#include <sqlite3.h>

#include "runtime/report/Report.h"

namespace bench {

// A column of a row as the store holds it: a whole number or a text.
rt::Value column(sqlite3_stmt* row, int i);

class RawPages {
 public:
  // Lays the printer's page out as the plan's paper; nothing is drawn before the first band.
  RawPages(QPrinter& printer, const rt::report::Report& plan);
  ~RawPages();

  // Draws a band at the flow's place with the texts that read a field taking value(0), value(1), ...;
  // false when the printer could not be drawn on.
  bool flow(const rt::report::Band& band, const std::function<rt::Value(int)>& value);
  // Ends the job; returns the pages drawn.
  int finish();

 private:
  bool newPage();
  void fixed(const rt::report::Band* band);
  void controls(const rt::report::Band& band, rt::report::Mils x, rt::report::Mils y,
                const std::function<rt::Value(int)>& value);
  void text(const rt::report::Control& c, rt::report::MilRect r, const QString& s);

  QPrinter& printer_;
  const rt::report::Report& plan_;
  QPainter painter_;
  double dpi_;
  std::optional<rt::report::ReportFont> font_;
  int pages_ = 0;
  rt::report::Mils cursor_;
  bool failed_ = false;
};

// Draws the rows of `rows` (then reset), one detail band each, onto the printer as one job; returns the
// pages drawn.
int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, rt::report::Report& plan);

}  // namespace bench
