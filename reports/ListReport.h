#pragma once
// The list reports of songs and albums: a standard report that asks the report criteria (and hands over to
// its brief twin when the brief style is chosen), reads its table in the order of one key, leaves out the
// songs that are not to be listed, prints a detail band for each record whose order field starts with the
// selection text, shows its progress in a window the user can cancel, and ends in the preview or on the
// printer. Reports of their own that ask no criteria (a brief twin, a list narrowed by the query wizard, the
// songs of the album in hand) run the same way. Each report is a ListReportMember: its data, with the run
// common to all.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "runtime/report/Report.h"
#include "runtime/store/NameUses.h"
#include "runtime/values/Value.h"

namespace rt {
class Table;
class View;
}  // namespace rt

namespace tvp {

struct ListReportMember {
  QString name;                    // the procedure's name, which also names its font keys
  QString noun;                    // what the criteria window asks for ("artists"); standard reports only
  std::vector<rt::Table*> tables;  // opened and released in this order
  rt::Table* main = nullptr;       // the table the view reads and whose records are counted
  int key = 0;                     // the order, a key of the main table
  QString filter;                  // the view's filter; blank for none
  // Fields of record buffers outside the view that the filter reads as they stand ("CAT:CategoryID": the
  // category the user chose).
  QStringList bufferNames;
  // Tables joined to each row: the record of `table` whose key `key` has the row's values of `on`.
  struct Join {
    rt::Table* table;
    int key;
    QStringList on;
  };
  std::vector<Join> joins;
  std::function<rt::Value()> orderField;  // what the selection text is compared with; none: every row prints
  std::function<bool()> alsoPrints;       // a further test a row taken must pass to print
  bool skipRules = false;          // leaves out skipped and do-not-play songs and builds their display titles
  bool customFont = true;          // offers the custom font when the criteria ask for it
  QString fontIni;                 // where the font keys live; blank: the main settings file
  // Asked first, before the criteria (the category to list); false ends the report.
  std::function<bool()> choose;
  bool asksPreview = false;        // asks whether to preview instead of taking the criteria's choice
  QString queryFields;             // the fields offered to the query wizard, which then always runs; blank: none
  // Declares the report's bands for a run on the given day; returns its date columns, the controls whose
  // date picture becomes the user's date format.
  using Layout = std::function<std::vector<rt::report::Control*>(rt::report::Report&, int runDate)>;
  Layout layout;
  const ListReportMember* brief = nullptr;  // the twin a standard report hands over to
};

// Every field and filter a report names: its filter, the buffers it reads, its joins and query fields; and
// its bands, laid out on a report of their own, resolve the field of each column (a name that no table
// declares throws rt::UnknownName).
rt::NameUseList NamesOf(const ListReportMember& member);

// A standard report: the criteria first, then the run (or the brief twin's). Leaves its status in
// ResponseCode: 1 when the pages were previewed and printed or sent to the printer, 2 otherwise.
void RunStandardReport(const ListReportMember& member);
// A report that asks no criteria: a brief twin on its standard report's logical thread, with the criteria
// as they stand, or a report of its own (its preview question, its query).
void RunReport(const ListReportMember& member);

// Lays the member's report out for a run on that day, its date columns showing dates in the DateFormat
// picture; returns its detail band.
rt::report::Band* LayOutListReport(const ListReportMember& member, rt::report::Report& report, int runDate);

// The selection test: with "Selected", the order field must start with the selection text (blanks at its
// end dropped; case ignored); an empty selection text passes everything.
bool PassesSelection(const rt::Value& orderField);

// Limits a report to the category in the category buffer, the one the user chose: `field` is the report's
// category id ("TUN:CategoryID").
void LimitToChosenCategory(ListReportMember& member, const QString& field);

// The category picker as a report's first question: true when the user chose a category, which is then in
// the category buffer.
bool ChooseCategory();

// The skip rules of song reports: a song whose artist holds "(*)", whose title holds "(Skips)", or which
// is marked to be skipped or not played is never listed.
bool SkippedSong();

// A column of a release or last-played date, which holds a year or a day number: it prints a year as the
// year and a day through the user's date picture.
void ShowStoredDates(rt::report::Control& column);

}  // namespace tvp
