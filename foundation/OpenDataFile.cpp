#include "foundation/OpenDataFile.h"

#include <QHash>

#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Prompts.h"

namespace tvp {
namespace {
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
  return counts[&t];
}

void UseTable(rt::Table& t) {
  int& n = FileUseCount(t);
  if (n == 0) OpenDataFile(t);
  ++n;
}

void ReleaseTable(rt::Table& t) {
  int& n = FileUseCount(t);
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

void OpenDataFile(rt::Table& t) {
  const int access = rt::SharedAccess;
  if (t.encrypted() && !t.hasOwner() && !t.isOpen()) ownerMissing(t);
  t.open(access);
  if (rt::errorCode() == rt::err::Locked) {
    t.send(QStringLiteral("Recover=10"));
    t.open(access);
  }
  const QString name = t.physicalName();
  switch (rt::errorCode()) {
    case 0:
    case rt::err::AlreadyOpen:
      return;
    case rt::err::NotFound:
      rt::ds_UpGradeFile(t);
      if (t.open(access) || opened()) return;
      CreateDataFile(t, access);
      return;
    case rt::err::KeysInvalid:
      RebuildKeys(t);
      t.open(access);
      break;
    case rt::err::LayoutDiffers:
      rt::ds_UpGradeFile(t);
      if (t.open(access) || opened()) return;
      StandardWarning(Warning::InvalidFile, name);
      return;
    default:
      break;
  }
  if (opened()) return;
  const int code = rt::errorCode();
  if (code == rt::err::InvalidFile || code == rt::err::InvalidKeyLength || code == rt::err::FileSystem) {
    rt::ds_UpGradeFile(t);
    if (t.open(access) || opened()) return;
  }
  diskError(name);
}

void CreateDataFile(rt::Table& t, int access) {
  if (!t.create()) StandardWarning(Warning::FileCreationError, t.physicalName());
  if (!t.open(access)) StandardWarning(Warning::CreatedFileOpenError, t.physicalName());
}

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
