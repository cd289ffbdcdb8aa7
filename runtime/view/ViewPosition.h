#pragma once
// A row's place in a view: the values the view orders by and the rows that make it up. A view gives the
// position of the row in its buffers and accepts it again to read on from there, even after the record was
// changed or deleted (reading goes on from where it stood). Two positions are equal when they name the
// same row, whatever its values were when each was taken.
#include <QString>
#include <vector>

#include "runtime/values/Value.h"

namespace rt {

class ViewPosition {
 public:
  ViewPosition() = default;
  ViewPosition(quint32 order, std::vector<Value> values, std::vector<qint64> rows)
      : order_(order), values_(std::move(values)), rows_(std::move(rows)) {}

  bool isValid() const { return !rows_.empty() && rows_.front() > 0; }
  // Which order of which view the values belong to.
  quint32 order() const { return order_; }
  // The order's values, then the row ids and other tie-breaking values.
  const std::vector<Value>& values() const { return values_; }
  // The main table's row, then the row of each table joined one-to-many (0 when it found none).
  const std::vector<qint64>& rows() const { return rows_; }

  // An opaque text holding the whole position; fromText gives an invalid position for a text that is not one.
  QString toText() const;
  static ViewPosition fromText(const QString& text);

  bool operator==(const ViewPosition& o) const { return rows_ == o.rows_; }
  bool operator!=(const ViewPosition& o) const { return !(*this == o); }

 private:
  quint32 order_ = 0;
  std::vector<Value> values_;
  std::vector<qint64> rows_;
};

}  // namespace rt
