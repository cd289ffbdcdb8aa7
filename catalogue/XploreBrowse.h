#pragma once
// An Explorer-style list: a page-loaded list with one sort and no tabs that the user orders by clicking
// column headers (again for the other direction; "Key Sequence" on a header's right-click menu returns to
// the key), formats in the "Format Listbox..." window, and that keeps its layout in the "Xplore*-" keys
// of its section. XploreBrowse is the behaviour, XploreBrowseWindow shows it.
//
//   XploreBrowse x(XploreAlbumsList(), request);
//   x.open(designed);             // at the window's opening: the saved layout, ordered by the saved column
//   x.headerClicked(3);           // ordered by the third column shown, ascending
//   rt::openWindow<XploreBrowseWindow>(how, XploreAlbumsList());
#include <QFrame>
#include <QStyledItemDelegate>
#include <vector>

#include "foundation/BrowseWindow.h"
#include "foundation/PageLoadedBrowse.h"
#include "foundation/XploreFormatBrowseBox.h"
#include "foundation/XploreLayout.h"

namespace tvp {

class XploreBrowse;

// What makes an Explorer list: its procedure, its list definition (one sort, no saved format or tab; made
// with the list at hand for the buttons that act on it), its columns and the name its keys end with.
struct XploreList {
  QString procedure;
  std::function<BrowseDefinition(XploreBrowse&)> define;
  std::vector<XploreColumnDesign> columns;
  QString listName;
  bool showsLocateValue = false;  // the locator display shows the value located by, not the typed text
};

class XploreBrowse : public QObject, public XploreListControl {
  Q_OBJECT
 public:
  // The definition's list tip, locator caption and View Properties button are the Explorer lists' own.
  XploreBrowse(const XploreList& kind, int request, QString positionIni = QStringLiteral(".\\POSITION.INI"),
               QObject* parent = nullptr);
  // Writes the layout when the list had opened.
  ~XploreBrowse() override;

  PageLoadedBrowse& list() { return *list_; }
  const XploreDisplayColumns& shown() const { return shown_; }
  const XploreColumnList& all() const { return all_; }
  const XploreLayout& defaults() const { return defaults_; }
  const XploreOrder& order() const { return order_; }
  // The value the last locate in column order looked for: upper-cased, read through the sort column's
  // picture, at most 12 characters.
  const QString& locateValue() const { return locateValue_; }

  // The list as designed (its format is the list's): the saved layout goes onto it and the list is
  // ordered by the saved column. Before the first refresh.
  void open(const XploreLayout& designed);
  bool isOpen() const { return opened_; }

  void headerClicked(int position);
  void keySequence();
  // Alt+F12: the designed layout back.
  void resetLayout();
  // The list control was re-laid with its window: its new place and size become the default.
  void listResized(int x, int y, int width, int height);
  // View Properties: the Format Listbox window on this list.
  void viewProperties();

  // The list control as the Format Listbox window edits it.
  XploreLayout listAttributes() const override;
  void setListAttributes(const XploreLayout& layout) override;
  int highlightedColumn() const override { return highlighted_; }
  void setHighlightedColumn(int position) override;
  void defaultApplied() override { order_.markerLost(); }
  void focusList() override { emit focusRequested(); }

 signals:
  void layoutChanged();
  void focusRequested();

 private:
  QString columnOrder();
  QString sortField() const;
  void placeInOrder(rt::View& view, const QString& locator);
  void reorder();

  PageLoadedBrowse* list_ = nullptr;
  QString listName_;
  QString positionIni_;
  XploreColumnList all_;
  XploreDisplayColumns shown_;
  XploreLayout defaults_;
  XploreLayout attributes_;  // all but the format, which is the list's
  XploreOrder order_;
  QString locateValue_;
  int highlighted_ = 0;
  bool opened_ = false;
  bool restart_ = false;
};

// The window of an Explorer list: the list control placed by its layout, header clicks and the header's
// right-click menu, the pressed header's marker ("HeaderMarker"), Alt+F12, the highlighted column.
class XploreBrowseWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit XploreBrowseWindow(const XploreList& kind, QWidget* parent = nullptr);
  XploreBrowse& xplore() { return *xplore_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLayout();
  void placeList();
  XploreLayout designed() const;

  XploreBrowse* xplore_ = nullptr;
  QWidget* area_ = nullptr;
  QFrame* marker_ = nullptr;
  QStyledItemDelegate* highlight_ = nullptr;
  int highlightedSection_ = -1;
  QSize areaSize_;
  bool placed_ = false;
  bool showsLocateValue_ = false;
};

}  // namespace tvp
