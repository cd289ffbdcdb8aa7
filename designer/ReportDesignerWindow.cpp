/*
 * Builds the designer's main window around one session, its canvas and the view that draws it.
 * Menu commands, toolbar buttons, canvas events and the controls-and-fields window all act on the
 * session's current designer, and updateCommands() afterwards brings the title, enabled states,
 * status texts and view size into line. Toolbar buttons forward to the menu actions kept in
 * actions_, so the menus have to be built first. The session's tables are taken in the constructor
 * and given back once, on closing or else in the destructor. The hooks at the end let the designer
 * be opened or brought forward without naming the window class.
 */
#include "designer/ReportDesignerWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "designer/ControlsAndFieldsWindow.h"
#include "designer/DesignerStart.h"
#include "designer/DesignerTexts.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Procedure.h"

namespace bandlay {

namespace {
// A small about box that goes away after five seconds or at a click.
class AboutBox : public QLabel {
 public:
  AboutBox() : QLabel(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    // The box has no parent and nobody keeps a pointer to it, so it has to delete itself when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DesignerAbout"));
    setText(QStringLiteral("<h3>Report Designer</h3><p>Designs of printed reports: bands, fields, texts, boxes, "
                           "lines and pictures.</p>"));
    setMargin(16);
    setFrameStyle(QFrame::Box);
    // The box is the timer's receiver, so a click that closes and deletes it earlier also cancels
    // the timer.
    QTimer::singleShot(5000, this, &QWidget::close);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { close(); }
};

// Holds the one window that counts as running. The QPointer turns null by itself if the window is
// destroyed.
QPointer<ReportDesignerWindow>& theWindow() {
  static QPointer<ReportDesignerWindow> w;
  return w;
}
}  // namespace

// Null as soon as a close has been accepted, even while the window object still exists.
ReportDesignerWindow* ReportDesignerWindow::running() { return theWindow().data(); }

ReportDesignerWindow::ReportDesignerWindow() : Window(QStringLiteral("ReportDesigner")) {
  theWindow() = this;
  setTopLevel(true);
  setHelpTopic(DesignerTextOr("HelpReportDesigner", "Report Designer"));
  setMinimumDesignSize(318, 0);
  setDesignSize(318, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(this);
  // Set on the layout rather than added to it, because buildMenus() and fitToDocument() fetch the
  // bar back through layout()->menuBar().
  layout->setMenuBar(bar);
  toolbar_ = new QToolBar(this);
  toolbar_->setIconSize(QSize(16, 16));
  layout->addWidget(toolbar_);
  view_ = new DesignCanvasView(canvas_);
  scroll_ = new QScrollArea(this);
  // The scroll area takes ownership of the view here, which is why the destructor deletes only the
  // scroll area.
  scroll_->setWidget(view_);
  // The view keeps its own size, that of the canvas, and updateCommands() resizes it by hand.
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Dark);
  layout->addWidget(scroll_, 1);
  auto* status = new QWidget(this);
  auto* sl = new QHBoxLayout(status);
  sl->setContentsMargins(4, 1, 4, 1);
  status1_ = new QLabel(status);
  status2_ = new QLabel(status);
  status1_->setObjectName(QStringLiteral("Status1"));
  status2_->setObjectName(QStringLiteral("Status2"));
  status1_->setMinimumWidth(220);
  sl->addWidget(status1_);
  sl->addWidget(status2_, 1);
  layout->addWidget(status);

  // Must come before buildToolbar(), which looks up the menu actions in actions_ and uses them
  // without a null check.
  buildMenus();
  buildToolbar();
  view_->handler = [this](const CanvasEvent& e) { return canvasEvent(e); };
  view_->contextMenu = [this](int, int, QPoint global) { popup(global); };
  view_->fieldDropped = [this](qint32 field, int x, int y) {
    // The drop creates the control in the session; the controls window is then told, so that it
    // shows the new control's format.
    session_.DropField(field, x, y);
    tellSelection(true);
    // The drag came from the controls-and-fields window: the keys that follow are for the placed control.
    activateWindow();
    view_->setFocus();
  };
  session_.changed = [this] { updateCommands(); };
  // However the selection or the selected control's format changed (a click, keys, a dialog, a command, the
  // controls window itself, another design), the controls window shows it.
  session_.selectionShown = [this] {
    // The controls window may be closed at any time, so it is looked up at each call instead of
    // being kept.
    if (ControlsAndFieldsWindow* w = ControlsAndFieldsWindow::running()) w->follow(session_.designer());
  };
  // Paired with ReleaseTables() in closeEvent(), or in the destructor if the window goes without
  // an accepted close.
  DesignerSession::UseTables();
  updateCommands();
  whenPlaced([this] { fitToDocument(); });
}

ReportDesignerWindow::~ReportDesignerWindow() {
  // After an accepted close another window may have registered itself, and that entry must not be
  // wiped out.
  if (theWindow() == this) theWindow() = nullptr;
  // The canvas view draws this window's canvas and calls back into it. It goes first, told nothing more, so
  // that what it meets on its way out (the pointer leaving it as it hides) reaches no window half gone.
  view_->handler = nullptr;
  view_->contextMenu = nullptr;
  view_->fieldDropped = nullptr;
  // Deletes the view along with the scroll area, so view_ is a dangling pointer until the next
  // line clears it.
  delete scroll_;
  view_ = nullptr;
  // The session and the canvas are members and outlive this body, so their callbacks into the
  // window are cut before the members are destroyed.
  session_.changed = nullptr;
  session_.selectionShown = nullptr;
  canvas_.changed = nullptr;
  // closeEvent() has already given the tables back when released_ is set; a second release would
  // upset the pairing.
  if (!released_) DesignerSession::ReleaseTables();
}

// The key serves three purposes: it finds the text, with the given English as fallback, it is the
// action's object name, and it is the key in actions_ by which the toolbar, the popup and
// updateCommands() find the command.
QAction* ReportDesignerWindow::addCommand(QMenu* menu, const char* key, const char* text, std::function<void()> run) {
  auto* a = menu->addAction(DesignerTextOr(key, text));
  a->setObjectName(QString::fromLatin1(key));
  connect(a, &QAction::triggered, this, [this, run] {
    run();
    // Every command may change the selection, the scale or the design itself, so the enabled
    // states are worked out anew after each one.
    updateCommands();
  });
  actions_.insert(QString::fromLatin1(key), a);
  return a;
}

void ReportDesignerWindow::buildMenus() {
  auto* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
  // Fetches the designer when a command runs, not when the menu is built, as no design need be
  // open yet and New or Open may change it. The commands using it do not test for null: they rely
  // on updateCommands() disabling them while no design is open.
  auto d = [this] { return session_.designer(); };
  QMenu* file = bar->addMenu(DesignerTextOr("DesignerMenuFiles", "&File"));
  // New and Open also bring up the controls window. If no design results, startControlsWindow()
  // returns without doing anything.
  addCommand(file, "DesignerItemNewLayout", "&New layout", [this] {
    session_.New();
    startControlsWindow();
  });
  addCommand(file, "DesignerItemOpenLayout", "&Open layout", [this] {
    session_.Open();
    startControlsWindow();
  });
  addCommand(file, "DesignerItemSaveLayoutAs", "&Save layout As", [this] { session_.SaveAs(); });
  addCommand(file, "DesignerItemSaveLayout", "&Save layout", [this] { session_.Save(); });
  addCommand(file, "DesignerItemDeleteLayout", "&Delete layout", [this] { session_.Delete(); });
  file->addSeparator();
  // Import and export are separate procedures called by name and do not touch this session;
  // updateCommands() offers them only while no stored design is open.
  addCommand(file, "DesignerItemImportLayout", "&Import layout", [] { rt::Procedures::call(QStringLiteral("ImportDesigns")); });
  addCommand(file, "DesignerItemExportLayout", "&Export layout", [] { rt::Procedures::call(QStringLiteral("ExportDesigns")); });
  file->addSeparator();
  addCommand(file, "DesignerItemExitDesigner", "E&xit Designer", [this] { close(); });

  QMenu* report = bar->addMenu(DesignerTextOr("DesignerMenuReport", "&Report"));
  // The Report, Bands and Controls menus get object names because updateCommands() finds them by
  // name to disable them as a whole. The File and Help menus stay usable without a design.
  report->setObjectName(QStringLiteral("DesignerMenuReport"));
  addCommand(report, "DesignerItemReportProp", "Report &properties", [d] { d()->ReportProperties(); });
  addCommand(report, "DesignerItemScaleInch", "Scale 1/1000 &inch", [d] { d()->SetScale(QStringLiteral("1")); });
  addCommand(report, "DesignerItemScaleMM", "Scale &milimeter", [d] { d()->SetScale(QStringLiteral("M")); });
  addCommand(report, "DesignerItemBandView", "&Band view", [d] { d()->SetView(QStringLiteral("B")); });
  addCommand(report, "DesignerItemFormView", "&Form view", [d] { d()->SetView(QStringLiteral("F")); });
  addCommand(report, "DesignerItemPaperFormats", "Paper formats",
             [] { rt::Procedures::start(QStringLiteral("PaperFormatsBrowse")); });

  QMenu* bands = bar->addMenu(DesignerTextOr("DesignerMenuBands", "&Bands"));
  bands->setObjectName(QStringLiteral("DesignerMenuBands"));
  addCommand(bands, "DesignerItemBandProp", "Band &properties", [d] { d()->BandProperties(); });
  addCommand(bands, "DesignerItemInsBand", "&Insert band", [d] { d()->InsertBand(); });
  addCommand(bands, "DesignerItemDelBand", "&Delete band", [d] { d()->DeleteBand(); });

  QMenu* controls = bar->addMenu(DesignerTextOr("DesignerMenuControls", "&Controls"));
  controls->setObjectName(QStringLiteral("DesignerMenuControls"));
  addCommand(controls, "DesignerItemControlProp", "Control &properties", [d] { d()->ControlProperties(); });
  addCommand(controls, "DesignerItemInsControl", "&Insert control", [d] { d()->StartInsertControl(); });
  addCommand(controls, "DesignerItemDelControl", "&Delete control", [d] { d()->DeleteControl(); });
  controls->addSeparator();
  addCommand(controls, "DesignerItemAlignTop", "Align Top", [d] { d()->AlignTop(); });
  addCommand(controls, "DesignerItemAlignBottom", "Align Bottom", [d] { d()->AlignBottom(); });
  addCommand(controls, "DesignerItemAlignLeft", "Align Left", [d] { d()->AlignLeft(); });
  addCommand(controls, "DesignerItemAlignRight", "Align Right", [d] { d()->AlignRight(); });
  controls->addSeparator();
  addCommand(controls, "DesignerItemSameSize", "Same size", [d] { d()->SameSize(); });
  addCommand(controls, "DesignerItemSameHeight", "Same height", [d] { d()->SameHeight(); });
  addCommand(controls, "DesignerItemSameWidth", "Same width", [d] { d()->SameWidth(); });

  QMenu* help = bar->addMenu(DesignerTextOr("DesignerMenuHelp", "&Help"));
  addCommand(help, "DesignerItemContents", "&Contents", [this] { showHelp(); });
  addCommand(help, "DesignerItemSearchHelp", "&Search for help about", [this] { showHelp(); });
  addCommand(help, "DesignerItemUseHelp", "&How to use help", [] { rt::Help::show(QStringLiteral("How to use help")); });
  help->addSeparator();
  // Added without addCommand(): it is not in actions_, so its enabled state never changes and no
  // refresh follows it.
  auto* aboutItem = help->addAction(QStringLiteral("About Report Designer"));
  connect(aboutItem, &QAction::triggered, this, [this] { about(); });
}

namespace {
// Several standard icons are dark glyphs that the style's own disabled look hardly changes; a disabled
// button shows its icon faded, so a command that cannot run does not look as if it could.
QIcon fadedWhenDisabled(const QIcon& icon, QSize size) {
  const QPixmap normal = icon.pixmap(size);
  QPixmap faded(normal.size());
  // The copy has to carry the same pixel ratio. At ratio 2 a 16 by 16 icon can hold 32 by 32
  // pixels, and without the ratio the painter would draw it at half size into the copy.
  faded.setDevicePixelRatio(normal.devicePixelRatio());
  // A new pixmap has undefined contents, so it is cleared before the translucent drawing goes over
  // it.
  faded.fill(Qt::transparent);
  QPainter p(&faded);
  p.setOpacity(0.3);
  p.drawPixmap(0, 0, normal);
  // Ends the painting before the pixmap is copied into the icon; a pixmap should not be shared
  // while a painter is active on it.
  p.end();
  QIcon shown;
  shown.addPixmap(normal, QIcon::Normal);
  shown.addPixmap(faded, QIcon::Disabled);
  return shown;
}
}  // namespace

void ReportDesignerWindow::buildToolbar() {
  struct Button { const char* command; const char* tipKey; const char* tip; QStyle::StandardPixmap icon; };
  // The order here is the order on the toolbar. Each command must be a key that buildMenus() has
  // registered, except ControlsAndFields, which has no menu item and is handled apart in the loop.
  const Button buttons[] = {
      {"DesignerItemSaveLayout", "TipSave", "Save layout", QStyle::SP_DialogSaveButton},
      {"DesignerItemOpenLayout", "TipOpenLayout", "Open layout", QStyle::SP_DialogOpenButton},
      {"DesignerItemNewLayout", "TipNewLayout", "New layout", QStyle::SP_FileIcon},
      {"DesignerItemExitDesigner", "TipExitDesigner", "Exit designer", QStyle::SP_DialogCloseButton},
      {"DesignerItemAlignLeft", "TipAlignLeft", "Align left", QStyle::SP_ArrowLeft},
      {"DesignerItemAlignRight", "TipAlignRight", "Align right", QStyle::SP_ArrowRight},
      {"DesignerItemAlignTop", "TipAlignTop", "Align top", QStyle::SP_ArrowUp},
      {"DesignerItemAlignBottom", "TipAlignBottom", "Align bottom", QStyle::SP_ArrowDown},
      {"DesignerItemSameSize", "TipSameSize", "Same size", QStyle::SP_TitleBarMaxButton},
      {"DesignerItemSameHeight", "TipSameHeight", "Same height", QStyle::SP_ToolBarVerticalExtensionButton},
      {"DesignerItemSameWidth", "TipSameWidth", "Same width", QStyle::SP_ToolBarHorizontalExtensionButton},
      {"ControlsAndFields", "TipButtonPropertiesToolbox", "Properties toolbox", QStyle::SP_FileDialogDetailedView},
      {"DesignerItemContents", "TipButtonHelp", "Help", QStyle::SP_DialogHelpButton},
      {"DesignerItemSaveLayoutAs", "TipButtonSaveAs", "Save layout as", QStyle::SP_DriveFDIcon},
      {"DesignerItemFormView", "TipFormView", "Form view", QStyle::SP_FileDialogListView},
      {"DesignerItemBandView", "TipBandView", "Band view", QStyle::SP_FileDialogContentsView},
      {"DesignerItemDelBand", "TipBandDelete", "Delete band", QStyle::SP_TrashIcon},
      {"DesignerItemInsBand", "TipBandNew", "New band", QStyle::SP_FileDialogNewFolder},
      {"DesignerItemControlProp", "TipControlProp", "Control properties", QStyle::SP_FileDialogInfoView},
      {"DesignerItemReportProp", "TipReportProp", "Report properties", QStyle::SP_ComputerIcon},
      {"DesignerItemBandProp", "TipBandProp", "Band properties", QStyle::SP_DirIcon},
      {"DesignerItemDelControl", "TipControlDelete", "Delete control", QStyle::SP_DialogDiscardButton},
      {"DesignerItemInsControl", "TipControlNew", "New control", QStyle::SP_DialogApplyButton},
  };
  for (const Button& b : buttons) {
    auto* a = toolbar_->addAction(fadedWhenDisabled(style()->standardIcon(b.icon), toolbar_->iconSize()),
                                  DesignerTextOr(b.tipKey, b.tip));
    a->setToolTip(DesignerTextOr(b.tipKey, b.tip));
    const QString command = QString::fromLatin1(b.command);
    // This button has its own action and is not disabled without a design; a click then does
    // nothing unless the controls window is already open.
    if (command == QLatin1String("ControlsAndFields")) {
      a->setObjectName(command);
      actions_.insert(command, a);
      connect(a, &QAction::triggered, this, [this] {
        if (ControlsAndFieldsWindow* w = ControlsAndFieldsWindow::running()) w->bringForward();
        else startControlsWindow();
      });
      continue;
    }
    // The prefix keeps the button's name apart from its menu item's, as in
    // ToolDesignerItemSaveLayout beside DesignerItemSaveLayout.
    a->setObjectName(QStringLiteral("Tool") + command);
    QAction* menuItem = actions_.value(command);
    // The button triggers the menu action instead of repeating its code, so the refresh in
    // addCommand() follows here too.
    connect(a, &QAction::triggered, menuItem, &QAction::trigger);
    // updateCommands() sets only the menu actions; their changed signal carries the enabled state
    // over to the buttons.
    connect(menuItem, &QAction::changed, a, [a, menuItem] { a->setEnabled(menuItem->isEnabled()); });
    // The signal reports later changes only, so the present state is copied once here.
    a->setEnabled(menuItem->isEnabled());
  }
  toolbar_->addSeparator();
  toolbar_->addWidget(new QLabel(DesignerTextOr("ToolbartextsStep", "Step") + QLatin1Char(' '), toolbar_));
  step_ = new QSpinBox(toolbar_);
  step_->setObjectName(QStringLiteral("Step"));
  step_->setRange(1, 9999);
  toolbar_->addWidget(step_);
  connect(step_, &QSpinBox::valueChanged, this, [this](int v) {
    // The box exists before any design does, hence the test.
    if (session_.designer()) session_.designer()->SetStep(v);
  });
}

// Brings everything the window shows into line with the session. It can be called at any time and
// as often as needed: it reads the state afresh and keeps only the last state shown, to notice a
// change.
void ReportDesignerWindow::updateCommands() {
  using S = DesignerSession::State;
  const S state = session_.state();
  LayoutDesigner* d = session_.designer();
  setWindowTitle(session_.caption());
  auto enable = [this](const char* key, bool on) {
    if (QAction* a = actions_.value(QString::fromLatin1(key))) a->setEnabled(on);
  };
  // The tests below put this before each use of d, so d is not touched when there is no design.
  // They count on the session having a designer in every other state.
  const bool open = state != S::NoDesign;
  for (const char* k : {"DesignerItemSaveLayoutAs", "DesignerItemReportProp", "DesignerItemPaperFormats",
                        "DesignerItemInsControl"})
    enable(k, open);
  // Plain saving and deleting need a design that is already stored; a new one goes through Save
  // As, which is enabled for any open design.
  enable("DesignerItemSaveLayout", state == S::StoredDesign);
  enable("DesignerItemDeleteLayout", state == S::StoredDesign);
  enable("DesignerItemImportLayout", state != S::StoredDesign);
  enable("DesignerItemExportLayout", state != S::StoredDesign);
  enable("DesignerItemBandProp", open && d->IsBandSelected());
  enable("DesignerItemDelBand", open && d->IsBandSelected());
  enable("DesignerItemInsBand", open && d->CanInsertBand());
  enable("DesignerItemControlProp", open && d->IsControlSelected());
  enable("DesignerItemDelControl", open && d->IsControlSelected());
  // Aligning and sizing work on tagged controls, so a selected control alone does not enable them.
  const bool tagged = open && d->TaggedCount() > 0;
  for (const char* k : {"DesignerItemAlignTop", "DesignerItemAlignBottom", "DesignerItemAlignLeft",
                        "DesignerItemAlignRight", "DesignerItemSameSize", "DesignerItemSameHeight",
                        "DesignerItemSameWidth"})
    enable(k, tagged);
  // Of the two scales, and likewise of the two views below, only the one not in use is offered.
  enable("DesignerItemScaleInch", open && d->millimetres());
  enable("DesignerItemScaleMM", open && !d->millimetres());
  enable("DesignerItemBandView", open && d->GetView() != QLatin1String("B"));
  enable("DesignerItemFormView", open && d->GetView() != QLatin1String("F"));
  for (const char* menu : {"DesignerMenuReport", "DesignerMenuBands", "DesignerMenuControls"})
    if (auto* m = findChild<QMenu*>(QString::fromLatin1(menu))) m->setEnabled(open);
  step_->setEnabled(open);
  if (open) {
    // Without the blocker, setValue() would call SetStep() on the designer through the box's own
    // signal.
    const QSignalBlocker block(step_);
    // One click on the arrows is about the same distance in both units: 40 thousandths of an inch
    // are 1.016 mm.
    step_->setSingleStep(d->millimetres() ? 1 : 40);
    step_->setValue(d->GetStep());
  }
  status1_->setText(canvas_.status(StatusPosition));
  status2_->setText(canvas_.status(StatusSelection));
  // The scroll area does not resize its widget, so a change of paper or scale reaches the scroll
  // bars only through this.
  view_->resize(view_->sizeHint());
  scroll_->setVisible(open);
  // The window is refitted only when the session's state changes, so a size chosen by the user
  // survives ordinary commands on the same design.
  if (state != shownState_) {
    shownState_ = state;
    fitToDocument();
  }
}

void ReportDesignerWindow::fitToDocument() {
  // Without a design the window is its menu and toolbar; with one it is sized to the paper, as far as the
  // screen allows (the canvas scrolls beyond that).
  const QSize chrome(0, layout()->menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
                            status1_->parentWidget()->sizeHint().height());
  // At least as wide as the toolbar, so that none of its buttons hides behind an overflow arrow.
  const int width = std::max(units().toPixelsX(318), toolbar_->sizeHint().width() + layout()->contentsMargins().left() +
                                                          layout()->contentsMargins().right());
  if (!session_.designer()) {
    // Lets the window shrink to its menu and toolbar.
    setMinimumHeight(0);
    resize(width, chrome.height());
    return;
  }
  // Adds the scroll area's frame on both sides and 20 pixels of slack: with a frame of 1 pixel, 22
  // pixels in each direction beyond the canvas.
  const QSize canvas = view_->sizeHint() + QSize(scroll_->frameWidth() * 2 + 20, scroll_->frameWidth() * 2 + 20);
  // The window and its frame (title bar and borders) stay on the screen, also when the window manager has
  // not framed the window yet: its frame is then guessed, and the place taken again once it is known.
  const QRect wanted(geometry().topLeft(), QSize(std::max(width, canvas.width()), chrome.height() + canvas.height()));
  setGeometry(rt::placeOnScreen(this, wanted.x(), wanted.y(), wanted.width(), wanted.height()));
  rt::keepOnScreenWhenFramed(this, wanted.x(), wanted.y(), wanted.width(), wanted.height());
}

// Receives what happens on the canvas and returns nonzero if it was used. While a tool is chosen,
// a left press or Escape ends the placing; all other events, pointer moves among them, go to the
// designer as usual.
int ReportDesignerWindow::canvasEvent(const CanvasEvent& e) {
  LayoutDesigner* d = session_.designer();
  if (!d) return 0;
  int taken = 0;
  ControlsAndFieldsWindow* controls = ControlsAndFieldsWindow::running();
  // An open controls window decides which tool is chosen; tool_ counts only when there is none.
  const int tool = controls ? controls->tool() : tool_;
  if (tool && (e.type == CanvasEvent::LeftPress || (e.type == CanvasEvent::Key && e.key == Qt::Key_Escape))) {
    // The click places a control of the chosen kind; Escape ends the placing with none placed.
    tool_ = 0;
    if (e.type == CanvasEvent::LeftPress && session_.PlaceTool(tool, e.x, e.y)) tellSelection(true);
    // Called even if nothing was placed, after Escape for example, so that the controls window
    // does not keep the tool chosen.
    if (controls) controls->placementDone();
    taken = 1;
  } else {
    // Remembered before the designer handles the event, since that is the only way to see
    // afterwards whether the press changed the selection. A press on the control already selected
    // then tells the controls window nothing new.
    const quint8 kind = d->SELECTEDCTRL;
    const qint32 control = d->CURRENTCONTROL;
    taken = d->HandleEvent(e);
    if (e.type == CanvasEvent::LeftPress && (d->SELECTEDCTRL != kind || d->CURRENTCONTROL != control))
      tellSelection(d->IsControlSelected());
  }
  // Run for every event, as the status texts on the position and selection may have changed.
  updateCommands();
  return taken;
}

// Opens the controls window, or reuses the one that is open, and points it at the present design.
void ReportDesignerWindow::startControlsWindow() {
  if (!session_.designer()) return;
  ControlsAndFieldsWindow* w = ControlsAndFieldsWindow::running();
  if (!w) {
    w = ControlsAndFieldsWindow::open(this);
    // Connected only when the window is newly opened. Connecting on every call would apply each
    // format several times.
    connect(w, &ControlsAndFieldsWindow::applyFormat, this, [this](const ControlFormat& f) {
      // The designer is looked up when the signal arrives, because the design may have been closed
      // or replaced since the connection was made.
      if (LayoutDesigner* d = session_.designer()) ApplyFormat(*d, f);
      updateCommands();
    });
  }
  // A window that was already open is told as well, since the new design may belong to another
  // report type.
  w->typeChanged(session_.design().type);
  // Opened anew or for another design, it shows the control selected now, or nothing.
  w->showSelection(session_.designer());
}

// With control true the controls window is told that a control was selected; otherwise it is asked
// to show whatever the selection is now, which may be nothing. Without that window only the
// commands are refreshed.
void ReportDesignerWindow::tellSelection(bool control) {
  if (ControlsAndFieldsWindow* w = ControlsAndFieldsWindow::running()) {
    if (control && session_.designer()) w->controlSelected(*session_.designer());
    else w->showSelection(session_.designer());
  }
  updateCommands();
}

void ReportDesignerWindow::popup(QPoint global) {
  LayoutDesigner* d = session_.designer();
  if (!d) return;
  QMenu menu(this);
  // The popup reuses the menu bar's actions, so its entries have the same enabled state and do the
  // same. The menu does not own them, and they outlive it.
  auto add = [&](const char* key) { menu.addAction(actions_.value(QString::fromLatin1(key))); };
  // The entries follow the selection: a control first, then a band, and the report itself when
  // neither is selected.
  if (d->IsControlSelected()) {
    for (const char* k : {"DesignerItemControlProp", "DesignerItemInsControl", "DesignerItemDelControl"}) add(k);
    menu.addSeparator();
    for (const char* k : {"DesignerItemAlignTop", "DesignerItemAlignBottom", "DesignerItemAlignLeft", "DesignerItemAlignRight"}) add(k);
    menu.addSeparator();
    for (const char* k : {"DesignerItemSameSize", "DesignerItemSameHeight", "DesignerItemSameWidth"}) add(k);
  } else if (d->IsBandSelected()) {
    for (const char* k : {"DesignerItemBandProp", "DesignerItemInsBand", "DesignerItemDelBand"}) add(k);
    menu.addSeparator();
    add("DesignerItemInsControl");
  } else {
    add("DesignerItemReportProp");
    menu.addSeparator();
    add("DesignerItemScaleInch"), add("DesignerItemScaleMM");
    menu.addSeparator();
    add("DesignerItemBandView"), add("DesignerItemFormView");
    menu.addSeparator();
    add("DesignerItemInsBand");
  }
  // Waits here until the popup closes, so the menu can live on the stack.
  menu.exec(global);
}

// Shown without waiting, so the designer stays usable while the box is up.
void ReportDesignerWindow::about() {
  (new AboutBox)->show();
}

// Goes through close() so that closeEvent() can ask the session first and clean up.
void ReportDesignerWindow::reject() { close(); }

// Escape ends placing a control or a drag on the canvas, and nothing else: the designer is no dialog that
// Escape dismisses. Exit and the close box close it.
void ReportDesignerWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Accepted here so that it reaches neither the base class, which might dismiss the window, nor
    // a parent.
    e->accept();
    return;
  }
  Window::keyPressEvent(e);
}

