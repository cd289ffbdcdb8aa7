#pragma once
// A declared table and, while it is open, its file.
//
// The file is a SQLite database at the table's file name plus ".tps" (a name with an extension is taken
// as it stands), resolved against the data directory. A file holds one table (SQL table "records"), or
// several when the name is written "file\!table". Each row carries its row id (the record's position),
// a version that every write raises (change detection between stations), one column per field and memo,
// and for each text field in a key a folded shadow column ("_f_Artist") that the key indexes use, so
// keys compare without regard to case through plain indexes. The table "_tables" records each table's
// structure version and layout.
//
//   rt::Table songs("Tunavist", "TUN", "tvpdata", 8, TunavistRecord::layout());
//   songs.open();                         // 0x42: shared read/write
//   TunavistRecord r(songs);  r.ID = 7;
//   if (!songs.get(r, TunavistRecord::KeyID)) ... rt::errorCode() == 35
//   r.Title = "x";  songs.put(r);         // 89 when watched and changed by another station since
//
// Operations return true on success and leave rt::lastError() (Error.h) set on failure.
#include <QHash>
#include <QString>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/store/Connection.h"
#include "runtime/store/Error.h"
#include "runtime/store/Record.h"

namespace rt {

class Cursor;
class Sealer;
class StationPresence;

enum OpenAccess : int {
  ReadOnlyShared = 0x40,
  SharedAccess = 0x42,     // read/write, deny none
  ExclusiveAccess = 0x12,  // read/write, deny all (32 while another station has the file open; other
                           // stations get 32 until it closes)
};

// How a new record is numbered (Table::freeNumber).
struct Numbering {
  qint64 first = 1;  // what the first record takes, where no record holds a number
  // The highest number a record may take: what the field holds, or less where the number is also stored
  // in a narrower field of another table.
  qint64 last = std::numeric_limits<qint64>::max();
  // In a run of new records, the number given last: the one after it is asked for in place of r's own.
  std::optional<qint64> after;
};

class Table {
 public:
  enum Attribute : int { Encrypted = 1 };
  // The operations a test can make fail with a chosen error.
  enum class Op { Open, Create, Rebuild, Upgrade };

  Table(QString label, QString prefix, QString fileName, int version, const Layout& layout, int attributes = 0);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- declaration
  const QString& label() const { return label_; }
  const QString& prefix() const { return prefix_; }
  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& name);  // for tables named at run time; takes effect at the next open
  int version() const { return version_; }
  const Layout& layout() const { return layout_; }
  bool encrypted() const { return attributes_ & Encrypted; }
  // The owner password an encrypted table is stored under; set before it is created or opened.
  void setOwner(const QString& password);
  bool hasOwner() const { return !owner_.isEmpty(); }
  // "TUN:Artist", "TUN:SongsByArtist" (upper-case prefix as declared).
  QString fieldName(int field) const { return prefix_ + QLatin1Char(':') + layout_.fields()[size_t(field)].name; }
  QString keyName(int key) const { return prefix_ + QLatin1Char(':') + layout_.keys()[size_t(key)].name; }
  // A field or memo by full or bare name, a key by full or bare name, as the program's own code names
  // them: an unknown name (or another table's prefix) throws rt::UnknownName.
  int field(const QString& name) const;
  int key(const QString& name) const;
  // The same for names from outside (a file, the user): -1 when unknown.
  int findField(const QString& name) const;
  int findKey(const QString& name) const;
  // The file as the driver names it (absolute path with extension).
  QString physicalName() const;
  // Whether another station has the file open now (see StationPresence).
  bool othersHaveItOpen() const;
  // Whether this station can tell that no other has the file open now.
  bool aloneWithIt() const;
  // Signs this station holds on the file while it has it open, which every other station sees (see
  // StationPresence): false, and none where that cannot be told, where the file is not open or its file of the
  // stations cannot be.
  bool holdSign(qint64 sign);
  void dropSign(qint64 sign);
  std::optional<bool> signHeldByAnother(qint64 sign) const;
  // SQL names for readers: the table in its file, the column a key compares on for a field.
  QString sqlTable() const { return sqlTable_; }
  QString keyColumn(int field) const;
  // The index of a key, quoted, as named in the file (after INDEXED BY, in the table's schema).
  QString keyIndex(int key) const;

