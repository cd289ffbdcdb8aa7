#pragma once
// An ordered, filtered, joined set of records read a row at a time in either direction.
//
// A view is a main table, tables outer-joined to it, an order (a key of the main table, or an order text
// such as "UPPER(ALB:Artist),UPPER(ALB:Album)" or "-TUN:Time") and a filter text. Each row is a record of
// the main table with, for each joined table, the record its key finds from the row's values (a cleared
// record when it finds none, so a song without album is still a row, its album fields blank or zero).
// Rows that tie in the order come in the order of the main record's row, so positions and pages are
// deterministic; an order of one field that a key of the main table leads with ("UPPER(TUN:FileNumber)",
// "-TUN:BeatsPerMinute") goes on along that key, by its later fields in the same direction and then the
// row, so that the key's index serves it whole (a key without empty entries while it holds every record).
//
//   rt::View v(Tunavist, tvp::TUN());                               // rows land in these buffers
//   v.join(Album, tvp::ALB(), AlbumRecord::KeyAlbumID, {"TUN:AlbumID"});
//   v.join(Categories, tvp::CAT(), CategoriesRecord::KeyCategoryID, {"TUN:CategoryID"});
//   v.setNames(&procedureNames);                                   // variables and globals
//   v.setKey(TunavistRecord::SongsByMedia);                        // or v.setOrder("-UPPER(TUN:Artist)")
//   v.setFilter("(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (" + query + ")");
//   if (!v.open()) warn(v.error().text());                         // "filter: unexpected ')' at 14"
//   while (v.next()) ...                                           // false with error 33 at the end
//
// Positioning, as the store's cursors do: setStart (NEXT gives the first row), setEnd (PREVIOUS gives the
// last), set (to the order's values in the buffers: NEXT gives the first row at or after them, PREVIOUS
// the last at or before), setAt (to a position: NEXT and PREVIOUS both give that row first when it is
// still there and still passes the filter). After a row is read NEXT gives the one after it and PREVIOUS
// the one before. A view opens positioned at its start.
//
// Every read goes on from the values of the last row read, so a row changed or deleted meanwhile neither
// stops the reading nor comes back stale: the next read gives the row that now follows the place where it
// stood. Rows read ahead are dropped when this process writes to a table of the view; changes by other
// stations show from the next positioning (or when the rows read ahead are used up). Once a read met the
// end of the view, reading on that way gives 33 until the view is positioned again or written to.
//
// The filter and order go to SQLite as SQL with every value a bound parameter (names of the view's fields
// become columns; variables and globals are read each time a statement runs). The terms of the filter's
// top-level AND that SQL cannot say exactly are evaluated here on each row, reading in batches, so memory
// stays bounded whatever the table's size. A view ordered by a key walks that key's index, seeking within
// it when the filter fixes the key's leading fields (a range), so a page costs the same at any place; other
// filter terms are tested on the rows met on the way. A view ordered by an order text lets SQLite choose
// indexes for the filter and for the order: its texts go in SQLite's own byte order, so that an index
// leading with the order's column serves a page as a key does, for as long as the texts met order the
// same that way (texts with characters from U+D000 on, and UPPER() of a field no key holds, go through
// collations ordering as the evaluator does). Without such an index the rows that pass the filter are
// sorted once, at the first read, into an ordering in memory that pages are then read from as along a
// key; it is sorted again when a file of the view changed (by this process or another station) or a
// variable the filter or the order reads has another value, and the ordering of the view closed last is
// kept for a view opened again in the same order. While the main table is in quick-scan mode
// ("QUICKSCAN=on") reads fetch larger batches.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "runtime/expr/Bindings.h"
#include "runtime/store/Record.h"
#include "runtime/view/ViewPosition.h"

namespace rt {

class Table;

// Why a view did not open: a filter or order text that does not parse or names something unknown (with
// the 1-based character position in that text), or a table that cannot be read (with the store's code).
struct ViewError {
  enum class Source { None, Filter, Order, Table };
  Source source = Source::None;
  int position = 0;
  int code = 0;  // the store's error code, for Source::Table
  QString message;
  // "filter: unknown name 'TUN:Medium' at 7", "order: unexpected end of text at 9", "table: ..."
  QString text() const;
};

class View {
 public:
  // The rows' main records land in `buffer` (a record of `main`'s layout).
  View(Table& main, Record& buffer);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- definition; takes effect at the next open
  // Outer-joins a table (closing the view): its record for a row is the first whose key `key` has, in its leading fields,
  // the values of the named fields of tables already in the view ("TUN:AlbumID"). When those fields
  // make up the whole of a unique key there is at most one such record; otherwise the view has a row for
  // each of them, ordered by that key.
  void join(Table& t, Record& buffer, int key, const QStringList& on);
  // Procedure variables and globals the filter and order may name (fields of the view's tables are
  // named by the view itself).
  void setNames(const NameScope* names);
  // Order by a key of the main table; -1 orders by the main table's physical order.
  void setKey(int key);
  // Order by an order text; a blank text returns to the key.
  void setOrder(const QString& text);
  // A blank filter passes every row.
  void setFilter(const QString& text);
  const QString& filter() const { return filter_; }

  // Compiles the filter and order against the view's names and positions the view at its start. False
  // with error() set when a text does not parse or names something unknown, or a table is not open.
  bool open();
  void close();
  bool isOpen() const { return open_; }
  const ViewError& error() const { return error_; }

  // --- positioning
  void setStart();
  void setEnd();
  void set();
  // False (error 35) for a position of another order or no position at all.
  bool setAt(const ViewPosition& p);

  // --- reading into the buffers; false at either end (error 33) or on a store error (its code). A row
  // whose main record's stored values do not fit their fields is left out and the reading goes on past
  // it; so is one whose place in the order comes from a joined record that does not fit. Another joined
  // record that does not fit is read as far as its fields fit. Table::noteDamaged tells of each.
  bool next();
  bool previous();
  // The position of the row now in the buffers (their values as they stand).
  ViewPosition position() const;
  // Reads the row at a position again into the buffers: the main record by its row (change detection
  // applies when the main table was watched), the joined records as they now are. False (error 35) when
  // the main record no longer exists.
  bool get(const ViewPosition& p);
  // Number of rows that pass the filter; -1 on error.
  qint64 records();
  // True while open in an order no index serves: the rows that pass the filter are sorted once, at the
  // first read, and again after a change, and pages are read from that ordering.
  bool sortsRows() const;
  // Rows fetched by one read (a list's page); 0 returns to the default: a few rows, growing while reading
  // on, and large batches while the main table is in quick-scan mode.
  void readAhead(int rows) { readAhead_ = rows; }

  struct Impl;

 private:
  bool read(bool up);
  bool fetch(bool up);

  std::unique_ptr<Impl> d_;
  QString filter_, order_;
  int key_ = 0;
  bool open_ = false;
  ViewError error_;
  int readAhead_ = 0;
};

}  // namespace rt
