#include "catalogue/RunList.h"

#include <QPushButton>

#include "catalogue/BrowseWindow.h"
#include "foundation/WindowPosition.h"

namespace tvp {

int RunList(BrowseDefinition definition, const ListWindowDesign& design, rt::Invocation how) {
  auto* w = new BrowseWindow(std::move(definition));
  w->setDesignSize(design.width, design.height);
  w->setMinimumDesignSize(design.minimumWidth, design.minimumHeight);
  // The window restored its place at its own design size; the saved place wins over this one too.
  RestoreWindowPosition(w, w->objectName(), w->positionIniName());
  w->setHelpTopic(design.helpTopic);
  if (!design.closeCaption.isEmpty())
    if (auto* close = w->findChild<QPushButton*>(QStringLiteral("Close"))) close->setText(design.closeCaption);
  const int response = w->run(how);
  if (how == rt::Invocation::Called) delete w;
  return response;
}

}  // namespace tvp
