#pragma once
// The command table of the report printing program's frame: its menus, menu items and toolbar buttons in
// display order, with their texts, status texts and what choosing them does.
#include <vector>

namespace rp {

enum class ReportAction {
  Menu,          // a menu or submenu
  Start,         // the procedure on a logical thread of its own
  Backup,        // the backup program, not waited for
  PrintSetup,
  Exit,
  Cut,
  Copy,
  Paste,
  Tile,
  Cascade,
  ArrangeIcons,
  HelpContents,
  HelpSearch,
  HelpOnHelp,
  Forward,       // a toolbar button: the same control is accepted in the active window
};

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
