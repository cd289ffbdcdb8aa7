#include "foundation/DamagedRecords.h"

#include <QCoreApplication>
#include <QTimer>

#include "runtime/store/Table.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/ui/Window.h"

namespace tvp {
namespace {

rt::RepeatedMessages& untold() {
  static rt::RepeatedMessages messages(QStringLiteral("Damaged Record"), rt::Icon::Exclamation);
  return messages;
}

bool& tellingScheduled() {
  static bool scheduled = false;
  return scheduled;
}

void note(const rt::Table& t, qint64 row) {
  untold().add(t.physicalName(),
               QStringLiteral("Record %1 of the %2 file (%3) holds values that do not fit its fields.  It is left out "
                              "of what is listed, printed or processed.")
                   .arg(QString::number(row), t.label(), t.physicalName()),
               QStringLiteral("Record %1").arg(row));
  if (tellingScheduled()) return;
  tellingScheduled() = true;
  // The read that met the record is still running: the message waits for the event that made it to end.
  QTimer::singleShot(0, qApp, [] {
    rt::whenNoModal(qApp, [] {
      tellingScheduled() = false;
      untold().show();
    });
  });
}

}  // namespace

void TellDamagedRecords() { rt::Table::setDamageNotice(note); }

}  // namespace tvp