  // --- file
  bool isOpen() const { return conn_ != nullptr; }
  // Error 2 when the file (or the table in it) is missing, 52 when already open, 32 when another station
  // holds it exclusively (or, opening it exclusively, has it open at all), 36 when it is no data file, 47 when
  // its structure differs from the declaration, 46 when its key indexes do not match, 90 for other
  // file-system errors.
  bool open(int access = SharedAccess);
  // Creates the file (or adds the table to an existing file) empty; leaves it closed. True when it exists.
  bool create();
  void close();
  // Converts a file of an older structure version to the declared one by field name (new fields blank or
  // zero, removed fields dropped, text cut to its new width), keeping positions and versions.
  bool upgrade();
  // Drops and rebuilds every key index from the records; a key too damaged to be dropped is taken out
  // of the file's schema and the file compacted, which leaves its pages behind.
  bool rebuildKeys();
  // After a read of this table that met a damaged page (error 36, damaged): when the records still read
  // whole and the damage lies in the keys, hands the table to the key repair. True when the keys were
  // rebuilt and the read can be tried again; otherwise the error stays as it was.
  bool repairKeysAfterDamage();
  // What the program does with damaged keys found while reading: true when it rebuilt them.
  static void setKeyRepair(std::function<bool(Table&)> repair);
  // A record whose stored values do not fit its fields (put there by another program or by damage) is left
  // out by the readers that go on past it (cursors, views). They note it here; the program hears of each
  // such record once in the life of the process, with the table and the record's row.
  void noteDamaged(qint64 row) const;
  // How many of this table's records do not fit their fields: what a count of records holds beyond what the
  // readers can give. The file keeps the number (keepCount); where it does not yet, the number noted so far.
  qint64 damagedRecords();
  static void setDamageNotice(std::function<void(const Table&, qint64 row)> notice);
  // Driver commands: "Recover=n" (the next open waits up to n seconds for a lock and rolls back an
  // interrupted write), "QUICKSCAN=on|off" (cursors read ahead in large batches), "FULLBUILD=on|off"
  // (a key rebuild also rebuilds the file), "IGNORESTATUS=on|off" and "HELD" (accepted; nothing to do in
  // this store). Returns the setting's value afterwards; an unknown command returns an empty text.
  QString send(const QString& command);
  // Number of records; -1 on error. Counted once for as long as no station writes to the file.
  qint64 records();
  // Number of records the key holds (a key without empty entries leaves out the records blank in all its
  // parts); -1 on error. Counted once as records() is.
  qint64 records(int key);

  // --- records (the record must belong to a table of this layout)
  bool add(Record& r);                 // 40 names the first unique key it would duplicate
  bool put(Record& r);                 // 33 when the buffer holds no stored record; 89 (watched) when changed
  bool remove(Record& r);              // DELETE of the record the buffer was read from
  bool get(Record& r, int key);        // first record whose key equals the buffer's key values; 35 if none
  bool get(Record& r, const Position& p);  // 35 when the record no longer exists
  // A named text kept in the table's file beside its records, for a job whose state must be stored with
  // the records it writes: written in the running transaction when the table is in one. An empty value
  // takes the note away; a note never written reads empty.
  bool setNote(const QString& name, const QString& value);
  QString note(const QString& name);
  // Arms change detection for the next record read from this table.
  void watch() { watchNext_ = true; }
  // True when another record already holds r's values of a unique key.
  bool duplicate(const Record& r, int key);
  // The highest number the key holds in its part after the first `leading` parts, among the records whose
  // first `leading` parts equal those of `within` (the whole key when there are none). It is read from the
  // stored values of every record, those too damaged to be read included, so that a number given as the
  // highest + 1 is never one a record already holds; a value past what the field holds (or no number at all)
  // is none a new record could take, and is passed over. Empty when no record has a number there; false (the
  // error set) when the file could not be read. Not for a table stored under an owner password.
  //   std::optional<qint64> top;
  //   if (songs.highest(TunavistRecord::KeyAlbumID, top, &probe, 2)) track = top.value_or(0) + 1;
  bool highest(int key, std::optional<qint64>& value, const Record* within = nullptr, int leading = 0);
  // Numbers a new record under a key whose last part is a number, counted among the records that share the
  // key's other parts with r. r keeps the number asked for (its own) while that lies within the numbers a
  // record may take and no record holds it; else it takes one above the highest number there is (as
  // highest() reads it), or `first` when none is higher. When that would pass the last number, it takes the
  // lowest free number from the one asked for up, else from `first` up: found along the key, where a run of
  // taken numbers is read once, never by reading every record. False with the error set when the file could
  // not be read, and with err::NoFreeNumber when every number is taken: never a number the field cannot hold.
  //   song.ID = wanted;
  //   if (songs.freeNumber(song, TunavistRecord::KeyID) && songs.add(song)) ...
  //   categories.freeNumber(cat, CategoriesRecord::KeyCategoryID, {.first = 2, .last = INT32_MAX});
  bool freeNumber(Record& r, int key, const Numbering& numbering = {});
  // The most a number field holds.
  qint64 numberLimit(int field) const;

