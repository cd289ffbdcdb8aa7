#pragma once
// The SQL side of a view: its tables on a read connection shared with the other views of those tables
// (QueryPool), its filter split into what SQLite evaluates and what is tested here, its order as a list
// of components (the order's terms, then the main row, then for each one-to-many join its key and row),
// and the keyset statements that read a batch of rows before or after an anchor. An order that SQLite
// could only give by sorting every row for each batch is sorted once into a SortedOrder and read from it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include "runtime/expr/Expression.h"
#include "runtime/expr/OrderExpression.h"
#include "runtime/expr/SqlTranslation.h"
#include "runtime/store/Record.h"
#include "runtime/view/RecordNames.h"
#include "runtime/view/SortedOrder.h"
#include "runtime/view/View.h"

namespace rt {

class Connection;
class Query;

class ViewQuery {
 public:
  using Row = std::vector<std::unique_ptr<Record>>;

  // Where a read starts: the start or end, order values (at or after / at or before), or a row's
  // component values (at that row, or strictly past it).
  struct Anchor {
    enum Kind { Start, End, Values, AtRow, AfterRow };
    Kind kind = Start;
    std::vector<Value> values;
  };

  ViewQuery();
  ~ViewQuery();

  void addTable(Table& t, Record& buffer, int key, const QStringList& on);
  void setOuter(const NameScope* names) { names_.setOuter(names); }
  int tableCount() const { return int(tables_.size()); }
  Table& table(int i) const { return *tables_[size_t(i)].table; }
  Record& buffer(int i) const { return *tables_[size_t(i)].buffer; }

  // Connects, compiles and translates; false with the error set.
  bool build(int key, const QString& order, const QString& filter, ViewError& error);
  void release();

  // The read connection; while the view is open.
  Connection& connection() const;
  quint32 tag() const { return tag_; }
  int components() const { return int(comps_.size()); }
  bool filtersInProcess() const { return !residual_.empty(); }
  bool sortsRows() const { return sorted_ != nullptr; }

  // The order's values of the records in the buffers.
  std::vector<Value> orderValues();
  // Every component's value, of the records in the buffers or of a row.
  std::vector<Value> componentValues();
  std::vector<Value> componentValues(const Row& row);
  // The main record's row and each one-to-many joined record's row, from the buffers.
  std::vector<qint64> rowsOfBuffers() const;

  // Reads up to `limit` rows from the anchor in the view's order (backward when !up), handing each
  // statement row to onRow until it returns false. False on a store error (the error is set).
  bool run(const Anchor& from, bool up, int limit, const std::function<bool(sqlite3_stmt*)>& onRow);
  // False (error 36, damaged) when a stored value of the main record, or of a joined record the row's place
  // in the order comes from, does not fit its field: the row is left out. A joined record that does not
  // fit otherwise is read as far as its fields fit. Either way the damaged record is noted.
  bool load(Row& row, sqlite3_stmt* st) const;
  // Loads only the fields read by the terms of the filter tested here (a record one of them does not fit
  // is loaded as load() does).
  bool loadTested(Row& row, sqlite3_stmt* st) const;
  bool passes(const Row& row);
  qint64 count();
  // Reads the row made of these records into the buffers.
  bool get(const std::vector<qint64>& rows);

 private:
  struct Source {
    Table* table;
    Record* buffer;
    int key;
    QStringList on;
    std::vector<RecordNames::Field> onFields;
    bool unique = true;
    QString alias, sqlName;
    int firstColumn = 0;
  };
  // How a statement orders texts: by the evaluator's collations, or in SQLite's own byte order, which
  // lets an index serve the order and agrees with the collations while no text of the order has
  // characters at or above U+D800 (see SqlOrderTerm).
  enum Mode { Collated, Binary, Modes };
  struct Component {
    // KeyPart: a later field of the key that leads with the order's one term (see orderAlongKey).
    enum Kind { Term, KeyPart, MainRow, JoinKey, JoinRow };
    Kind kind = Term;
    QString sql;
    std::vector<Reader> params;
    bool descending = false;
    int slot = 0, field = 0;
    QString binary;       // sql in Binary mode
    bool text = false;    // a text term, whose values decide whether Binary mode holds
    QString collation;    // of a text term
    const QString& in(Mode m) const { return m == Binary ? binary : sql; }
  };
  struct Param {
    enum Kind { Read, AnchorValue, Limit };
    Kind kind = Read;
    Reader read;
    int index = 0;
  };
  struct Sql {
    QString text;
    std::vector<Param> params;
    template <class T>
    Sql& operator<<(const T& s) {
      text += s;
      return *this;
    }
    void add(const QString& sql, const std::vector<Reader>& reads);
    void add(const Sql& other);
    void anchorValue(int i);
    void limit();
  };
  struct Conjunct {
    Sql plain, unindexed;
    std::vector<bool> tables;  // which tables it reads
    bool fixesKey = false;
  };
  // Where a statement starts. A key's index holds the main row after the key's fields, but SQLite seeks in it
  // with a row value only as far as the fields go; so the rows from or past a row that share its place in
  // a key are read by their key values and rows (TiesFromRow, TiesPastRow), and the rows after them past
  // those values (PastValues).
  enum Shape { FromEnd, FromValues, FromRow, PastRow, TiesFromRow, TiesPastRow, PastValues, Shapes };

