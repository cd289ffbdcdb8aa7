/*
 * Opens tables and line files and deals with what can go wrong on the way: a lock, a missing file,
 * invalid keys or a differing layout. UseTable and ReleaseTable keep a count per table around
 * OpenDataFile, so only the first user opens and only the last one closes. The steps pass results
 * through the store's last error code, so the code has to be read before another store call
 * replaces it.
 */
#include "foundation/OpenDataFile.h"

#include <QHash>

#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Prompts.h"

namespace tvp {
namespace {
// A table that was open already counts as a success, although open itself then reports an error
// code.
bool opened() { return rt::errorCode() == 0 || rt::errorCode() == rt::err::AlreadyOpen; }

[[noreturn]] void diskError(const QString& name) {
  StandardWarning(Warning::FileAccessError, name);
  rt::halt(QStringLiteral("Disk Error"), HaltExitCode);
}

// Without its owner password an encrypted table can neither be read nor be created so that it can be
// read later; the warning says which setting holds it.
[[noreturn]] void ownerMissing(rt::Table& t) {
  rt::StoreError e;
  e.code = rt::err::InvalidFile;
  e.message = OwnerSettingMissing();
  e.file = t.physicalName();
  rt::setError(e);
  diskError(t.physicalName());
}

// The upgrade library's open converts a registered table whose layout differs and opens it again; when
// it cannot, the caller still sees the layout error.
bool openOnce(rt::Table& t, const OpenRules& rules) {
  if (t.open(rules.access)) return true;
  if (rules.conversion != Conversion::ByOpen || rt::errorCode() != rt::err::LayoutDiffers || !rt::ds_Registered(t))
    return false;
  // Kept before the upgrade, whose own errors would otherwise replace the layout error
  // OpenDataFile switches on.
  const rt::StoreError differs = rt::lastError();
  if (rt::ds_UpGradeFile(t)) return t.open(rules.access);
  rt::setError(differs);
  return false;
}

bool converted(rt::Table& t, const OpenRules& rules) {
  if (rules.conversion != Conversion::OnError) return false;
  // The upgrade's result is not looked at: whether the table opens afterwards decides.
  rt::ds_UpGradeFile(t);
  return t.open(rules.access) || opened();
}

void create(rt::Table& t, const OpenRules& rules) {
  const QString name = t.physicalName();
  if (!t.create()) StandardWarning(Warning::FileCreationError, name);
  openOnce(t, rules);
  if (!opened()) StandardWarning(Warning::CreatedFileOpenError, name);
}
}  // namespace

bool RebuildKeys(rt::Table& t) {
  const QString name = t.physicalName();
  StandardWarning(Warning::InvalidKey, name);
  if (!t.rebuildKeys()) StandardWarning(Warning::KeyRebuildError, name);
  return true;
}

int& FileUseCount(const rt::Table& t) {
  Q_ASSERT_X(&t != &Configuration, "FileUseCount", "Configuration has no use count");
  static QHash<const rt::Table*, int> counts;
  // A table asked for the first time gets an entry with count 0.
  return counts[&t];
}

void UseTable(rt::Table& t, const OpenRules& rules) {
  int& n = FileUseCount(t);
  // The count rises only after the open has returned, so a count above 0 means an open table.
  if (n == 0) OpenDataFile(t, rules);
  ++n;
}

void ReleaseTable(rt::Table& t) {
  int& n = FileUseCount(t);
  // A release without a matching use changes nothing, which keeps the count from going below 0.
  if (n <= 0) return;
  if (--n == 0) t.close();
}

TableUse::TableUse(std::initializer_list<rt::Table*> tables) {
  for (rt::Table* t : tables) {
    UseTable(*t);
    tables_.push_back(t);
  }
}

TableUse::~TableUse() {
  for (rt::Table* t : tables_) ReleaseTable(*t);
}

void OpenDataFile(rt::Table& t, const OpenRules& rules) {
  // The name has to be settled first, since the owner check, the open and the warnings below refer
  // to that file.
  if (rules.findFile) rules.findFile(t);
  if (t.encrypted() && !t.hasOwner() && !t.isOpen()) ownerMissing(t);
  openOnce(t, rules);
  if (rt::errorCode() == rt::err::Locked) {
    // A locked table gets one recovery request and one more try; the switch then judges the second
    // result.
    t.send(QStringLiteral("Recover=10"));
    openOnce(t, rules);
  }
  const QString name = t.physicalName();
  switch (rt::errorCode()) {
    case 0:
    case rt::err::AlreadyOpen:
      return;
    case rt::err::NotFound:
      // Conversion comes before creation, so a file found in an older form is not passed over for
      // an empty new one.
      if (converted(t, rules)) return;
      if (!rules.createMissing) StandardWarning(Warning::FileCreationError, name);
      create(t, rules);
      return;
    case rt::err::KeysInvalid:
      RebuildKeys(t);
      // The result of this open is judged after the switch, together with the remaining codes.
      openOnce(t, rules);
      break;
    case rt::err::LayoutDiffers:
      if (converted(t, rules)) return;
      StandardWarning(Warning::InvalidFile, name);
      return;
    default:
      break;
  }
  if (opened()) return;
  const int code = rt::errorCode();
  const bool unreadable =
      code == rt::err::InvalidFile || code == rt::err::InvalidKeyLength || code == rt::err::FileSystem;
  if (unreadable && converted(t, rules)) return;
  diskError(name);
}

// The other rules keep their defaults, and create opens through openOnce, so no conversion takes
// place here.
void CreateDataFile(rt::Table& t, int access) { create(t, OpenRules{access}); }

void OpenDataFile(rt::LineFile& f) {
  if (f.open() || opened()) return;
  if (rt::errorCode() == rt::err::NotFound) {
    CreateDataFile(f);
    return;
  }
  diskError(f.physicalName());
}

void CreateDataFile(rt::LineFile& f) {
  if (!f.create()) StandardWarning(Warning::FileCreationError, f.physicalName());
  if (!f.open()) StandardWarning(Warning::CreatedFileOpenError, f.physicalName());
}

}  // namespace tvp
