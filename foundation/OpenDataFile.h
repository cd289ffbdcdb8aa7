#pragma once
// Opening tables: the use-count rule, OpenDataFile with its recovery, upgrade, creation and key-rebuild
// paths, and CreateDataFile. A table that cannot be opened or created ends the program through the
// standard warnings.
//
//   tvp::UseTable(tvp::Album);       // count 0 -> 1 opens it (OpenDataFile)
//   ...
//   tvp::ReleaseTable(tvp::Album);   // count 1 -> 0 closes it
//
// FileUseCount is process-wide: every logical thread shares the open tables. Configuration has no count;
// the frame opens it once with OpenDataFile.
//
// The designer library and the report printing program open their tables through the same sequence with
// rules of their own (OpenRules): whether and when an older file is converted, whether a missing file may
// be created, and where the file's name is looked for.
#include "runtime/store/LineFile.h"
#include "runtime/store/Table.h"

namespace tvp {

// When a file of an older structure is converted to its declaration.
enum class Conversion {
  Never,    // an outdated or unreadable file is reported, never converted
  ByOpen,   // every open is the upgrade library's, which converts a registered table whose layout differs
  OnError,  // a missing file (found in an older form), one whose layout differs and one the store cannot
            // read (invalid data file, key length, file-system error) are converted and opened again
};

struct OpenRules {
  int access = rt::SharedAccess;
  Conversion conversion = Conversion::OnError;
  // False: a missing file is not created; warning 4 ends the program.
  bool createMissing = true;
  // Points the table at its file before the first open (a name that differs only in letter case).
  void (*findFile)(rt::Table&) = nullptr;
};

// The number of procedures that have the table open (one count per table but Configuration).
int& FileUseCount(const rt::Table& t);

// Opens the table when its count is 0, then raises the count.
void UseTable(rt::Table& t, const OpenRules& rules = {});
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

// Opens a table, by default for shared reading and writing (access 42h), creating it when missing; returns
// only when it is open (otherwise the program ends). Afterwards rt::errorCode() is 0, or 52 when the table
// was open already.
void OpenDataFile(rt::Table& t, const OpenRules& rules = {});
// Asks whether to rebuild the table's invalid keys (No ends the program) and rebuilds them (a failure ends
// it); true once they are rebuilt. Also what the store does with damaged keys a read meets.
bool RebuildKeys(rt::Table& t);
// Creates a missing table and opens it with the given access; returns only on success.
void CreateDataFile(rt::Table& t, int access);

// The same for a line file (the event log): created when missing.
void OpenDataFile(rt::LineFile& f);
void CreateDataFile(rt::LineFile& f);

}  // namespace tvp
