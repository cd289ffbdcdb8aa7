#pragma once
// The list machinery every list window derives from: one page of rows in memory, read from a view of the
// table in the order of the current sort tab, read further a row or a page at a time as the user scrolls,
// positioned by a typed locator or by the scroll thumb's 100-entry key table, restricted by a range and the
// user's query, and updated through the member's form, after which the record is found again and the page
// rebuilt around it.
//
// A member list declares what it is (BrowseDefinition) and hands it to PageLoadedBrowse, which does the
// rest; BrowseWindow shows it. The behaviour lives here and is driven without widgets by the window's
// events (scroll, key, selection, buttons, tab), each of which runs to its end before the next.
//
//   tvp::BrowseDefinition d;
//   d.procedure = "BrowseCategories";
//   d.main = &tvp::Categories;
//   d.format = "80L(2)|M~Category~L(2)@s30@";
//   d.fields = {{"CAT:Category"}, {"CAT:CategoryID"}};
//   d.sorts = {{.tab = "CAT:KeyCategory", .key = "CAT:KeyCategory", .locator = tvp::LocatorKind::Step,
//               .locatorField = "CAT:Category", .thumbField = "CAT:Category", .thumbFlags = tvp::ThumbLetters}};
//   d.form = "UpdateCategories";
//   d.popup = {"Insert", "Change", "Delete", "-", "Select"};
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/ThumbTable.h"
#include "runtime/expr/Bindings.h"
#include "runtime/store/NameUses.h"
#include "runtime/store/Record.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/Value.h"
#include "runtime/view/View.h"

namespace rt {
class Table;
}

