#pragma once
// Numbers for the records a bulk job adds one after another under a key whose only part is a number.
//
// While the job holds the file (a write transaction from start() on), every number above the highest the
// key holds at start() is free: the run counts on from there without reading the file, as long as the
// numbers stay within what a record may take. Past that, each number comes from Table::freeNumber, asked
// for after the number given last, so that a run at the top of the range takes the free numbers below one
// after another, or says the file is full.
//
//   rt::NumberRun ids(songs, TunavistRecord::KeyID);
//   ids.start();                               // at the start of each of the job's transactions
//   if (ids.next(song) && songs.add(song)) ...
#include <optional>

#include "runtime/store/Table.h"

namespace rt {

class NumberRun {
 public:
  NumberRun(Table& table, int key, const Numbering& numbering = {});
  // Reads the highest number the key holds: the numbers after it (and after those given) are counted on.
  // False (the error set) when the file could not be read; each number is then found by freeNumber.
  bool start();
  // Gives r the next number. False with the error set when there is none (err::NoFreeNumber: every number
  // is taken) or the file could not be read.
  bool next(Record& r);

 private:
  Table& table_;
  int key_;
  Numbering numbering_;
  qint64 last_;                 // the highest number a record may take
  qint64 next_ = 0;             // the number counted on next; 0 when each is found by freeNumber
  std::optional<qint64> given_;  // the number given last
};

}  // namespace rt
