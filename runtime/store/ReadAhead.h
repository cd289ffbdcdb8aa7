#pragma once
// Tables told to read ahead for a sequential read, and told to stop again however the read ends; and tables
// whose reads share a read transaction for a while.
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

// Tables whose reads share one read transaction while held (Table::holdReads), released at the latest
// when the hold ends: for the slices of a run that only reads them.
//
//   rt::ReadHold reads({&songs, &albums});
//   reads.hold();  ... many short reads ...  reads.release();
class ReadHold {
 public:
  explicit ReadHold(std::vector<Table*> tables) : tables_(std::move(tables)) {}
  ~ReadHold() { release(); }
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

  void hold() {
    if (held_) return;
    held_ = true;
    for (Table* t : tables_) t->holdReads();
  }
  void release() {
    if (!held_) return;
    held_ = false;
    for (Table* t : tables_) t->releaseReads();
  }

 private:
  std::vector<Table*> tables_;
  bool held_ = false;
};

}  // namespace rt
