/*
 * Keeps one file manager and one relation manager per table and opens or closes related tables as
 * a group. relationsOf() describes the links as a graph with cycles, and RelationManager::walk()
 * follows it, calling FileManager for each table it reaches. The use counts live outside the
 * managers, in tvp::FileUseCount(). DictionaryStart() must run before Files(), Relations() or a
 * walk, since these use the dictionary without testing for it.
 */
#include "reportprint/TableDictionary.h"

#include <map>
#include <memory>

#include "foundation/CatalogueNames.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/ReportOpenDataFile.h"

namespace rp {
namespace {

// Relation managers hold references to file managers. The pointers keep those objects in place,
// and as relations is declared after files it is destroyed first.
struct Dictionary {
  std::map<const rt::Table*, std::unique_ptr<FileManager>> files;
  std::map<const rt::Table*, std::unique_ptr<RelationManager>> relations;
  unsigned pass = 0;
};

std::unique_ptr<Dictionary>& dictionary() {
  static std::unique_ptr<Dictionary> d;
  return d;
}

Relation linked(rt::Table& related, const char* key, const char* field, const char* relatedField, rt::Table& self) {
  return Relation{&related, false, related.key(QString::fromLatin1(key)), self.field(QString::fromLatin1(field)),
                  related.field(QString::fromLatin1(relatedField))};
}
// The side without a key: its key and field numbers stay -1 and must not be used.
Relation bare(rt::Table& related) { return Relation{&related, true}; }

// Each table's relations in the order its relation manager walks them.
std::vector<Relation> relationsOf(rt::Table& t) {
  using namespace tvp;
  if (&t == &R_Design) return {bare(R_Types)};
  if (&t == &R_Types)
    return {linked(R_StdDes, "TypeNumberKey", "TypeNumber", "TypeNr", t),
            linked(R_Design, "TypeKey", "TypeNumber", "TypeNumber", t)};
  if (&t == &R_StdDes) return {bare(R_Types)};
  if (&t == &Media) return {linked(Tunavist, "SongsByMedia", "Media", "Media", t), bare(Album)};
  if (&t == &PlaylistDetails) return {bare(Tunavist), bare(PlaylistMaster)};
  if (&t == &PlaylistMaster) return {linked(PlaylistDetails, "KeyPlaylistID", "PlaylistID", "PlaylistID", t)};
  if (&t == &Album)
    return {bare(Categories), linked(Media, "KeyMedia", "Media", "Media", t),
            linked(Tunavist, "KeyAlbumID", "AlbumID", "AlbumID", t)};
  if (&t == &Categories)
    return {linked(Album, "KeyCategory", "CategoryID", "CategoryID", t),
            linked(Tunavist, "SongsByCategory", "CategoryID", "CategoryID", t)};
  if (&t == &Tunavist)
    return {bare(Media), linked(PlaylistDetails, "KeyID", "ID", "ID", t), bare(Categories), bare(Album)};
  return {};
}

}  // namespace

int FileManager::useCount() const { return tvp::FileUseCount(table_); }

bool FileManager::open() {
  const int fields = int(table_.layout().fields().size());
  // Done on every open, even of a table in use. The function bound to a name reads the table's
  // buffer when the name is evaluated, not now.
  for (int i = 0; i < fields; ++i)
    tvp::CatalogueNames().bind(table_.fieldName(i), [t = &table_, i] { return BufferOf(*t).get(i); });
  int& count = tvp::FileUseCount(table_);
  if (count == 0) {
    ReportOpenDataFile(table_, CreateMissing, KeepExisting, AccessBySharing, Shared);
    // A table that was open already counts as success; on any other error the use count is not
    // raised.
    if (rt::errorCode() != 0 && rt::errorCode() != rt::err::AlreadyOpen) return false;
  }
  ++count;
  return true;
}

void FileManager::close() {
  int& count = tvp::FileUseCount(table_);
  // Also means that a table opened by ready() alone, with no use counted, is not closed here.
  if (count <= 0) return;
  if (--count == 0) table_.close();
}

bool FileManager::ready() {
  if (table_.isOpen()) return true;
  ReportOpenDataFile(table_, CreateMissing, KeepExisting, AccessBySharing, Shared);
  return table_.isOpen();
}

bool RelationManager::walk(bool opening, bool fromRelation) {
  unsigned& pass = dictionary()->pass;
  // Each walk started from outside gets a new pass number, and a manager already marked with it
  // returns at once, which ends the cycles and counts each table once. Opening R_Design goes on to
  // R_Types and then R_StdDes; the links back to R_Types and R_Design find the mark and stop.
  if (!fromRelation) ++pass;
  else if (visitedPass_ == pass) return true;
  visitedPass_ = pass;
  if (opening) {
    if (!file_.open()) return false;
  } else {
    file_.close();
  }
  for (const Relation& r : relations_)
    if (!Relations(*r.related).walk(opening, true) && opening) return false;
  return true;
}

void DictionaryStart() {
  auto d = std::make_unique<Dictionary>();
  using namespace tvp;
  for (rt::Table* t : {&Tunavist, &Categories, &Album, &PlaylistMaster, &PlaylistDetails, &Media, &R_StdDes,
                       &R_Types, &R_Design}) {
    auto file = std::make_unique<FileManager>(*t);
    d->relations[t] = std::make_unique<RelationManager>(*file, relationsOf(*t));
    // Moving the pointer does not move the manager, so the reference taken in the line before
    // stays valid.
    d->files[t] = std::move(file);
  }
  dictionary() = std::move(d);
}

void DictionaryEnd() { dictionary().reset(); }

bool DictionaryStarted() { return dictionary() != nullptr; }

FileManager& Files(const rt::Table& t) { return *dictionary()->files.at(&t); }
RelationManager& Relations(const rt::Table& t) { return *dictionary()->relations.at(&t); }

bool LinkingFields(const rt::Table& from, const rt::Table& to, int* fromField, int* toField) {
  for (const Relation& r : Relations(from).relations()) {
    // Direction matters: R_Types to R_Design is linked and succeeds, but R_Design to R_Types is
    // bare, so the result is false and the outputs stay untouched.
    if (r.related != &to || r.bare) continue;
    *fromField = r.field;
    *toField = r.relatedField;
    return true;
  }
  return false;
}

}  // namespace rp