// The session decides first; a refusal leaves the window, its tables and the controls window as
// they were. Nothing may be given up before that answer.
void ReportDesignerWindow::closeEvent(QCloseEvent* e) {
  if (!session_.MayClose()) {
    e->ignore();
    return;
  }
  // The controls window shows this designer's selection and sends its formats here, so it goes
  // too.
  if (ControlsAndFieldsWindow* w = ControlsAndFieldsWindow::running()) w->close();
  if (!released_) DesignerSession::ReleaseTables();
  // Tells the destructor, and a second close event, that the tables have been given back.
  released_ = true;
  // Cleared now and not left to the destructor, because the window object may outlive its closing,
  // and running() must no longer find it.
  if (theWindow() == this) theWindow() = nullptr;
  // Named with its class on purpose: the window's own reject() calls close() and would lead
  // straight back here.
  rt::Window::reject();
  e->accept();
}

// The hooks capture nothing and look the window up at each call, so they stay valid as windows
// come and go.
DesignerWindowHooks ReportDesignerWindowHooks() {
  DesignerWindowHooks h;
  h.running = [] { return ReportDesignerWindow::running() != nullptr; };
  h.bringForward = [] {
    if (ReportDesignerWindow* w = ReportDesignerWindow::running()) {
      // A minimised window has to be restored first, since raising alone would not show it.
      w->showNormal();
      w->raise();
      w->activateWindow();
    }
  };
  // The window runs beside its starter, on the logical thread the designer was started on.
  h.open = [] { rt::openWindow<ReportDesignerWindow>(rt::Invocation::Started); };
  return h;
}

}  // namespace bandlay
