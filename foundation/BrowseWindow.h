#pragma once
// The window of a page-loaded list: the page in a table view, the sort tabs, the locator display, the
// buttons, and a scroll bar that stands for the thumb (0 to 100) rather than for the page's rows. Every
// event goes to the list's PageLoadedBrowse; the window only shows what it holds.
//
// Widgets: "List" (the table view), "Sheet" (tabs), "Thumb" (the scroll bar), "Locator" with its prompt
// "LocatorPrompt", "Picture" (when the list names one), and the buttons "Select", "Insert", "Change",
// "Delete", "Query", "Reset", the member's own, "Close".
//
// A drag from the list carries the member's drag text under the MIME type of its drag id (dragMimeType);
// a window that accepts drops of that id reads it from there.
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/ButtonRows.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Window.h"

class QDropEvent;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;
class QVBoxLayout;

class QMdiSubWindow;

namespace tvp {

// The page as a table: one column per column of the list format, shown through its picture.
class BrowsePageModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The header role that numbers a column's group, for columns under a group's heading; none otherwise.
  static constexpr int kGroupRole = Qt::UserRole + 1;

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
  std::vector<int> groups_;  // per leaf column: its group's number, or -1
};

// One list control: the table view beside the thumb's scroll bar, its keys, scrolling, clicks and popup
// handed to the list. The table is named `name`, the scroll bar `name` + "Thumb" ("List", "ListThumb"
// unless the window names them otherwise).
// The MIME type a drag of that id ("Songs") travels under.
QString dragMimeType(const QString& dragId);

class BrowseListView : public QWidget {
  Q_OBJECT
 public:
  BrowseListView(PageLoadedBrowse& list, const rt::DialogUnits& units, const QString& name, const QString& thumbName,
                 QWidget* parent = nullptr);
  PageLoadedBrowse& list() const { return list_; }
  QTableView* table() const { return table_; }
  QScrollBar* thumb() const { return thumb_; }
  // The rows the table shows whole: those its room holds below the header and above a horizontal scroll
  // bar, also for a table on a page not shown yet, which has not been laid out.
  int rowsShown() const;
  void redisplay();
  // The list inside a form window (an album form's songs): from the window's first showing on it holds the
  // rows the table shows whole, and it is read again whenever that room changes or the window is
  // activated, after which `refreshForm` shows the form with it. The window reads the first page itself as
  // it opens.
  void followForm(QWidget* window, std::function<void()> refreshForm);
  // Drops on the list of drags of that id (from any list): the drag is taken only while it carries the id;
  // a drop hands the drag's text to `drop` and puts the focus on the list.
  void acceptDrops(const QString& dragId, std::function<void(const QString& text)> drop);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitRows();
  void followFormEvent(QObject* watched, QEvent* event);
  void widthsChanged();
  bool selectAt(const QPoint& at);  // viewport coordinates; false off the rows
  void popupAt(const QPoint& at);
  // The keyboard's popup (the Menu key, Shift+F10): for the highlighted row, shown at that row.
  void popupForSelected();
  void showPopup(const QPoint& at);
  void startDrag();
  void takeDrop(QDropEvent& event);

  PageLoadedBrowse& list_;
  const rt::DialogUnits& units_;
  BrowsePageModel* model_;
  QTableView* table_;
  QScrollBar* thumb_;
  std::optional<QPoint> dragFrom_;  // where a press on a row that a drag may start from was
  QString dropType_;                // the MIME type of the drags taken; none when empty
  std::function<void(const QString&)> drop_;
  bool showing_ = false;
  QWidget* form_ = nullptr;  // the form window the list follows
  std::function<void()> refreshForm_;
  bool formShown_ = false;
};

class BrowseWindow : public rt::Window {
  Q_OBJECT
 public:
  explicit BrowseWindow(BrowseDefinition definition, QWidget* parent = nullptr);
  PageLoadedBrowse& list() { return *list_; }
  QTableView* table() const { return view_->table(); }
  QScrollBar* thumb() const { return view_->thumb(); }

  // The selected record is read again whichever way the window closes, so that a caller finds it whole.
  void done(int result) override;

 protected:
  // For members whose own behaviour makes the list: construct with the procedure's name, make the list
  // (with request() and positionIniName()), then hand it to setUp.
  BrowseWindow(const QString& procedure, QWidget* parent);
  void setUp(PageLoadedBrowse* list);
  // The column the window's parts stand in, for members that add their own below the list.
  QVBoxLayout* body() const { return body_; }
  BrowseListView* listView() const { return view_; }

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redisplay();
  void fitPage();
  void emphasiseTab();

  PageLoadedBrowse* list_ = nullptr;
  BrowseListView* view_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QTabBar* sheet_ = nullptr;
  QLabel* locator_ = nullptr;
  rt::ButtonRows* buttonRows_ = nullptr;
  std::vector<std::pair<PageLoadedBrowse::Button, QPushButton*>> buttons_;
  std::vector<std::pair<const BrowseButton*, QPushButton*>> ownButtons_;
  int boldTab_ = -1;
  bool opened_ = false;
  bool showing_ = false;
  bool refreshWaiting_ = false;  // a refresh waits for the modal windows to close
  QMdiSubWindow* sub_ = nullptr;  // the window inside the frame, when it is in one
};

}  // namespace tvp
