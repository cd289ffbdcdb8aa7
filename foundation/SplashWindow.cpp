#include "foundation/SplashWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "foundation/Main.h"
#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "foundation/SetupWizard.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"

namespace tvp {
namespace {

constexpr int kShownMs = 1000;

// The start-up windows in the order the frame opens them, with the frame command that opens each.
struct StartUpWindow {
  quint8 Settings::*on;
  int control;
};
const StartUpWindow kStartUp[] = {
    {&Settings::SU_Songs, -32},
    {&Settings::SU_Albums, -31},
    {&Settings::SU_Playlists, -42},
    {&Settings::SU_Labels, -41},
};

bool frameOffers(int control) {
  return std::find(FrameCommands.begin(), FrameCommands.end(), control) != FrameCommands.end();
}

}  // namespace

Splash::Splash() : Window(QStringLiteral("SplashWindow")) {
  // The frame keeps the keys, and a menu the user has opened in it stays open (another window showing
  // would close it): its commands work while the picture shows, and close it.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setTopLevel(true);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(ProgramPicture(QStringLiteral("tvp2000a.gif")));
  place(picture, 0, 0, 200, 100);
  auto* version = new QLabel(rt::formatPicture(VersionText, QStringLiteral("@s50")), this);
  version->setObjectName(QStringLiteral("VersionText"));
  version->setAlignment(Qt::AlignCenter);
  place(version, 0, 104, 200, 10);
  setFixedDesignSize(200, 118);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &Splash::postClose);
  timer_->start(kShownMs);
}

void Splash::postClose() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

void Splash::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) postClose();
}

void Splash::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) postClose();
}

void Splash::done(int result) {
  timer_->stop();
  // The thread outlives its window for the duties that follow it.
  std::shared_ptr<rt::Thread> keep = thread().shared_from_this();
  const bool first = !closing_;
  closing_ = true;
  Window::done(result);
  if (!first) return;
  QTimer::singleShot(0, qApp, [keep] {
    rt::Thread::Scope in(*keep);
    // The duties belong to the frame's session: a frame that has gone meanwhile takes them with it, so
    // they never run against the settings of a later session.
    const rt::Thread* frame = rt::Thread::find(FrameThread);
    QWidget* frameWindow = frame ? frame->window() : nullptr;
    if (frameWindow) rt::whenNoModal(frameWindow, [keep] { SplashCloseDuties(); });
  });
}

void SplashCloseDuties() {
  // The wizard stores and loads the settings again, so what follows sees the user's choices.
  if (AppSettings.SetupWizardComplete == 0) SetupWizard();
  if (AppSettings.ShowTips) {
    if (AppSettings.DbgMode) {
      rt::messageBox(QStringLiteral("Introduction"), QStringLiteral("Add Tips"));
      rt::Procedures::call(QStringLiteral("BrowseTips"));
    } else {
      rt::RequestCode() = rt::RequestChange;
      rt::Procedures::call(QStringLiteral("UpdateTVPTips"));
    }
  }
  if (FrameThread != 0) {
    for (const StartUpWindow& w : kStartUp)
      if (AppSettings.*w.on && frameOffers(w.control)) rt::postAccepted(FrameThread, w.control);
  }
  rt::ResponseCode() = rt::ResponseCancelled;
}

void SplashWindow(rt::Invocation how) { rt::openWindow<Splash>(how); }

}  // namespace tvp
