#pragma once
// The window "Format Listbox..." of an Explorer list: it edits the calling list in place, its columns
// (header, offsets, justification, width, flags, which are shown and in what order) and the list itself
// (place, size, line height, font, scroll bars); every change shows in the list at once. Default brings
// the designed layout back; Close ends it.
//
// XploreFormatEditor is its behaviour, driven without widgets; the window shows it.
//
//   XploreFormatBrowseBox(list, shown, all, defaults);   // called on the list's thread
#include <QFont>
#include <QObject>
#include <functional>

#include "foundation/XploreLayout.h"
#include "runtime/ui/Window.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace rt {
struct ListColumn;
}

namespace tvp {

// The calling list as the window edits it.
class XploreListControl {
 public:
  virtual ~XploreListControl() = default;
  // The list's format, place and size, line height, font and scroll bars as they are now.
  virtual XploreLayout listAttributes() const = 0;
  virtual void setListAttributes(const XploreLayout& layout) = 0;
  // The column shown highlighted (its place in the list); 0 for none.
  virtual int highlightedColumn() const = 0;
  virtual void setHighlightedColumn(int position) = 0;
  // A default layout went onto the list: its headers are as designed.
  virtual void defaultApplied() = 0;
  virtual void focusList() = 0;
};

class XploreFormatEditor {
 public:
  XploreFormatEditor(XploreListControl& list, XploreDisplayColumns& shown, XploreColumnList& all,
                     const XploreLayout& defaults);
  ~XploreFormatEditor();  // the list's highlighted column back as it was

  XploreListControl& list() { return list_; }
  const XploreDisplayColumns& shown() const { return shown_; }
  const XploreColumnList& all() const { return all_; }
  const XploreLayout& working() const { return working_; }
  bool positionShown() const { return defaults_.restorePosition; }

  // Current rows (1-based; 0 when the table is empty).
  int currentShown() const { return currentShown_; }
  int currentAll() const { return currentAll_; }
  void selectShown(int row);
  void selectAll(int row);
  // The current displayed column, for the column controls; none while the displayed list is empty.
  const XploreColumn* column() const;

  // Column edits, applied to the list's column at the row's place.
  void setHeader(const QString& header);
  void setHeaderOffset(int offset);
  void setFieldOffset(int offset);
  void setWidth(int width);
  enum class Flag { Fixed, Underline, Border, Resize };
  void setFlag(Flag flag, bool on);
  void setHeaderJustification(QChar letter);
  void setFieldJustification(QChar letter);

  // The list's own attributes, from the working layout.
  void setGeometry(int x, int y, int width, int height);
  void setLineHeight(int lineHeight);
  void setScrollBars(bool vertical, bool horizontal);
  void setFont(const QFont& font, const QColor& colour);
  // The font dialog with the working layout's font; false when cancelled.
  bool chooseFont();

  // Show the current all-columns row; hide, move down (right) or up (left) the current displayed one.
  // Each is false (with a beep) when it cannot be done.
  bool add();
  bool hide();
  bool moveDown();
  bool moveUp();
  void applyDefault();

 private:
  void rebuild();
  void showCurrent();
  void editColumn(const std::function<void(XploreColumn&, rt::ListColumn&)>& edit);
  void setAttributes(const std::function<void(XploreLayout&)>& edit);
  void markShownIcons();

  XploreListControl& list_;
  XploreDisplayColumns& shown_;
  XploreColumnList& all_;
  const XploreLayout& defaults_;
  XploreLayout working_;
  int highlighted_ = 0;
  int currentShown_ = 0;
  int currentAll_ = 0;
};

class XploreFormatBrowseBoxWindow : public rt::Window {
  Q_OBJECT
 public:
  XploreFormatBrowseBoxWindow(XploreListControl& list, XploreDisplayColumns& shown, XploreColumnList& all,
                              const XploreLayout& defaults, QWidget* parent = nullptr);
  XploreFormatEditor& editor() { return editor_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The keys alerted on the window (Alt+arrows, Alt+1, Alt+2, Alt+F12); false for any other key.
  bool windowKey(const QKeyEvent& event);
  void fillLists();
  void showColumn();
  void showAttributes();

  XploreFormatEditor editor_;
  QListWidget* shownList_;
  QListWidget* allList_;
  QLineEdit* header_;
  QSpinBox* headerOffset_;
  QSpinBox* width_;
  QSpinBox* fieldOffset_;
  QCheckBox* flags_[4];
  QRadioButton* headerJustification_[4];
  QRadioButton* fieldJustification_[4];
  QSpinBox* x_;
  QSpinBox* y_;
  QSpinBox* listWidth_;
  QSpinBox* listHeight_;
  QSpinBox* lineHeight_;
  QCheckBox* vscroll_;
  QCheckBox* hscroll_;
  std::vector<QWidget*> positionControls_;
  bool showing_ = false;
};

// Called by an Explorer list's View Properties; returns when the user closes the window.
void XploreFormatBrowseBox(XploreListControl& list, XploreDisplayColumns& shown, XploreColumnList& all,
                           const XploreLayout& defaults);

}  // namespace tvp
