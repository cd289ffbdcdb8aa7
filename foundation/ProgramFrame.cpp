/*
 * Takes a main window through opening, event loop and closing, with the steps in between supplied
 * by derived frames. attach() has to come before show() and restorePosition(), which use window_,
 * and closeWindow() before the window is deleted, since saving the position needs it.
 */
#include "foundation/ProgramFrame.h"

#include <QEventLoop>

#include "foundation/MdiFrameWindow.h"
#include "foundation/SessionEnd.h"
#include "runtime/ui/Window.h"

namespace tvp {
namespace {
const QString kSection = QStringLiteral("Main");
}  // namespace

ProgramFrame::ProgramFrame(const QString& positionFile, rt::PositionKeys keys)
    : positionFile_(positionFile), keys_(std::move(keys)) {}

ProgramFrame::~ProgramFrame() { deleteWindow(); }

// Clearing the pointer lets the destructor call this again harmlessly.
void ProgramFrame::deleteWindow() {
  delete window_;
  window_ = nullptr;
}

void ProgramFrame::execute() {
  open();
  run();
  close();
}

QString ProgramFrame::positionFile() const {
  return positionFile_.isEmpty() ? procedure_.positionIniName() : positionFile_;
}

void ProgramFrame::attach(MdiFrameWindow* window) {
  window_ = window;
  rt::Thread::current().attachWindow(window_);
  rt::Window::setFrameArea(window_->area());
  QObject::connect(window_, &MdiFrameWindow::chosen, window_, [this](int control) { command(control); });
}

void ProgramFrame::show() {
  window_->show();
  shown_ = true;
}

void ProgramFrame::restorePosition() { rt::RestoreWindowPosition(window_, kSection, positionFile(), keys_); }

void ProgramFrame::watchSessionEnd(std::unique_ptr<SessionEnd> sessionEnd) { sessionEnd_ = std::move(sessionEnd); }

void ProgramFrame::run() {
  // Without a visible window no closed signal would come to end the loop.
  if (!window_ || !window_->isVisible()) return;
  QEventLoop loop;
  QObject::connect(window_, &MdiFrameWindow::closed, &loop, &QEventLoop::quit);
  loop.exec();
}

void ProgramFrame::closeWindow() {
  sessionEnd_.reset();
  if (shown_) {
    // Cleared first, so a repeated call skips the saving and detaching.
    shown_ = false;
    rt::SaveWindowPosition(window_, kSection, positionFile(), keys_);
    if (window_->isVisible()) window_->close();
    rt::Thread::current().detachWindow(window_);
    rt::Window::setFrameArea(nullptr);
  }
  procedure_.end();
}

}  // namespace tvp
