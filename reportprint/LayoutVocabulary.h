#pragma once
// The field names a layout report understands: the names a design's controls carry ("TUN:ARTIST"),
// each with the catalogue field it prints. A report binds the union of a few sets.
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "runtime/store/Table.h"
#include "runtime/values/Value.h"

namespace rp {

struct LayoutName {
  QString name;      // upper case, "TUN:ARTIST"
  rt::Table* table;
  int field;         // of the table (a memo's index included)
};

enum class NameSet { Songs, Album, Category, Media, PlaylistEntry, Playlist };

class LayoutVocabulary {
 public:
  LayoutVocabulary(std::initializer_list<NameSet> sets);
  // The entry a design's field name matches (upper case, trailing blanks ignored); null when none.
  const LayoutName* find(const QString& fieldName) const;
  // The field's current value in the running thread's record buffer.
  static rt::Value value(const LayoutName& n);
  const std::vector<LayoutName>& names() const { return names_; }

 private:
  std::vector<LayoutName> names_;
};

}  // namespace rp
