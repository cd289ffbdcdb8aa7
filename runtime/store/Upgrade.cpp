/*
 * Keeps one registry for the whole process, of driver names and table versions, and lets an
 * upgrade start only when the registered version equals the table's own.
 */
#include "runtime/store/Upgrade.h"

#include <QHash>
#include <QSet>

#include "runtime/store/Table.h"

namespace rt {
namespace {
struct Registry {
  QSet<QString> drivers;
  QHash<QString, int> ignored;
  // Keyed by the table's address: registering a table again replaces its version.
  QHash<const Table*, int> versions;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void ds_AddDriver(const QString& driver) { registry().drivers.insert(driver.toUpper()); }

void ds_IgnoreDriver(const QString& driver, int ignore) { registry().ignored.insert(driver.toUpper(), ignore); }

void ds_UsingFile(Table& table, const QString&, const QString&, int version) { registry().versions.insert(&table, version); }

bool ds_UpGradeFile(Table& table) {
  auto it = registry().versions.constFind(&table);
  // Registered with 2 but declaring 3, a table fails here and upgrade is not called.
  if (it == registry().versions.constEnd() || *it != table.version()) return fail(err::LayoutDiffers, table.physicalName());
  return table.upgrade();
}

bool ds_DriverAdded(const QString& driver) { return registry().drivers.contains(driver.toUpper()); }

bool ds_Registered(const Table& table) { return registry().versions.contains(&table); }

}  // namespace rt
