/*
 * Runs a caller's writes inside one transaction and reports what goes wrong. StoreTogether begins,
 * calls the writes and commits when they return true; the writes can end with RecordSwapFailed,
 * which rolls back, shows the details and returns false.
 */
#include "catalogue/RecordSwap.h"

#include "foundation/ReferentialIntegrity.h"
#include "foundation/StandardWarning.h"
#include "runtime/store/Error.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

bool StoreTogether(rt::Table& table, const Writes& writes, int waitMs) {
  rt::WriteTransaction write({&table}, waitMs);
  if (!write.begun()) {
    RISaveError();
    StandardWarning(Warning::TransactionFramingError, Operation::Update, table.label());
    return false;
  }
  // No message here: writes that return false must have told the user themselves.
  if (!writes(write)) return false;
  if (write.commit()) return true;
  RISaveError();
  StandardWarning(Warning::ProcessError, Operation::Put, table.label());
  return false;
}

bool RecordSwapFailed(rt::WriteTransaction& write, const QString& tableAndKey,
                      const std::vector<std::pair<QString, qint64>>& keyFields, const QString& section) {
  // Taken before the rollback, which could replace the error. The rollback in turn precedes the
  // message box, so the transaction does not stay open while the user reads.
  const QString error = rt::errorMessage();
  write.rollback();
  const QChar cr = QLatin1Char('\n');
  QString text = QStringLiteral("Record swap error: ") + cr + error + cr + tableAndKey + cr;
  for (const auto& [field, value] : keyFields) text += QStringLiteral("Key Field ") + field + QStringLiteral(" = ") + QString::number(value) + cr;
  rt::messageBox(QStringLiteral("Error!"), text + QStringLiteral("Section = ") + section + cr);
  return false;
}

}  // namespace tvp
