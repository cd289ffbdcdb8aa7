#pragma once
// The table dictionary: a file manager and a relation manager for each of the nine tables the program
// reads. Opening a table through its relation manager opens the tables related to it as well, so one
// open gives a report all six catalogue tables, or all three designer tables, each with its use count
// raised by one; closing through the same manager lowers them again and closes a table whose count
// returns to zero.
//
//   rp::DictionaryStart();
//   rp::Relations(tvp::Album).open();     // Album, Categories, Tunavist, Media, PlaylistDetails, PlaylistMaster
//   ...
//   rp::Relations(tvp::Album).close();
//   rp::DictionaryEnd();
#include <QString>
#include <vector>

#include "runtime/store/Table.h"

namespace rp {

// Names, opens and closes one table and keeps its use count for the whole process.
class FileManager {
 public:
  explicit FileManager(rt::Table& t) : table_(t) {}
  rt::Table& table() const { return table_; }
  int useCount() const;
  // Binds the table's fields and memos for expressions, opens it when its count is 0 (creating it when
  // missing) and raises the count; false when it could not be opened.
  bool open();
  // Lowers the count and closes the table when it reaches 0; a count already 0 stays.
  void close();
  // Makes sure the table is open without counting a use.
  bool ready();

 private:
  rt::Table& table_;
};

// One relation of a table: the related table and, unless this is the bare side, the related table's
// key and the linking fields.
struct Relation {
  rt::Table* related;
  bool bare;
  int relatedKey = -1;
  int field = -1;         // of this table
  int relatedField = -1;  // of the related table
};

class RelationManager {
 public:
  RelationManager(FileManager& file, std::vector<Relation> relations)
      : file_(file), relations_(std::move(relations)) {}
  FileManager& file() const { return file_; }
  const std::vector<Relation>& relations() const { return relations_; }
  // Opens the table and its whole related group; false at the first table that could not be opened (the
  // ones opened before it stay open).
  bool open() { return walk(true, false); }
  void close() { walk(false, false); }

 private:
  bool walk(bool opening, bool fromRelation);
  FileManager& file_;
  std::vector<Relation> relations_;
  unsigned visitedPass_ = 0;
};

void DictionaryStart();
void DictionaryEnd();
bool DictionaryStarted();

// The managers of one of the nine tables (the dictionary must be started).
FileManager& Files(const rt::Table& t);
RelationManager& Relations(const rt::Table& t);

// The linking fields between a table and a related one, from the relation lists: the field of `from`
// and the field of `to`; false when the two are not related through a key of `to`.
bool LinkingFields(const rt::Table& from, const rt::Table& to, int* fromField, int* toField);

}  // namespace rp
