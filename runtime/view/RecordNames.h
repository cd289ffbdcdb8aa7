#pragma once
// The fields and memos of a set of records under their full names ("TUN:Artist", "ALB:Notes"), for filter
// and order expressions. Each table has a slot that can be pointed at another record of its layout: a
// view points the slots at a row it is testing, then back at the buffers its rows land in, so one
// compiled expression serves both. Names of other tables, variables and globals are looked up in the
// outer scope.
#include <vector>

#include "runtime/expr/Bindings.h"
#include "runtime/store/Record.h"

namespace rt {

class RecordNames : public NameScope {
 public:
  explicit RecordNames(const NameScope* outer = nullptr) : outer_(outer) {}
  RecordNames(const RecordNames&) = delete;
  RecordNames& operator=(const RecordNames&) = delete;

  void setOuter(const NameScope* outer) { outer_ = outer; }
  const NameScope* outer() const { return outer_; }

  // Adds a record under its table's prefix; returns its slot.
  int add(Record& r);
  int size() const { return int(slots_.size()); }
  void point(int slot, Record& r) { slots_[size_t(slot)] = &r; }
  Record& record(int slot) const { return *slots_[size_t(slot)]; }

  struct Field {
    int slot = -1;
    int field = -1;
    bool valid() const { return slot >= 0; }
  };
  // "PRE:Field" of one of the records, without regard to case.
  Field find(const QString& name) const;

  Reader lookup(const QString& name) const override;

 private:
  const NameScope* outer_;
  std::vector<Record*> slots_;
};

}  // namespace rt
