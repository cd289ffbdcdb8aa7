#pragma once
// Runs a page-loaded list in its window with the window's own design: its size and minimum size in dialog
// units, its help topic and the caption of its closing button.
//
//   tvp::RunList(tvp::BrowseMediaDefinition(), {158, 157, 158, 157, "BrowseMedia", "E&xit"}, how);
#include <QString>

#include "catalogue/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

struct ListWindowDesign {
  int width = 0;
  int height = 0;
  int minimumWidth = 0;
  int minimumHeight = 0;
  QString helpTopic;
  QString closeCaption;  // empty keeps the machinery's "Cl&ose"
};

// Called: modal on this logical thread, returns the list's response. Started: opens the window and
// returns 0 at once.
int RunList(BrowseDefinition definition, const ListWindowDesign& design, rt::Invocation how);

}  // namespace tvp
