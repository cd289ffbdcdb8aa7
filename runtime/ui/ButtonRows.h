#pragma once
// A row of buttons that never cuts a caption: each button is as wide as its caption needs, and
// when the row is too narrow for all of them they go on over as few rows as hold them, shared out evenly
// in their order. The buttons of a row share out its width.
#include <QLayout>
#include <QList>

namespace rt {

class ButtonRows : public QLayout {
 public:
  explicit ButtonRows(QWidget* parent = nullptr);
  ~ButtonRows() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

  // The number of rows the buttons take at that width.
  int rowsAt(int width) const;
  // The buttons go over at least that many rows, however wide the row: a window made wider keeps the
  // height of its rows of buttons and of what stands beside them.
  void keepRows(int count);

 private:
  static int widthOf(const QLayoutItem* item);
  QList<QLayoutItem*> shown() const;
  int rowHeight(const QList<QLayoutItem*>& items) const;
  // The buttons of each row at that width.
  QList<QList<QLayoutItem*>> rows(int width) const;

  QList<QLayoutItem*> items_;
  int leastRows_ = 1;
};

}  // namespace rt