namespace tvp {

enum class LocatorKind { None, Step, Incremental };

// One sort tab: its key, range, locator and thumb.
struct BrowseSort {
  QString tab;                 // the tab's caption
  QString key;                 // a key of the main table, "TUN:SongsByMedia"
  // Range: the key's field that holds the range ("TUN:Media"), the field elsewhere it comes from
  // ("MED:Media"), the variable the filter names ("BRW1::Sort3:Reset:MED:Media") and the filter.
  QString rangeField;
  QString rangeSource;
  QString rangeVariable;
  QString rangeFilter;
  // Puts the range's value into its source field before the list reads it there; none: the source as it stands.
  std::function<void()> primeRange;
  // The same, only at the list's first refresh on this tab, when no row has yet put a value there.
  std::function<void()> openingRange;
  LocatorKind locator = LocatorKind::None;
  QString locatorField;        // a field of the key; the key's later fields are cleared on a locate
  bool keepLocator = false;    // the locator survives a change to this tab
  QString thumbField;          // none: no thumb table
  int thumbKeyLength = 0;      // 0: the field's width
  int thumbFlags = ThumbLetters;
  // Without a table the thumb can still say roughly where the page is: scrolling leaves it in the middle,
  // or at the end a read met; releasing it between the ends does nothing.
  bool approximateThumb = false;
  bool ranged() const { return !rangeField.isEmpty(); }
};

// A value a row keeps: a field of the view's records by name, or one the member computes. Fields are
// copied back into the record buffers when the row is selected; computed values are shown only.
struct BrowseField {
  QString name;
  std::function<rt::Value()> compute;
};

// A table joined to the main table: its key found from fields already in the view.
struct BrowseJoin {
  rt::Table* table = nullptr;
  QString key;
  QStringList on;
};

// A button of the member's own; `press` runs inside the list's event handling, after the selected record was
// read again, and the page is read again after it. Buttons of one name on different tabs are one button
// that does what the current tab says.
struct BrowseButton {
  QString name;                // objectName, and the name the popup refers to
  QString caption;
  std::function<void()> press;
  std::function<bool()> enabled;  // none: always enabled
  std::function<bool()> visible;  // none: always shown
  bool popupOnly = false;         // an entry of the popup with no button in the window
  int tab = 0;                    // shown only on this tab (1-based); 0 on every tab
  bool update = false;            // calls a form: the list has the keys again once it ends, as after Insert
};

struct BrowseDefinition {
  QString procedure;           // position section, bind scope
  QString title;               // window caption
  QString helpTopic;
  QString picture;             // shown at the window's left (a program picture's file name); none: no picture
  QString listTip;             // the list's tool tip
  QSize designSize{258, 160};  // dialog units
  QSize minimumSize{50, 50};
  rt::Table* main = nullptr;
  std::vector<BrowseJoin> joins;
  QString format;              // the design list format
  std::vector<BrowseField> fields;  // displayed columns in format order, then hidden values
  std::vector<BrowseSort> sorts;    // in tab order
  QString savedFormatName;     // "Browse": keys "SRCF?Browse" and "SRCFOriginal?Browse"; empty keeps none
  QString savedTabKey;         // key of [Settings] in the main settings file; empty keeps none
  bool keepPosition = true;    // the window's place and size in the window-state file
  std::function<QString()> titleText;  // the caption at every refresh; empty keeps `title`
  // The form: a procedure called by name, or a hook (request in RequestCode, answer in ResponseCode).
  QString form;
  std::function<void()> formHook;
  QString insertCaption = QStringLiteral("&Insert");
  QString closeCaption = QStringLiteral("Cl&ose");
  QString queryCaption = QStringLiteral("&Query");
  QString resetCaption = QStringLiteral("Reset");
  // Buttons of the family this list has not ("Insert", "Change", "Delete"): not shown, and no key,
  // popup entry or double-click reaches them.
  QStringList without;
  // A picker whose Select also answers with no rows listed, handing back the cleared record.
  bool selectWhenEmpty = false;
  std::vector<BrowseButton> buttons;
  // The buttons by name ("Insert", "Close", a member button's) in the order the window shows them, where it
  // is not the family's: the family's Select, Insert, Change and Delete, the member's own, Query, Reset and
  // Close. Buttons it does not name follow those it names, in the family's order.
  QStringList buttonOrder;
  // The selected tab's caption is shown bold with three blanks after it.
  bool boldTab = false;
  // Popup entries by button name ("Insert", "Change", "Delete", "Select", "Query", or a member button's);
  // "-" is a separator line.
  QStringList popup;
  // Query wizard: the field list (0xAB/0xA6 format) and the table word; none without a field list.
  QString queryFields;
  QString queryWord;
  std::map<QString, QString> queryTables;  // captions of the fields' tables by prefix, where labels are shared
  // Names the filters may use besides the view's fields (globals).
  const rt::NameScope* names = nullptr;
  QString locatorCaption = QStringLiteral("Quick Locator (select list box and type to locate):");
  // A drag from the list offers `dragText` of the selected record under this id; none: no drag.
  QString dragId;
  std::function<QString()> dragText;
  // An order text of the member's own in place of the sort's key while it gives one ("-UPPER(TUN:Artist)").
  // A page placed by key values is then placed by `placeInOrder`, which puts the order's values for the
  // locator's text into the buffers and positions the view (with no text: at the order's values already in
  // the buffers). The thumb's table then runs over `orderField`, the field the order runs on ("CAT:Category"),
  // from the view's first row to its last; without it the thumb only says roughly where the page is.
  std::function<QString()> order;
  std::function<void(rt::View&, const QString& locator)> placeInOrder;
  std::function<QString()> orderField;
};

// One row of the page: the kept values and the record's place in the view.
struct BrowseRow {
  std::vector<rt::Value> values;
  quint8 mark = 0;
  rt::ViewPosition position;
};

// Every field, key and filter a list definition names: its sorts, kept fields, joins and query fields.
rt::NameUseList NamesOf(const BrowseDefinition& d);

// The rewrite of every "@D" picture of a list format to the user's date picture.
QString RewriteDatePictures(const QString& format, const QString& dateFormat);

class PageLoadedBrowse : public QObject {
  Q_OBJECT

 public:
  enum Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
  enum Button { ButtonInsert, ButtonChange, ButtonDelete, ButtonSelect, ButtonQuery, ButtonReset, ButtonClose };

  // OpenBrowse: takes the request from RequestCode, opens the tables, binds the range variables, applies the
  // saved tab and list format; the first page is built by the first refresh (windowOpened). A name of the
  // definition that no table declares throws rt::UnknownName.
  // `request` is the list's own (a picker's is 4); positionIni holds the saved list format.
  PageLoadedBrowse(BrowseDefinition definition, int request,
                   QString positionIni = QStringLiteral(".\\POSITION.INI"), QObject* parent = nullptr);
  // CloseBrowse: saves tab and format, releases the tables.
  ~PageLoadedBrowse() override;

