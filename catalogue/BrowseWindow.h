#pragma once
// The window of a page-loaded list: the page in a table view, the sort tabs, the locator display, the
// buttons, and a scroll bar that stands for the thumb (0 to 100) rather than for the page's rows. Every
// event goes to the list's PageLoadedBrowse; the window only shows what it holds.
//
// Widgets: "List" (the table view), "Sheet" (tabs), "Thumb" (the scroll bar), "Locator", and the buttons
// "Select", "Insert", "Change", "Delete", "Query", "Reset", the member's own, "Close".
#include <QAbstractTableModel>
#include <memory>

#include "catalogue/PageLoadedBrowse.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Window.h"

class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;

namespace tvp {

// The page as a table: one column per column of the list format, shown through its picture.
class BrowsePageModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit BrowsePageModel(const PageLoadedBrowse& list, QObject* parent = nullptr);
  void reload();
  const std::vector<rt::ListColumn>& columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const PageLoadedBrowse& list_;
  std::vector<rt::ListColumn> columns_;  // the leaf columns, groups opened
  std::vector<QString> headers_;
};

class BrowseWindow : public rt::Window {
  Q_OBJECT
 public:
  explicit BrowseWindow(BrowseDefinition definition, QWidget* parent = nullptr);
  PageLoadedBrowse& list() { return *list_; }
  QTableView* table() const { return table_; }
  QScrollBar* thumb() const { return thumb_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int rowsShown() const;
  void redisplay();
  void widthsChanged();
  void popupAt(const QPoint& global);

  PageLoadedBrowse* list_;
  BrowsePageModel* model_;
  QTableView* table_;
  QTabBar* sheet_;
  QScrollBar* thumb_;
  QLabel* locator_ = nullptr;
  std::vector<std::pair<PageLoadedBrowse::Button, QPushButton*>> buttons_;
  std::vector<std::pair<QString, QPushButton*>> ownButtons_;
  bool opened_ = false;
  bool showing_ = false;
};

}  // namespace tvp
