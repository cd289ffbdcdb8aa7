#pragma once
// The "Report Designer" window: menu bar, toolbar, canvas and status bar over a DesignerSession.
#include <QAction>
#include <QHash>
#include <QPointer>

#include "designer/DesignCanvasView.h"
#include "designer/DesignerSession.h"
#include "runtime/ui/Window.h"

class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace bandlay {

class ReportDesignerWindow : public rt::Window {
  Q_OBJECT

 public:
  ReportDesignerWindow();
  ~ReportDesignerWindow() override;

  DesignerSession& session() { return session_; }
  DesignCanvasView* canvasView() const { return view_; }
  // A command by its text key ("DesignerItemSaveLayout"...), for tests and the toolbar.
  QAction* command(const QString& key) const { return actions_.value(key); }
  // The running designer window of the process, if any.
  static ReportDesignerWindow* running();

  // A tool chosen for the next click on a band, when no controls-and-fields window chooses it (0 none).
  void setTool(int tool) { tool_ = tool; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;

 private:
  QAction* addCommand(QMenu* menu, const char* key, const char* text, std::function<void()> run);
  void buildMenus();
  void buildToolbar();
  void updateCommands();
  void popup(QPoint global);
  int canvasEvent(const CanvasEvent& e);
  void about();
  void startControlsWindow();
  void tellSelection(bool control);
  void fitToDocument();

  DesignCanvas canvas_;
  DesignerSession session_{canvas_};
  DesignCanvasView* view_;
  QScrollArea* scroll_;
  QToolBar* toolbar_ = nullptr;
  QSpinBox* step_ = nullptr;
  QLabel* status1_;
  QLabel* status2_;
  QHash<QString, QAction*> actions_;
  int tool_ = 0;
  DesignerSession::State shownState_ = DesignerSession::State::NoDesign;
  bool released_ = false;
};

struct DesignerWindowHooks;
// How THEREPORTDESIGNER finds, brings forward and opens this window.
DesignerWindowHooks ReportDesignerWindowHooks();

}  // namespace bandlay
