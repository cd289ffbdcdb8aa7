#include "reportprint/ReportFrameWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

#include "foundation/ProgramPicture.h"
#include "reportprint/ReportCommands.h"
#include "runtime/ui/DialogUnits.h"
#include "runtime/ui/Window.h"

namespace rp {
namespace {

// The toolbar's pictures when the icon files are not installed: the style's pictures of the same meaning.
QIcon toolIcon(const QWidget* w, const QString& file) {
  const QPixmap installed = tvp::ProgramPicture(file);
  if (!installed.isNull()) return installed;
  static const QHash<QString, QStyle::StandardPixmap> standIns = {
      {"VCRFIRST.ICO", QStyle::SP_MediaSkipBackward}, {"VCRPRIOR.ICO", QStyle::SP_MediaSeekBackward},
      {"VCRUP.ICO", QStyle::SP_ArrowUp},              {"FIND.ICO", QStyle::SP_FileDialogContentsView},
      {"VCRDOWN.ICO", QStyle::SP_ArrowDown},          {"VCRNEXT.ICO", QStyle::SP_MediaSeekForward},
      {"VCRLAST.ICO", QStyle::SP_MediaSkipForward},   {"MARK.ICO", QStyle::SP_DialogApplyButton},
      {"INSERT.ICO", QStyle::SP_FileDialogNewFolder}, {"EDIT.ICO", QStyle::SP_FileDialogDetailedView},
      {"DELETE.ICO", QStyle::SP_TrashIcon},           {"DITTO.ICO", QStyle::SP_BrowserReload},
      {"HELP.ICO", QStyle::SP_DialogHelpButton}};
  return w->style()->standardIcon(standIns.value(file, QStyle::SP_CustomBase));
}

}  // namespace

ReportFrameWindow::ReportFrameWindow() : area_(new QMdiArea(this)) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Tunavist Pro Report Designer Module"));
  setWindowIcon(tvp::ProgramPicture(QStringLiteral("022.ICO")));
  setFont(rt::windowFont());
  area_->setObjectName(QStringLiteral("Area"));
  setCentralWidget(area_);
  statusBar();
  build();
  resize(800, 600);
}

void ReportFrameWindow::build() {
  QHash<int, QMenu*> menus;
  QToolBar* tools = addToolBar(QStringLiteral("Toolbar"));
  tools->setObjectName(QStringLiteral("Toolbar"));
  tools->setMovable(false);
  for (const ReportCommand& c : ReportCommandTable()) {
    const QString text = QString::fromUtf8(c.text);
    QAction* action;
    if (c.action == ReportAction::Menu) {
      QMenu* menu = c.place == MenuBar ? menuBar()->addMenu(text) : menus.value(c.place)->addMenu(text);
      menus.insert(c.control, menu);
      action = menu->menuAction();
    } else {
      action = new QAction(text, this);
      rt::setControlNumber(action, c.control);
      const int control = c.control;
      connect(action, &QAction::triggered, this, [this, control] { emit chosen(control); });
      if (c.place == ToolBar) {
        action->setIcon(toolIcon(this, QString::fromLatin1(c.procedure)));
        action->setToolTip(text);
        tools->addAction(action);
        tools->widgetForAction(action)->setObjectName(text);
      } else {
        menus.value(c.place)->addAction(action);
      }
    }
    action->setStatusTip(QString::fromUtf8(c.status));
    action->setEnabled(!c.disabled);
    if (c.separatorAfter) menus.value(c.place)->addSeparator();
  }
}

void ReportFrameWindow::closeEvent(QCloseEvent* event) {
  if (closeCheck_ && !closeCheck_()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  emit closed();
}

}  // namespace rp
