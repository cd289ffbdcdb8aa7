#pragma once
// The command table of the report printing program's frame: its menus, menu items and toolbar buttons in
// display order, with their texts, status texts and what choosing them does.
#include <vector>

#include "foundation/FrameCommandTable.h"

namespace rp {

// What a command does: the frames' one set of actions (this frame uses Menu, Start, Backup, Forward and the
// commands every frame has).
using ReportAction = tvp::FrameAction;

// The places that hold items: the menu bar, the toolbar and every menu.
enum ReportPlace : int { MenuBar = 1, ToolBar, FileMenu, EditMenu, ReportsMenu, SongsMenu, AlbumsMenu, WindowMenu, HelpMenu };

// The toolbar's control numbers: the vocabulary a list window answers when it is the active window.
inline constexpr int FirstToolbarControl = 2000;
inline constexpr int LastToolbarControl = 2012;

struct ReportCommand {
  int control;            // a ReportPlace for a menu, a toolbar number 2000-2012, else a negative number
  int place;              // the ReportPlace that holds it
  const char* text;       // "&" marks the accelerator letter; a toolbar button's tip
  const char* status;     // status text
  ReportAction action;
  const char* procedure;  // for Start; a toolbar button's icon file
  bool separatorAfter = false;
  bool disabled = false;  // declared disabled; nothing in the program enables it
};

const std::vector<ReportCommand>& ReportCommandTable();
// The row of a control number; null for an unknown number.
const ReportCommand* ReportCommandFor(int control);

}  // namespace rp