  // --- readers with their own SQL
  // Attaches this table's file to c under the schema name and returns the qualified SQL table.
  QString attachTo(Connection& c, const QString& schema) const;
  // "s"."_id", "s"."_version", "s"."Artist", ... : the columns Table::load reads, for a table aliased s.
  QString selectList(const QString& alias) const;
  int selectWidth() const { return int(layout_.fields().size()) + 2; }
  // Fills r from the columns of st starting at column `first` (a selectList); a NULL row id (an outer
  // join that found nothing) clears r. False (error 36, damaged, naming the row) when a stored value does
  // not fit its field; the fields that do fit are read, the others left blank or zero.
  bool load(Record& r, sqlite3_stmt* st, int first) const;

  // --- tests
  // The next `times` calls of op fail with the error (code 90 with driver code and text when given).
  void inject(Op op, const StoreError& e, int times = 1);
  void inject(Op op, int code, int times = 1) { inject(op, StoreError{code, errorText(code), {}, {}, {}, {}}, times); }
  void clearInjections() { injections_.clear(); }

  // Raised by every write through this process; cursors drop rows read ahead when it moved, unless the
  // one write since was to the record they read last and left its place in their key as it was.
  quint64 generation() const { return generation_; }
  // The file's data version as the table's own connection sees it: it moves whenever another connection
  // (another station, or a transaction of this process) has committed to the file. -1 when not open.
  qint64 dataVersion() const;
  // True when the generation moved by one, with a write back (or a delete) of the record at `row` that
  // kept its values of the key as `before` holds them.
  bool onlyWroteInPlace(quint64 since, const Record& before, int key) const;
  bool quickScan() const { return quickScan_; }

  // Reads through the table's own connection share one read transaction from holdReads() until
  // releaseReads() (or the table's close): a run of many short reads then takes the file's lock once rather
  // than once a statement. Nothing is held when the table is routed into a transaction or its connection
  // runs one; returns whether reads are held now. Another station's write waits while they are, so a hold
  // lasts no longer than a slice of work, and nothing is written through the table meanwhile.
  bool holdReads();
  void releaseReads();

 public:
  // Where this table's statements go now: its own connection, or the running transaction's.
  struct Route {
    Connection* conn;
    QString table;  // schema-qualified SQL table
  };

