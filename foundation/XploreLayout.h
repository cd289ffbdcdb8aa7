#pragma once
// The layout of an Explorer-style list: its column tables, the list format that holds its columns, the
// order a column gives the list, the header-click order state with its marker character, and the
// "Xplore*-" keys that keep the layout from one run to the next in the list's own section of the
// window-state file.
//
// A list describes its columns once (XploreColumnDesign rows, packed by XplorePackColumns); XploreParseColumns
// makes the two tables from that: every column by list field number, and the columns now shown by their
// place in the list. The list's live attributes (format string, place and size, line height, font, scroll
// bars) are an XploreLayout too, so that restoring, applying and saving are plain record work that a
// window only has to show.
//
//   XploreColumnList all;
//   XploreDisplayColumns shown;
//   XploreParseColumns(shown, all, XplorePackColumns(kColumns), int(std::size(kColumns)));
//   XploreLayout defaults;                       // filled by XploreRestoreFormat from the list as designed
//   XploreRestoreFormat(list, defaults, shown, all, "XploreAlbums", "?Browse:1", ".\\POSITION.INI");
//   XploreColumnOrder(shown, 2);                 // "UPPER(ALB:Artist)", "-ALB:ReleaseDate", ...
#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

namespace tvp {

// One row of a column table.
struct XploreColumn {
  QString fieldName;          // bound name, "TUN:Artist"
  QString description;        // long name, at most 25 characters
  qint32 shownIcon = 0;       // 1: the Format Listbox window shows its check mark
  int listField = 0;          // the list's data field the column shows (1 = the row's first)
  int position = 0;           // all columns: number in the description; shown columns: place in the list
  int displayPosition = 0;    // shown columns: place in the list; all columns: place at design, or 0
  QString header;
  int headerOffset = 0;
  QString picture;            // "@s50", "@d2": without its closing "@"
  QChar headerJustification = QLatin1Char('L');
  int width = 0;              // dialog units
  QChar fieldJustification = QLatin1Char('L');
  int fieldOffset = 0;
  bool underline = false;
  bool fixed = false;
  bool rightBorder = false;
  bool resize = false;
  bool shown = false;
  bool descending = false;
  bool shownAtDesign = false;
  int orderable = 0;          // 1: the column gives an order expression
  int sortable = 0;           // 0: a header click on it is refused
  bool icon = false;          // an icon field before its data
  bool colour = false;        // four colour fields after its data
};

using XploreColumnList = std::vector<XploreColumn>;      // by list field number
using XploreDisplayColumns = std::vector<XploreColumn>;  // by position

// A list's layout: its defaults as captured at open, or its present attributes.
struct XploreLayout {
  QString format;
  int x = 0;
  int y = 0;
  int height = 0;  // 0: no place and size to apply
  int width = 0;
  int lineHeight = 0;
  bool hscroll = false;
  bool vscroll = true;
  QString typeface;
  int fontSize = 0;
  qint32 fontColour = 0;
  qint32 fontStyle = 0;
  bool restorePosition = false;
  int previousSortColumn = 0;
};

// A column as a list designs it.
struct XploreColumnDesign {
  const char* fieldName;
  const char* description;
  int width;
  const char* header;
  const char* picture;
  char justification;
  bool shown;
  bool colour;
  bool icon;
  int orderable;
  int sortable;
};

// The packed description: per column, length-prefixed field name and description, the width (two bytes,
// low first), length-prefixed header and picture, the justification and five flag bytes.
QByteArray XplorePackColumns(const std::vector<XploreColumnDesign>& columns);
// Builds both tables; a description cut short ends the tables at the last whole column.
void XploreParseColumns(XploreDisplayColumns& shown, XploreColumnList& all, const QByteArray& packed, int count);

// The list format of a table's rows, each with its list field number ("75L(2)M|~Artist~L@s50@#1#"); every
// row's position and display position become its place in the table.
QString XploreBuildFormat(std::vector<XploreColumn>& table);
// Rebuilds the shown columns from a format string, written by XploreBuildFormat or designed (modifiers in
// any order, field numbers left out). A damaged text gives the columns found before the damage. Returns
// false when the text named a field no column has, or one twice; those are left out, and the list
// should take the rebuilt format.
bool XploreParseFormat(XploreDisplayColumns& shown, const XploreColumnList& all, const QString& format);
// Reads every shown column's attributes back from the list's format (its columns by position); gives the
// list field number of the column at `sortColumn` (0 when none).
int XploreReadColumns(const QString& format, XploreDisplayColumns& shown, int sortColumn = 0);

// The order the column at a place gives: "UPPER(name)" for a text picture, the name otherwise, "-" in
// front when descending; empty for a column that cannot order or a place no column has.
QString XploreColumnOrder(const XploreDisplayColumns& shown, int position);

// The header text of the list's column at a place, read and written in its format.
QString XploreColumnHeader(const QString& format, int position);
QString XploreSetColumnHeader(const QString& format, int position, const QString& header);

// Opening: captures `list` (the list as designed, with its date pictures rewritten) into `defaults`, then,
// when the design is the one saved with the layout, applies the saved layout to `list` and the tables.
// Reads the previous sort column into `defaults` in every case.
void XploreRestoreFormat(XploreLayout& list, XploreLayout& defaults, XploreDisplayColumns& shown,
                         const XploreColumnList& all, const QString& section, const QString& listName,
                         const QString& iniFile);
// Closing: the design as the reference, then the list's present layout and sort column.
void XploreSaveFormat(const QString& section, const QString& listName, const QString& iniFile,
                      const XploreLayout& defaults, const XploreLayout& list, int sortColumn);
// The default layout back on the list (not its scroll bars): its format, place and size when it has a
// height, line height and font; `target` takes the same; the shown columns are those shown at design.
void XploreApplyFormat(XploreLayout& list, XploreDisplayColumns& shown, XploreColumnList& all,
                       const XploreLayout& source, XploreLayout& target);

// The order of an Explorer list: its key, or a column ascending or descending, with the marker character
// on that column's header.
class XploreOrder {
 public:
  enum class Click { Refused, Ordered };

  int sortColumn() const { return sortColumn_; }    // place in the list; 0 in key order
  int sortField() const { return sortField_; }      // the sort column's list field number
  bool byColumn() const { return byColumn_; }
  QChar marker() const { return marker_; }
  bool markPending() const { return markPending_; }

  // The list opens ordered ascending by the saved column (the first when none was saved).
  void open(int previousSortColumn, const XploreDisplayColumns& shown);
  // A click on a header: refused for a column that cannot be sorted (the message is shown); otherwise the
  // column orders the list, ascending when newly chosen, the other way when it already did. `format` is
  // the list's, whose headers carry the marker.
  Click headerClick(int position, XploreDisplayColumns& shown, QString& format);
  // "Key Sequence": back to the key's order.
  void keySequence(QString& format);
  // The list's order now: the sort column's order expression, empty in key order.
  QString order(const XploreDisplayColumns& shown) const;
  // When the marker is due it goes before the sort column's header.
  void applyMarker(QString& format);
  void takeMarkerOff(QString& format);
  // After the columns were rearranged: the sort column found again by its list field number.
  void findSortColumn(const XploreDisplayColumns& shown);
  // The list was given a format without the marker (a default layout applied).
  void markerLost();

 private:
  int sortColumn_ = 0;
  int sortField_ = 0;
  bool byColumn_ = false;
  QChar marker_ = QLatin1Char('>');
  bool markPending_ = false;
  bool markerShown_ = false;
};

// The popup of a right click on a column header.
inline const char* const XploreHeaderPopupText = "Escape|Key Sequence";

}  // namespace tvp
