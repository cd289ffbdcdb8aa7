#include "reportprint/Main.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

#include "foundation/FrameWindow.h"
#include "foundation/SessionEnd.h"
#include "foundation/WindowPosition.h"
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
namespace {

const QString kSection = QStringLiteral("Main");


}  // namespace

Frame::Frame() = default;

Frame::~Frame() {
  close();
  delete window_;
}

void Frame::open() {
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  NameDesignerTables();
  Relations(R_Design).open();
  Files(R_Types).ready();
  Files(R_StdDes).ready();
  tablesOpened_ = true;

  window_ = new ReportFrameWindow;
  rt::Thread::current().attachWindow(window_);
  rt::Window::setFrameArea(window_->area());
  QObject::connect(window_, &ReportFrameWindow::chosen, window_, [this](int control) { command(control); });
  window_->setCloseCheck([this] { return closeOthers(); });
  window_->show();
  windowShown_ = true;
  sessionEnd_ = std::make_unique<tvp::SessionEnd>([w = QPointer<ReportFrameWindow>(window_)] {
    if (w) QMetaObject::invokeMethod(w, [w] { rt::closeModalWindows([w] { if (w) w->close(); }); }, Qt::QueuedConnection);
  });
  tvp::RestoreWindowPosition(window_, kSection, PositionFile, PlaceKeys());
}

void Frame::run() {
  if (!window_ || !window_->isVisible()) return;
  QEventLoop loop;
  QObject::connect(window_, &ReportFrameWindow::closed, &loop, &QEventLoop::quit);
  loop.exec();
}

void Frame::close() {
  if (tablesOpened_) {
    tablesOpened_ = false;
    Relations(R_Design).close();
  }
  sessionEnd_.reset();
  if (windowShown_) {
    windowShown_ = false;
    tvp::SaveWindowPosition(window_, kSection, PositionFile, PlaceKeys());
    if (window_->isVisible()) {
      window_->setCloseCheck({});
      window_->close();
    }
    rt::Thread::current().detachWindow(window_);
    rt::Window::setFrameArea(nullptr);
  }
  procedure_.end();
}

bool Frame::closeOthers() {
  window_->area()->closeAllSubWindows();
  bool others = !window_->area()->subWindowList().isEmpty();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == window_ || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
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
      if (QMdiSubWindow* active = window_->area()->activeSubWindow())
        if (rt::Thread* owner = rt::Thread::owner(active->widget())) rt::postAccepted(owner->number(), c.control);
      break;
    case ReportAction::Start:
      rt::Procedures::start(QString::fromLatin1(c.procedure));
      break;
    case ReportAction::Backup:
      rt::processes().startDetached(BackupProgram, {BackupArgument});
      window_->update();
      break;
    default:
      tvp::RunCommonFrameAction(c.action, window_, window_->area());
      break;
  }
}

void Main() {
  Frame frame;
  frame.open();
  frame.run();
  frame.close();
}

}  // namespace rp
