/*
 * Gives the runtime the build's stamp and registers the procedures by name, both before
 * ProgramStart runs the program; the exit code is 0 once that returns.
 */
#include <QDate>
#include <QTime>

#include "apps/tvpi/Procedures.h"
#include "foundation/ProgramStart.h"
#include "runtime/devices/ProgramHeap.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

// The build's own stamp: the day and time this file was compiled.
rt::CompileInfo buildStamp() {
  // The compiler pads a one-digit day with a second space; simplified() reduces it to one, as the
  // format expects.
  const QDate day = QDate::fromString(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
  const QTime time = QTime::fromString(QStringLiteral(__TIME__), QStringLiteral("hh:mm:ss"));
  rt::CompileInfo info;
  info.application = QStringLiteral("tvpi");
  info.creationDate = info.changeDate = rt::dayNumber(day);
  info.creationTime = info.changeTime = rt::timeValue(time.hour(), time.minute(), time.second());
  return info;
}

}  // namespace

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  rt::Application app(argc, argv);
  rt::setCompileInfo(buildStamp());
  tvpi::registerProcedures();
  tvp::ProgramStart();
  return 0;
}
