#pragma once
// The file-upgrade library's calls, as thin calls into the store: a table registered with its structure
// version is converted by Table::upgrade when ds_UpGradeFile is asked for it.
#include <QString>

namespace rt {

class Table;

// Registers a file driver by name ("Tps"); the store has one driver, so this only records the name.
void ds_AddDriver(const QString& driver);
// Marks files of a driver (or "AllFiles") as not to be checked by the library itself; recorded only.
void ds_IgnoreDriver(const QString& driver, int ignore);
// Registers a table with its prefix, label and the structure version its declaration has.
void ds_UsingFile(Table& table, const QString& prefix, const QString& label, int version);
// Converts a registered table's file to its declared structure; false (error 47) for a table never
// registered or registered with another version than it declares, else Table::upgrade's result.
bool ds_UpGradeFile(Table& table);

bool ds_DriverAdded(const QString& driver);
bool ds_Registered(const Table& table);

}  // namespace rt
