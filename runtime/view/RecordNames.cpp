/*
 * Turns a prefixed name into a slot and field number once, leaving the record itself to be fetched
 * at each read.
 */
#include "runtime/view/RecordNames.h"

#include "runtime/store/Table.h"

namespace rt {

int RecordNames::add(Record& r) {
  slots_.push_back(&r);
  return int(slots_.size()) - 1;
}

RecordNames::Field RecordNames::find(const QString& name) const {
  const QString n = name.trimmed();
  const int colon = n.indexOf(QLatin1Char(':'));
  // No colon gives -1 and an empty prefix 0; neither can name a record's field.
  if (colon <= 0) return {};
  const QString prefix = n.left(colon), rest = n.mid(colon + 1);
  for (size_t s = 0; s < slots_.size(); ++s) {
    const Table& t = slots_[s]->table();
    if (t.prefix().compare(prefix, Qt::CaseInsensitive) != 0) continue;
    const int f = t.layout().find(rest);
    // Otherwise a later slot with the same prefix may still have the field.
    if (f >= 0) return {int(s), f};
  }
  return {};
}

Reader RecordNames::lookup(const QString& name) const {
  const Field f = find(name);
  if (f.valid()) {
    // The reader keeps the vector's address, not a record's, so it follows point() and must not
    // outlive this object.
    const std::vector<Record*>* records = &slots_;
    return [records, f] { return (*records)[size_t(f.slot)]->get(f.field); };
  }
  return outer_ ? outer_->lookup(name) : Reader();
}

}  // namespace rt
