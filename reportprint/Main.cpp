/*
 * Runs the program's main window, from opening the designer tables to closing them. A menu or
 * toolbar control arrives in command(), is looked up in the command table and is carried out by
 * perform(), which starts a procedure, passes the control on to the active window or calls the
 * shared frame actions. tablesOpened_ links open() and close(), so the designs are closed once
 * however often close() runs.
 */
#include "reportprint/Main.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

#include "foundation/FrameWindow.h"
#include "foundation/SessionEnd.h"
#include "reportprint/DesignerNames.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/ReportCommands.h"
#include "reportprint/ReportFrameWindow.h"
#include "reportprint/TableDictionary.h"
#include "reportprint/WindowPlaces.h"
#include "runtime/devices/Processes.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"

namespace rp {

Frame::Frame() : ProgramFrame(PositionFile, PlaceKeys()) {}

Frame::~Frame() { close(); }

ReportFrameWindow* Frame::window() const { return static_cast<ReportFrameWindow*>(frameWindow()); }

void Frame::open() {
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  NameDesignerTables();
  Relations(R_Design).open();
  Files(R_Types).ready();
  Files(R_StdDes).ready();
  tablesOpened_ = true;

  attach(new ReportFrameWindow);
  // The window must be attached first, since window() returns the attached one.
  window()->setCloseCheck([this] { return closeOthers(); });
  show();
  // The close is queued to the event loop and modal windows go first. The QPointer guards against
  // a frame that is already gone by then.
  watchSessionEnd(std::make_unique<tvp::SessionEnd>([w = QPointer<ReportFrameWindow>(window())] {
    if (w) QMetaObject::invokeMethod(w, [w] { rt::closeModalWindows([w] { if (w) w->close(); }); }, Qt::QueuedConnection);
  }));
  restorePosition();
}

void Frame::close() {
  if (tablesOpened_) {
    tablesOpened_ = false;
    Relations(R_Design).close();
  }
  // Closing down, the frame goes without closing the other windows first.
  if (window()) window()->setCloseCheck({});
  closeWindow();
}

bool Frame::closeOthers() {
  window()->area()->closeAllSubWindows();
  bool others = !window()->area()->subWindowList().isEmpty();
  // Every remaining window is asked, even after one has refused.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == window() || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    if (!w->close()) others = true;
  }
  return !others;
}

void Frame::command(int control) {
  if (const ReportCommand* c = ReportCommandFor(control)) perform(*c);
}

void Frame::perform(const ReportCommand& c) {
  switch (c.action) {
    case ReportAction::Menu:
      break;
    case ReportAction::Forward:
      // Without an active window, or one owned by a thread, the control is dropped.
      if (QMdiSubWindow* active = window()->area()->activeSubWindow())
        if (rt::Thread* owner = rt::Thread::owner(active->widget())) rt::postAccepted(owner->number(), c.control);
      break;
    case ReportAction::Start:
      rt::Procedures::start(QString::fromLatin1(c.procedure));
      break;
    case ReportAction::Backup:
      rt::processes().startDetached(BackupProgram, {BackupArgument});
      window()->update();
      break;
    default:
      tvp::RunCommonFrameAction(c.action, window(), window()->area());
      break;
  }
}

void Main() { Frame().execute(); }

}  // namespace rp
