#include "reportprint/ReportOpenDataFile.h"

#include "foundation/StandardWarning.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Prompts.h"

namespace rp {
namespace {

bool isOpen() { return rt::errorCode() == 0 || rt::errorCode() == rt::err::AlreadyOpen; }

// The upgrade library's open: a registered table of an older structure is converted and opened again.
void fileOpen(rt::Table& t, int mode) {
  if (t.open(mode) || rt::errorCode() != rt::err::LayoutDiffers || !rt::ds_Registered(t)) return;
  const rt::StoreError differs = rt::lastError();
  if (rt::ds_UpGradeFile(t))
    t.open(mode);
  else
    rt::setError(differs);
}

void createDataFile(rt::Table& t, int mode) {
  if (!t.create()) tvp::StandardWarning(tvp::Warning::FileCreationError, t.physicalName());
  fileOpen(t, mode);
  if (!isOpen()) tvp::StandardWarning(tvp::Warning::CreatedFileOpenError, t.physicalName());
}

}  // namespace

void ReportOpenDataFile(rt::Table& t, int createFlag, int createAlways, int accessMode, int sharedAccess) {
  const int mode = sharedAccess != 0 ? rt::SharedAccess : accessMode;
  const QString name = t.physicalName();
  fileOpen(t, mode);
  if (rt::errorCode() == rt::err::Locked) {
    t.send(QStringLiteral("Recover=10"));
    fileOpen(t, mode);
  }
  switch (rt::errorCode()) {
    case 0:
    case rt::err::AlreadyOpen:
      return;
    case rt::err::NotFound:
      if (createAlways == 0 && createFlag != 1) tvp::StandardWarning(tvp::Warning::FileCreationError, name);
      createDataFile(t, mode);
      return;
    case rt::err::KeysInvalid:
      tvp::StandardWarning(tvp::Warning::InvalidKey, name);
      if (!t.rebuildKeys()) tvp::StandardWarning(tvp::Warning::KeyRebuildError, name);
      fileOpen(t, mode);
      break;
    case rt::err::LayoutDiffers:
      tvp::StandardWarning(tvp::Warning::InvalidFile, name);
      return;
    default:
      break;
  }
  if (isOpen()) return;
  tvp::StandardWarning(tvp::Warning::FileAccessError, name);
  rt::halt(QStringLiteral("Disk Error"), tvp::HaltExitCode);
}

}  // namespace rp
