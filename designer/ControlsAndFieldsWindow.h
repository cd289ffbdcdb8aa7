#pragma once
// "Controls and fields": the floating tool window beside the designer with the report type's fields to
// drag onto the canvas, the tools that place a Box, Line, Image or String with the next click, and the
// format of the selected control (font, size, style, colour, alignment, text) applied as it is changed.
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace bandlay {

class LayoutDesigner;
class LayoutControl;

// The format the window hands to the designer.
struct ControlFormat {
  QString fontName;
  qint32 fontColour = 0;
  qint16 fontSize = 0;
  qint16 fontStyle = 400;
  int alignment = 1;  // 1 left, 2 centre, 3 right, 0 none of them (the control's own is kept)
  QString text;
  bool operator==(const ControlFormat&) const = default;
};

// The style code of the three toggles.
qint16 FormatStyle(bool bold, bool italic, bool underline);
// The style a control of style `shown` gets from the three toggles: their code, keeping the control's own
// weight while bold stays as it was, and its strike-out.
qint16 ToggledStyle(int shown, bool bold, bool italic, bool underline);
// The format the window shows for a control: its own values (its face as a family name), the defaults where
// it has none.
ControlFormat FormatOf(const LayoutControl& control);
// The designer's side of ApplyFormat: the selected control takes the format. False with none selected.
bool ApplyFormat(LayoutDesigner& designer, const ControlFormat& format);

class ControlsAndFieldsWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens the one window of the process, or brings it forward; the designer it works with.
  static ControlsAndFieldsWindow* open(QWidget* designerWindow);
  static ControlsAndFieldsWindow* running();
  ~ControlsAndFieldsWindow() override;

  // What the designer tells the window. A control selected by a click is made current and shown; otherwise
  // the window shows what is selected (a control's own format, or nothing when no control is): always, or
  // (follow) when the selection or the selected control's stored format differs from what it shows.
  void controlSelected(LayoutDesigner& designer);
  void showSelection(const LayoutDesigner* designer);
  void follow(const LayoutDesigner* designer);
  void typeChanged(qint32 reportType);
  void bringForward();
  void placementDone();

  // The tool the next click on the canvas places (0 none); the designer resets it after placing.
  int tool() const { return tool_; }
  void setTool(int tool);
  const ControlFormat& format() const { return format_; }
  int shownKind() const { return shownKind_; }
  bool showsControl() const { return shown_.control != 0; }
  bool expanded() const { return expanded_; }
  void roll();

 signals:
  void applyFormat(const bandlay::ControlFormat& format);
  void toolChosen(int tool);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  explicit ControlsAndFieldsWindow(QWidget* designerWindow);
  void fillFields();
  void display(const LayoutControl* control);
  void redisplay();
  void apply();
  void editText();
  // The designer window has the keys again, on its canvas: after a format is applied, a tool chosen, a
  // list closed or the window moved.
  void giveKeysBack();
  int unitsToPixels(int dialogUnits) const;
  // Where the window stands when asked to stand at `wanted`: wholly on the screen, and below the designer
  // window's menu bar and tool bar where it would cover them.
  QPoint clearOfMenus(QPoint wanted) const;
  void release();

  QPointer<QWidget> designer_;
  qint32 reportType_ = 0;
  // The selection shown: the designer, the band and the control (0 for none).
  struct Shown {
    const LayoutDesigner* designer = nullptr;
    qint32 band = 0, control = 0;
    bool operator==(const Shown&) const = default;
  } shown_;
  static const LayoutControl* selected(const LayoutDesigner* designer);
  static Shown selectionOf(const LayoutDesigner* designer);
  ControlFormat format_;
  // The selected control's format as it was when shown; the format above is what the elements make of it.
  ControlFormat shownFormat_;
  bool bold_ = false, italic_ = false, underline_ = false;
  int shownKind_ = 0;
  int tool_ = 0;
  bool expanded_ = true;
  int rememberedHeight_ = 0;
  QPoint remembered_;
  QPoint dragFrom_;
  bool moving_ = false;
  QComboBox* fonts_;
  QComboBox* sizes_;
  QToolButton *bold_b_, *italic_b_, *underline_b_, *colour_b_, *roll_b_, *close_b_;
  QToolButton* align_[3];
  QToolButton* tools_[5];
  QLineEdit* text_;
  QPushButton* more_;
  QTreeWidget* fields_;
  bool updating_ = false;
  bool released_ = false;
};

}  // namespace bandlay
