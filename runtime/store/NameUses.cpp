/*
 * Keeps one process-wide map of sources, built on first use, so registration also works during
 * static initialization.
 */
#include "runtime/store/NameUses.h"

namespace rt {
namespace {
std::map<QString, NameUses::Source>& sources() {
  static std::map<QString, NameUses::Source> all;
  return all;
}
}  // namespace

void NameUses::add(const QString& definition, Source source) { sources()[definition] = std::move(source); }

const std::map<QString, NameUses::Source>& NameUses::all() { return sources(); }

}  // namespace rt