  const BrowseDefinition& definition() const { return def_; }
  int request() const { return request_; }
  // The response to give back: 1 after Select, else 2.
  int response() const { return response_; }
  bool isPicker() const { return request_ == rt::RequestSelect; }

  // --- the list control
  void setVisibleRows(int rows);
  int visibleRows() const { return visible_; }
  const std::deque<BrowseRow>& rows() const { return rows_; }
  int selected() const { return selected_; }  // 1-based; 0 with an empty page
  QString format() const { return format_; }
  // A row's value of a field (0-based, in the definition's order) as the list shows it through a picture.
  QString cellText(const BrowseRow& row, size_t field, const QString& picture) const;
  void setFormat(const QString& format) { format_ = format; }
  // Scroll bar: shown only when the page is full; the thumb at 0 to 100.
  bool scrollBarVisible() const { return scrollBar_; }
  int thumbPosition() const;
  QString locatorText() const;
  QString titleText() const;

  // --- sort tabs
  int tab() const { return tab_; }
  void selectTab(int tab);  // 1-based; refreshes
  int sort() const { return sort_; }

  // --- buttons
  bool enabled(Button b) const;
  bool enabled(const QString& name) const;
  bool visibleButton(Button b) const;
  // Whether a member button is shown now (on the current tab, and by its own rule).
  bool visibleButton(const BrowseButton& b) const;
  QString caption(Button b) const;
  // The caption of a button by its name: "Insert", "Change", "Delete" or a member button's; empty for others.
  QString caption(const QString& name) const;
  void press(Button b);
  void press(const QString& name);
  // An insert that starts from the record in the buffers (a copy): the selected record is re-read and the
  // form called with the request, without clearing; afterwards as Insert.
  void copy(int request);
  // The popup text for a right click, and the choice of its entry n (1-based).
  QString popupText();
  void choosePopup(int entry);

  // --- window events
  void windowOpened();          // the first refresh, once
  void windowGainedFocus();     // force-refresh
  // The window was brought to the front among the program's windows: a forced refresh when a window of
  // this process has written to one of the list's tables since its page was built.
  void windowActivated();
  void windowResized(int visibleRows);
  void scroll(Scroll s);
  void thumbReleased(int position);
  void select(int row);         // the user selected a row (1-based)
  void key(int keyCode, const QString& text = {});  // an alerted key (rt::key codes); text: the character typed
  void doubleClick();
  // A drag starts: the selected record read again, and what the member hands over for it.
  QString dragText();

  // --- the query filter
  const QString& query() const { return query_; }
  rt::QueryFieldsQueue& queryFields() { return queryQueue_; }

  // A command of the window the list is in that calls a window (a picker) and then works with what that
  // window left in the buffers: run as one of the list's own, so that a refresh asked for while it runs (the
  // window's return of focus as the called window closes) waits until it has ended rather than read the
  // list's record over what was handed back.
  void runCommand(const std::function<void()>& command);

  // The member's own: re-reads the selected record, copies a row into the buffers, rebuilds the page.
  void GetSelectedRecord();
  void RestoreRecord(int row);
  void RefreshWindow();
  // RefreshWindow as an event of its own, for a list that follows another: a new selection it posts is
  // handled before it returns.
  void refresh();
  void forceRefresh() { forceRefresh_ = true; }
  // Builds the page around the first record at or after the key values in the buffers (the range's own
  // value put back first), as an event of its own; nothing before the first refresh.
  void locate();
  // Builds the page around the record in the buffers itself, found by its place rather than its key values
  // (a record that shares them with others is the one highlighted), with the thumb table rebuilt.
  void locateRecord();
  // Empties the locator text and its field in the buffer.
  void clearLocator();
  rt::View& view() { return *view_; }
  const std::vector<rt::Value>& thumbTable() const;

 signals:
  void redisplay();
  void closeRequested();
  // After each update action, whichever way it was asked for and however the form ended, the list takes
  // the keys, so that the letters typed next go to its locator.
  void focusList();

