#pragma once
// The report wizard: the user chooses which columns a report prints, in which order and how wide, and may
// pick one of the report's orders; the wizard keeps each report's last choice in its file and, once the
// report is opened, lays the chosen columns out in its detail band.
//
//   rt::report::REPWIZINIT("RptWiz.tps");                      // once, at start
//   ReportWizardState state;
//   QString order;
//   if (!URBROWSE(columns, "Songs", fields, order, orders, state)) return;   // cancelled
//   ... open the report: its detail band holds a control numbered FLDEQUATE for every column ...
//   URINIT(state, report, names);
//   for each column of the report's table: URINITCONTROL(controls, column.NAME, closingBand, state);
//   URPOST(controls, state);
//   if (ReportWidth(report) != saved) URADJUST(state, 2, saved);
//   ... print the detail band per record, and ReportWizardBand(report, closingBand) once at the end ...
//
// A column is printed by its report control. A field of the field list that no column shows is printed by
// a control the wizard adds, reading the field by name through the names URINIT was given.
#include <QString>
#include <optional>
#include <vector>

#include "runtime/expr/Bindings.h"

namespace rt::report {

class Band;
class Control;
class Report;

// A column the report can print: caption, the number of the detail control that shows it, field name, and
// TOTAL: -1 for a number, a date, a time or a mark, which the wizard aligns to the right; 0 for a text.
struct TQRPTFIELD {
  QString DESC;
  qint32 FLDEQUATE = 0;
  QString NAME;
  qint32 TOTAL = 0;
};
// A field of the report's records.
struct TQFIELD {
  QString DESC;
  QString NAME;
  quint8 ISSTRING = 1;
};
// An order the user may choose: its name and its order expression.
struct TQKEY {
  QString KEYDESC;
  QString KEYSORT;
};
using ReportColumnQueue = std::vector<TQRPTFIELD>;
using ReportFieldQueue = std::vector<TQFIELD>;
using ReportOrderQueue = std::vector<TQKEY>;

// Something the user can put in the report: a column of the column list or a field of the field list.
struct ReportWizardItem {
  QString caption;      // as the wizard shows it; a column without caption shows its name
  QString heading;      // printed above the column; may be empty
  QString name;
  qint32 control = 0;   // the report control; 0 for a field the wizard prints itself
  bool alignRight = false;
  bool text = true;
  int defaultWidth = 10;  // in characters
};

struct ReportWizardColumn {
  QString name;
  int width = 10;  // in characters of the report's font
  bool operator==(const ReportWizardColumn&) const = default;
};

// What the user chose for one report. The dialog edits it; the wizard's file keeps it by wizard name.
class ReportWizardChoice {
 public:
  static constexpr int MinWidth = 1;
  static constexpr int MaxWidth = 200;

  const std::vector<ReportWizardColumn>& columns() const { return columns_; }
  // The chosen order's name (KEYDESC); blank for the report's own order.
  QString orderName;
  bool countRecords = false;  // prints a closing band with the number of records printed

  // Appends a column (not twice); false when it is chosen already.
  bool add(const QString& name, int width);
  void remove(size_t i);
  // Moves column i one place towards the start (-1) or the end (+1); false at either end.
  bool move(size_t i, int by);
  void setWidth(size_t i, int width);
  int indexOf(const QString& name) const;

  // Keeps only what the report still offers: columns it knows, an order it has.
  void restrictTo(const std::vector<ReportWizardItem>& items, const ReportOrderQueue& orders);

  QString toText() const;
  static std::optional<ReportWizardChoice> fromText(const QString& text);
  bool operator==(const ReportWizardChoice&) const = default;

 private:
  std::vector<ReportWizardColumn> columns_;
};

// The columns and fields of a report as the wizard offers them, by caption; a field that a column shows
// already is offered once, as that column.
std::vector<ReportWizardItem> ReportWizardItems(const ReportColumnQueue& columns, const ReportFieldQueue& fields);

// The wizard's file ("RptWiz.tps"); each report's choice is kept there under its wizard name.
void REPWIZINIT(const QString& file);
QString ReportWizardFile();
std::optional<ReportWizardChoice> LoadReportWizardChoice(const QString& wizardName);
// False (with the reason in *error) when the file cannot be written.
bool SaveReportWizardChoice(const QString& wizardName, const ReportWizardChoice& choice, QString* error = nullptr);

// The run of one report through the wizard.
struct ReportWizardState {
  ReportWizardChoice choice;
  std::vector<ReportWizardItem> items;
  Report* report = nullptr;
  const NameScope* names = nullptr;
  qint32* closingBand = nullptr;
  std::vector<std::pair<Control*, Control*>> placed;  // detail control and its heading
};

// Shows the wizard's dialog for the report named wizardName, starting from the choice last kept for it.
// 0 when the user cancelled. Otherwise the choice is kept, and order holds the chosen order's expression
// (blank for the report's own).
int URBROWSE(ReportColumnQueue& columns, const QString& wizardName, ReportFieldQueue& fields, QString& order,
             const ReportOrderQueue& orders, ReportWizardState& state);

// Starts the column set-up of the opened report; names reads the fields the wizard prints itself.
void URINIT(ReportWizardState& state, Report& report, const NameScope& names);
// Once for each column of the report's column table: the control list gets the column, and closingBand is
// where URPOST leaves the number of the closing band (0 for none).
void URINITCONTROL(ReportColumnQueue& controls, const QString& name, qint32& closingBand, ReportWizardState& state);
// Lays the chosen columns out side by side in the detail band, each at its chosen width, with their
// headings at the foot of the page header; hides the detail controls not chosen. When the columns are
// wider than the band the band grows, so the report's width changes. Adds the closing band when asked for,
// as wide as the report was before the columns widened it (the width URADJUST brings them back into).
void URPOST(const ReportColumnQueue& controls, ReportWizardState& state);
// Fits the columns and their headings into the width (modes 2 and 3 alike; a second call finds them fitted).
void URADJUST(ReportWizardState& state, int mode, int width);

// The width of the report's detail band.
int ReportWidth(Report& report);
// The band a closing band number names; null for 0 or a number the report does not have.
Band* ReportWizardBand(Report& report, qint32 number);

}  // namespace rt::report
