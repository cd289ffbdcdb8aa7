/*
 * Keeps readers under case-folded names in a stack of tables, searched from newest to oldest
 * before the outer scope is asked.
 */
#include "runtime/expr/Bindings.h"

#include "runtime/values/Text.h"

namespace rt {

Bindings::Bindings(const NameScope* outer) : outer_(outer), scopes_(1) {}

void Bindings::bind(const QString& name, Reader read) { scopes_.back().insert(fold(name), std::move(read)); }

void Bindings::pushScope() { scopes_.emplace_back(); }

void Bindings::popScope() {
  // A surplus pop is ignored, since bind needs a last table to write to.
  if (scopes_.size() > 1) scopes_.pop_back();
}

Reader Bindings::lookup(const QString& name) const {
  const QString key = fold(name);
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    const auto found = it->constFind(key);
    if (found != it->constEnd()) return found.value();
  }
  return outer_ ? outer_->lookup(name) : Reader();
}

}  // namespace rt