 private:
  QString bareName(const QString& name) const;
  friend class Cursor;
  friend class RowPass;
  friend class TransactionState;
  // SQL of every operation for one schema-qualified table, built once.
  struct Sql {
    QString insert, update, updateWatched, remove, removeWatched, byRow, count, keptCount, keptDamaged;
    // UPDATEs of some columns only, by the fields they write; made when first needed.
    mutable std::map<QByteArray, QString> partial;
    std::vector<QString> byKey, duplicate, countKey;
    std::vector<std::vector<QString>> scan;  // per key, per Scan
  };
  // Scans along a key: from its first or last entry, from key values (at or past them), and for a key whose
  // records may share a value, from a record among those that share its value (TiesFrom: at the record,
  // TiesAfter: past it). The key's index holds the row id after the key's fields, but SQLite seeks in it with a
  // row value only as far as the fields go, so a scan past a record is the rest of its key value by row,
  // then the records past that value.
  enum Scan {
    FirstUp, FirstDown, ValuesUp, ValuesDown, PastValuesUp, PastValuesDown,
    TiesFromUp, TiesFromDown, TiesAfterUp, TiesAfterDown, ScanKinds
  };
  Route route() const;
  const Sql& sql(const QString& table) const;
  Sql buildSql(const QString& table) const;
  const std::vector<int>& shadowFields() const { return shadow_; }
  bool injected(Op op);
  QString schemaSql(const QString& table) const;
  std::vector<QString> indexSql(const QString& table, const QString& schema) const;
  QString emptyTest(const KeyDef& k, const QString& prefix) const;
  // Makes the file whole beside its name, then gives it the name; `taken` when another station gave it first.
  bool createFile(const QString& path, bool& taken);
  // Adds the table to the file of c, in one transaction.
  bool createIn(Connection& c);
  bool checkStored(Connection& c);
  bool keyEdgesRead(Connection& c);
  // Gives the file the triggers keeping the number of records in its table list, and the number of those
  // that do not fit their fields, and counts them there; inside a write transaction on c.
  bool keepCount(Connection& c);
  // A trigger as the file is to hold it: its name and the statement that makes it.
  struct Trigger {
    QString name, sql;
  };
  std::vector<Trigger> countTriggers() const;
  std::vector<Trigger> damageTriggers() const;
  QString damagedSql(const QString& prefix) const;
  QString replacedSql(bool change) const;
  // Tries keepCount on the table's own connection, once an open, when it may write and no other station
  // holds the file: a file made before the count was kept gets it at its first count.
  void startKeepingCount();
  bool getByKey(Record& r, int key);
  // freeNumber's reads along a key whose last part is the number, among the records sharing r's other parts:
  // the highest number up to `last`; whether a record holds n (1) or none does (0), -1 failed; the lowest
  // free number from `from` up to `last`, empty when there is none.
  bool topNumber(int key, const Record* within, int leading, qint64 last, std::optional<qint64>& value);
  int numberTaken(const Record& r, int key, qint64 n);
  bool lowestFree(const Record& r, int key, qint64 from, qint64 last, std::optional<qint64>& value);
  bool getByRow(Record& r, const Position& p);
  bool keysDamaged();
  bool buildKeys();
  bool forgetDamagedKeys();
  bool failHere(int code) { return fail(code, physicalName()); }
  // records() of the whole table (key -1) or of a key.
  qint64 counted(int key);
  void bindRecord(const Record& r, sqlite3_stmt* st, int first) const;
  void bindKeyPart(const Record& r, int field, sqlite3_stmt* st, int p) const;
  bool loadValues(Record& r, sqlite3_stmt* st, int first) const;
  void touched() {
    ++generation_;
    lastWrite_ = Write::Other;
  }
  void wrote(const Record& r, bool removed, const QByteArray& changed);
  // The fields whose values differ from those last read of the record (a mark per field); empty when
  // they are not known for the version the buffer holds.
  QByteArray changedFields(const Record& r) const;
  // A record as read (or written): the base of its next write back.
  void readBack(const Record& r);
  // Writes the changed fields, or every field when none are given: 1 written, 0 no record of that row
  // (and version, when watched or writing the changes) is stored, -1 failed with the error set.
  int writeBack(Record& r, const Route& rt, const QByteArray& changed);
  // The UPDATE writing the changed fields (and their key columns) of a row at a version, and their values
  // bound to it; returns the parameter of the row id.
  const QString& partialUpdate(const Sql& q, const QString& table, const QByteArray& changed) const;
  int bindChanged(const Record& r, sqlite3_stmt* st, const QByteArray& changed) const;
  bool isShadow(int field) const;

  QString label_, prefix_, fileName_, sqlTable_, ownTable_;
  int version_;
  const Layout& layout_;
  int attributes_;
  QString owner_;
  std::unique_ptr<Connection> conn_;
  std::unique_ptr<Sealer> sealer_;
  std::unique_ptr<StationPresence> presence_;  // while open: this station has the file open
  bool watchNext_ = false;
  bool countToKeep_ = false;  // opened for writing, the count not yet tried to be kept (once an open)
  bool countKept_ = false;   // the file keeps the number of records (keepCount)
  bool damageKept_ = false;  // and of the records that do not fit their fields
  bool quickScan_ = false;
  bool readsHeld_ = false;
  bool fullBuild_ = false;
  bool ignoreStatus_ = false;
  int recoverSeconds_ = 0;
  quint64 generation_ = 0;
  enum class Write { Other, Put, Remove } lastWrite_ = Write::Other;
  std::unique_ptr<Record> written_;  // the values of the last record written back or deleted
  std::unique_ptr<Record> read_;     // the record last read or written, as stored at its version
  struct Injection {
    Op op;
    StoreError error;
    int times;
  };
  std::vector<Injection> injections_;
  // Counts made on the table's own connection, valid while neither this process (generation) nor another
  // connection (the file's data version as this connection sees it) has written since; -1 not counted.
  struct Counts {
    quint64 generation = 0;
    qint64 dataVersion = -1;
    std::vector<qint64> byKey;  // [0] the whole table, [k + 1] key k
  } counts_;
  mutable QHash<QString, std::shared_ptr<Sql>> sql_;
  std::vector<int> shadow_;  // fields with a key column of their own
};

// Removes a data file (its path, as physicalName() gives it) with its journal, and with its file of the stations
// where no station has it open any more. False when the file is still there.
bool removeDataFile(const QString& path);

}  // namespace rt
