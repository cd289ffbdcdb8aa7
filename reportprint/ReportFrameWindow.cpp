/*
 * Builds the frame's menus and toolbar from the command table. The constructor hands the base
 * frame its two top places and calls build(), which walks the table once and adds one item per
 * row. Toolbar rows also get a tip and a picture, taken from the installed icon file or else from
 * the widget style.
 */
#include "reportprint/ReportFrameWindow.h"

#include <QHash>
#include <QStyle>

#include "foundation/ProgramPicture.h"
#include "reportprint/ReportCommands.h"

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
  // The names are matched exactly, case included; one that is not listed falls to SP_CustomBase,
  // which is none of Qt's own pictures.
  return w->style()->standardIcon(standIns.value(file, QStyle::SP_CustomBase));
}

}  // namespace

ReportFrameWindow::ReportFrameWindow() : MdiFrameWindow(QStringLiteral("Tunavist Pro Report Designer Module"), MenuBar, ToolBar) {
  setWindowIcon(tvp::ProgramPicture(QStringLiteral("022.ICO")));
  build();
}

void ReportFrameWindow::build() {
  for (const ReportCommand& c : ReportCommandTable()) {
    // A Menu row's control number is the place its items name: rows with place 3 belong to the
    // menu whose control is 3, FileMenu.
    tvp::FrameItem item{c.control, c.place, c.action == ReportAction::Menu, QString::fromUtf8(c.text)};
    item.status = QString::fromUtf8(c.status);
    if (c.place == ToolBar) {
      item.tip = item.text;
      item.icon = toolIcon(this, QString::fromLatin1(c.procedure));
    }
    item.enabled = !c.disabled;
    item.separatorAfter = c.separatorAfter;
    addItem(item);
  }
}

}  // namespace rp
