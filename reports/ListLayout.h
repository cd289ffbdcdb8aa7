#pragma once
// The page of a list report as a table: its font, bands, title, the grey box behind the headings, the
// headings, the columns of its detail band and what its footer shows. Place() declares the bands of a
// report from it. Positions are thousandths of an inch inside their band; a band's own rectangle is on the
// page.
//
// A column names what it shows: a field as bound ("TUN:Artist", read from this thread's record buffer of
// its table), or one of the texts the reports build: "SongTitleDisplay", "FormattedTime" (the song's time
// as minutes and seconds), "Year" (the release date's year, " --" for none), or the settings "UDKPrompt"
// and "NotesLabel". A column without a picture is a fixed text.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "reports/ListReport.h"
#include "runtime/report/Report.h"

namespace tvp {

struct ListColumn {
  const char* source;
  const char* picture;  // null: `source` is printed as it stands
  int x, y, width = 0;
  rt::report::Align align = rt::report::Align::Left;
  int height = 0;       // 0: one line
  std::optional<rt::report::ReportFont> font;
};

struct ListLayout {
  QString title;
  rt::report::ReportFont font;            // the report's; the title is in it, bold, unless titleFont says otherwise
  std::optional<rt::report::ReportFont> titleFont;
  rt::report::MilRect header, body, footer;
  rt::report::MilRect titleRect;          // a width of 0 spans the header band
  rt::report::Align titleAlign = rt::report::Align::Center;
  rt::report::MilRect box;                // the grey box behind the headings
  std::vector<int> rules;                 // vertical rules through the box
  std::vector<ListColumn> headings;       // fixed texts, or a setting shown as a heading
  int detailHeight = 0;
  std::vector<ListColumn> columns;
  // Where the run date (long form) and the page number stand: in the footer band, or in the header band
  // when `datesInHeader`; a run date x below 0 prints none.
  int runDateX = 21, runDateY = 0;
  int pageNumberX = 0, pageNumberY = 0;
  bool datesInHeader = false;
};

// Declares the report's bands and returns the controls of its headings and its detail band, whose date
// pictures the run turns to the user's date format.
std::vector<rt::report::Control*> Place(rt::report::Report& r, int runDate, const ListLayout& layout);

// The layout as a report member declares it; with `title`, the title is set as the report opens (from the
// buffers as they then stand).
ListReportMember::Layout Placed(ListLayout layout, QString (*title)() = nullptr);

// A report of `table` in the order of `key`, selected by `orderField` (none: every row prints) and laid out so.
ListReportMember ListOf(const char* name, rt::Table& table, int key, const char* orderField, ListReportMember::Layout layout);

// What reads the value a column's source names, each time it prints, from the record buffers of the logical
// thread it is read on.
std::function<rt::Value()> ColumnReader(const QString& source);

// Adds a column to a band; one without a width of its own takes the given one.
rt::report::Control& AddColumn(rt::report::Band& band, const ListColumn& column, int defaultWidth = 1000);

}  // namespace tvp
