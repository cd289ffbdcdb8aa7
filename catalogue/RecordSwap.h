#pragma once
// What the lists that keep their records in a running order share: the writes of one move or renumbering
// stored together, and the message that names the record whose write failed.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/store/WriteTransaction.h"

namespace tvp {

// Runs the writes of one command on the table as one transaction: all are stored or none. `writes` is
// given the transaction; a write of its own that failed ends it through that handle, tells the user and
// gives false. A transaction that cannot begin (within waitMs) or end is told here.
using Writes = std::function<bool(rt::WriteTransaction&)>;
bool StoreTogether(rt::Table& table, const Writes& writes, int waitMs = rt::TransactionWaitMs);

// Ends the transaction without its changes, then "Record swap error" with the store's last error, the
// table and key ("Tunavist, TUN:KeyAlbumID"), each key field with its value and the step that failed;
// gives false, so that a write can return it.
bool RecordSwapFailed(rt::WriteTransaction& write, const QString& tableAndKey,
                      const std::vector<std::pair<QString, qint64>>& keyFields, const QString& section);

}  // namespace tvp
