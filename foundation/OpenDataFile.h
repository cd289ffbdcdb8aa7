#pragma once
// Opening the catalogue's tables: the use-count rule, OpenDataFile with its recovery, upgrade, creation
// and key-rebuild paths, and CreateDataFile. A table that cannot be opened or created ends the program
// through the standard warnings.
//
//   tvp::UseTable(tvp::Album);       // count 0 -> 1 opens it (OpenDataFile)
//   ...
//   tvp::ReleaseTable(tvp::Album);   // count 1 -> 0 closes it
//
// FileUseCount is process-wide: every logical thread shares the open tables. Configuration has no count;
// the frame opens it once with OpenDataFile.
#include "runtime/store/LineFile.h"
#include "runtime/store/Table.h"

namespace tvp {

// The number of procedures that have the table open (one count per catalogue table but Configuration).
int& FileUseCount(const rt::Table& t);

// Opens the table when its count is 0, then raises the count.
void UseTable(rt::Table& t);
// Lowers the count and closes the table when it reaches 0.
void ReleaseTable(rt::Table& t);

// Uses tables for the life of the object, releasing them in the order given.
class TableUse {
 public:
  TableUse(std::initializer_list<rt::Table*> tables);
  ~TableUse();
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;

 private:
  std::vector<rt::Table*> tables_;
};

// Opens a table for shared reading and writing (access 42h), creating it when missing; returns only when
// it is open (otherwise the program ends).
void OpenDataFile(rt::Table& t);
// Asks whether to rebuild the table's invalid keys (No ends the program) and rebuilds them (a failure ends
// it); true once they are rebuilt. Also what the store does with damaged keys a read meets.
bool RebuildKeys(rt::Table& t);
// Creates a missing table and opens it with the given access; returns only on success.
void CreateDataFile(rt::Table& t, int access);

// The same for a line file (the event log): created when missing.
void OpenDataFile(rt::LineFile& f);
void CreateDataFile(rt::LineFile& f);

}  // namespace tvp