 private:
  struct SortState {
    QString locator;
    std::vector<rt::Value> thumb;
    int thumbPosition = 0;
    rt::Value range;
    int key = -1, locatorField = -1, thumbField = -1, rangeField = -1;
  };
  struct FieldRef {
    rt::Record* record = nullptr;
    int field = -1;
    bool valid() const { return record != nullptr; }
    rt::Value get() const { return record->get(field); }
    void set(const rt::Value& v) const { record->set(field, v); }
  };

  FieldRef resolve(const QString& name) const;
  FieldRef thumbField() const;
  const BrowseSort& current() const { return def_.sorts[size_t(sort_ - 1)]; }
  SortState& state() { return sorts_[size_t(sort_ - 1)]; }
  QString filterText() const;
  bool openView();
  void ResetView();
  void SelectSort();
  // Where a page fill starts: at the view's position (the record just located), around the selected row
  // (from the start of the view when the page is empty), or backward from the end of the view.
  enum FillMode : int { FillAtPosition = 1, FillAroundSelection = 2, FillFromEnd = 4 };
  // How a refresh finds the record in the buffers again: by its key values or by its position in the key.
  enum LocateMode : int { LocateByKey = 2, LocateByPosition = 3 };
  void RefreshPage(LocateMode mode);
  void FillPage(FillMode mode);
  int ReadRecords(int count, bool forward);
  bool readOne(bool forward);
  void FillRow(BrowseRow& row, const rt::ViewPosition& position);
  void RestoreRange();
  void BuildThumbTable();
  void HandleNewSelection();
  void PostNewSelection() { newSelection_ = true; }
  void flush();
  void setKeyForLocate(const QString& text);
  void stepLocate(const QString& c);
  void CallUpdate(int request);
  void updateAction(int request, bool clear = true);
  const BrowseButton* ownButton(const QString& name) const;
  void approximate(Scroll s, bool endMet);
  void afterUpdate();
  void runQuery();
  void resetQuery();
  void emptyRecord();
  void readFailed();
  void applySavedFormat();
  void runAction(const std::function<void()>& action);
  // Runs a call that opens a window and waits for it (a form, a wizard, a picker).
  void callWindow(const std::function<void()>& call);
  QString ownOrder() const { return def_.order ? def_.order() : QString(); }
  bool approximateThumb() const { return current().approximateThumb || (!viewOrder_.isEmpty() && !def_.orderField); }
  void noteTables();
  bool tablesChanged() const;

  BrowseDefinition def_;
  std::vector<rt::Table*> tables_;
  // Where the tables stood when the page was last built: this process's writes and other stations'.
  std::vector<std::pair<quint64, qint64>> seen_;
  int request_ = 0;
  int updateRequest_ = 0;
  int response_ = rt::ResponseCancelled;
  std::unique_ptr<rt::Bindings> names_;
  std::unique_ptr<rt::View> view_;
  rt::Record* buffer_ = nullptr;
  std::vector<FieldRef> fieldRefs_;
  std::vector<bool> storedDates_;  // by field: a year or a day number
  std::vector<SortState> sorts_;
  std::deque<BrowseRow> rows_;
  int viewKey_ = -1;
  QString viewOrder_;
  rt::ViewPosition last_;  // the row the view read last
  bool lastValid_ = false;
  int visible_ = 10;
  int selected_ = 0;
  int tab_ = 1;
  int sort_ = 0;
  bool addRows_ = true;
  bool viewReset_ = true;
  bool newSelection_ = false;
  bool forceRefresh_ = false;
  bool refreshed_ = false;
  bool scrollBar_ = false;
  bool changeEnabled_ = false;
  bool queryLoaded_ = false;
  bool resetEnabled_ = false;
  bool closing_ = false;
  int depth_ = 0;
  int calling_ = 0;                                // commands waiting in a window they called
  int callingLevel_ = 0;                           // the event loop level the innermost of them called from
  std::deque<std::function<void()>> waiting_;      // commands that came meanwhile, to run after them
  QString positionIni_;
  QString format_;
  QString query_;
  rt::QueryFieldsQueue queryQueue_;
};

}  // namespace tvp