  bool connect(ViewError& error);
  SqlContext sqlContext(bool unindexed, std::vector<bool>* used) const;
  bool translateFilter(const QString& filter, ViewError& error);
  bool translateOrder(int key, const QString& order, ViewError& error);
  void findFixedFields();
  void buildStatements();
  // An order of one field that a key of the main table leads with goes on in that key's order: the key's
  // later fields in the term's direction, then the row, so that its index serves the order. A key
  // without empty entries serves only while it holds every record (heldBy_): it is read with its
  // condition, checked again whenever the main file changed, and let go (the rows sorted instead) once a
  // record blank in all its fields is stored.
  void orderAlongKey();
  bool keyHoldsEveryRecord();
  void letKeyGo();
  // True when SQLite, reading a batch in the order, has to sort every row that passes the filter.
  bool sortsEveryRow();
  // Sets up sorted_ for an order no index serves.
  void sortRows();
  std::vector<SortedOrder::Column> sortedColumns() const;
  // Sorts the rows into sorted_ unless it holds them as they now are.
  bool refreshSorted();
  // The batch's rows chosen and ordered by their components alone: what sortsEveryRow asks about; unordered
  // and unlimited, what fills the sorted ordering.
  Sql chosenRows(Mode mode, Shape shape, bool up, bool limited, bool ordered = true) const;
  // Reads from the sorted ordering, each row by its main row and its joins' rows.
  bool runSorted(Shape shape, const std::vector<Value>& anchor, bool up, int limit,
                 const std::function<bool(sqlite3_stmt*)>& onRow);
  // " AND " the main row and each one-to-many join's row equal to the columns of the row source k.
  void linkRows(Sql& q) const;
  // SQL of a field of the view (never NULL), and of its folded key column when it has one. Unindexed
  // main-table columns are written so that SQLite serves no filter term with an index.
  QString fieldSql(int slot, int field, bool unindexed) const;
  QString foldedSql(int slot, int field, bool unindexed) const;
  // True when a key of the table in that slot holds the record (the store leaves out empty keys marked so).
  QString notEmpty(int slot, int key) const;
  // The tables after FROM: the main table and the joined ones marked.
  QString fromClause(const std::vector<bool>& joins, bool keyIndex = false) const;
  // The tables a read needs: those the filter reads, the one-to-many joins, those the order reads with
  // `ordered`, and those their joins are made through; never `except`.
  std::vector<bool> neededTables(bool ordered, size_t except = 0) const;
  // The value of the main record a joined table's key part p is joined on.
  QString joinValue(const Source& s, size_t p) const;
  // A sorted order of one term read from one to-one joined table is filled with the value the table is
  // joined on, and the term looked up once for each value met (lookup_): the join is not made per row.
  void lookUpJoinedTerm();
  // What a sorted ordering is filled from (the fill and the look-up): an ordering kept from another view is
  // used again only when this is the same.
  QString filledFrom() const;
  void orderBy(Sql& q, Mode mode, bool up) const;
  void keyset(Sql& q, Mode mode, Shape shape, bool up) const;
  void lexicographic(Sql& q, Mode mode, int n, bool strict, bool up) const;
  const Sql& statement(Mode mode, Shape shape, bool up);
  bool runOnce(const Anchor& from, bool up, int limit, const std::function<bool(sqlite3_stmt*)>& onRow);
  bool runIn(Mode mode, Shape shape, const std::vector<Value>& anchor, bool up, int limit,
             const std::function<bool(sqlite3_stmt*)>& onRow);
  // True when no text term of the statement's row has characters from U+D000 on.
  bool rowBelowSurrogates(sqlite3_stmt* st) const;
  bool loadRecord(size_t i, Record& r, sqlite3_stmt* st) const;
  // True when a read from or past a row goes by the rows that share its key values first (see Shape).
  bool readsTies(Shape shape) const;
  bool runTies(Shape shape, const std::vector<Value>& anchor, bool up, int limit,
               const std::function<bool(sqlite3_stmt*)>& onRow);
  bool runBinary(Shape shape, const Anchor& from, bool up, int limit, const std::function<bool(sqlite3_stmt*)>& onRow);
  void bind(sqlite3_stmt* st, const std::vector<Param>& params, const std::vector<Value>* values, int limit) const;
  void pointAt(const Row& row);
  void pointAtBuffers();

  std::vector<Source> tables_;
  RecordNames names_;
  std::shared_ptr<Query> query_;
  std::vector<Conjunct> conjuncts_;
  std::vector<Expression> residual_;
  std::vector<RecordNames::Field> tested_;  // the fields residual_ reads
  std::optional<OrderExpression> order_;
  std::vector<Component> comps_;
  int orderTerms_ = 0;
  bool byKey_ = true;
  bool binary_ = false;  // an order text whose every term has a Binary form
  int key_ = -1;
  std::vector<Reader> fixed_;  // the values the filter fixes the key's leading fields to
  QString select_, from_;
  QString fromKey_;            // from_ with the main table read through its key's index
  QString chosen_;             // the tables the filter and the order text read
  std::vector<bool> ordered_;  // which tables the order text reads
  int width_ = 0;  // columns of the records in a row; Binary statements add the components' values after them
  Sql base_, count_, byRow_, fill_, lookup_;
  Sql shapes_[Modes][Shapes][2];
  bool built_[Modes][Shapes][2] = {};
  quint32 tag_ = 0;
  int heldBy_ = -1;            // the key without empty entries that serves the order (orderAlongKey)
  qint64 heldAtVersion_ = -1;  // the main file's data version when it was last found to hold every record
  std::unique_ptr<SortedOrder> sorted_;  // after query_: it reads that connection's data versions
};

}  // namespace rt
