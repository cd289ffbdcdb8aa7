#pragma once
// The list of a picker: rows in key order, each carrying the record position it shows; a character key
// typed while it has the focus moves to the first row whose first column, ignoring case, sorts at or
// after that character; a double click is the picker's confirmation.
#include <QTreeWidget>

#include "runtime/store/Record.h"

namespace rp {

class PickerList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit PickerList(QWidget* parent = nullptr);
  // Empties the list and fills it from the rows given as (texts, position).
  void addRow(const QStringList& texts, const rt::Position& position);
  rt::Position currentPosition() const;
  // The first row whose first column, ignoring case, sorts at or after the text; none past the end.
  void locate(const QString& text);

 signals:
  void confirmed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rp
