#pragma once
// The names the program's own definitions use (list keys and columns, form controls, report columns,
// query and export fields, range filters), registered under the definition they come from when the
// program registers its procedures, so that one test resolves every one of them against the declared
// tables without opening every window.
//
//   rt::NameUses::add("BrowseSongs", [] { return NamesOf(BrowseSongsDefinition()); });
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace rt {

struct NameUse {
  enum class Kind { Field, Key, Expression };
  Kind kind;
  QString text;  // "TUN:Artist", "TUN:SongsByArtist", "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID"
};
using NameUseList = std::vector<NameUse>;

class NameUses {
 public:
  using Source = std::function<NameUseList()>;
  // Registering a definition again replaces its source.
  static void add(const QString& definition, Source source);
  static const std::map<QString, Source>& all();
};

}  // namespace rt
