#pragma once
// What the lists that keep their records in a running order share: the writes of one move or renumbering
// stored together, and the message that names the record whose write failed.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/store/Transaction.h"

namespace tvp {

// Runs the writes of one command on the table as one transaction: all are stored or none. `writes` tells
// the user about a write of its own that failed and gives false; a transaction that cannot begin (within
// waitMs) or end is told here.
bool StoreTogether(rt::Table& table, const std::function<bool()>& writes, int waitMs = rt::TransactionWaitMs);

// "Record swap error" with the store's last error, the table and key ("Tunavist, TUN:KeyAlbumID"), each key
// field with its value and the step that failed; gives false, so that a write can return it.
bool RecordSwapFailed(const QString& tableAndKey, const std::vector<std::pair<QString, qint64>>& keyFields,
                      const QString& section);

}  // namespace tvp
