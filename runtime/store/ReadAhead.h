#pragma once
// Tables told to read ahead for a sequential read, and told to stop again however the read ends.
//
//   rt::ReadAhead scan({&songs, &albums});   // "QUICKSCAN=on" now, "QUICKSCAN=off" at the end of the scope
#include <QString>
#include <vector>

#include "runtime/store/Table.h"

namespace rt {

class ReadAhead {
 public:
  explicit ReadAhead(std::vector<Table*> tables) : tables_(std::move(tables)) { sendAll(QStringLiteral("QUICKSCAN=on")); }
  ~ReadAhead() { sendAll(QStringLiteral("QUICKSCAN=off")); }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

 private:
  void sendAll(const QString& command) {
    for (Table* t : tables_) t->send(command);
  }

  std::vector<Table*> tables_;
};

}  // namespace rt
