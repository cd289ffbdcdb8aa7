#pragma once
// The frame's command table: every menu, menu item and toolbar control of the frame window with its
// control number, text, accelerator key and tip, and what choosing it does.
#include <QString>
#include <vector>

namespace tvp {

enum class FrameAction {
  None,            // the toolbar picture
  Menu,            // a menu or submenu
  Start,           // the procedure on a logical thread of its own; the frame goes on at once
  StartWithAlbum,  // the same, given the album the window the user last worked in holds
  Call,            // the procedure on the frame's thread; the frame waits for it
  Tips,            // the tip of the day: UpdateTVPTips called with a change request
  TestLinks,       // the Housekeeping question, then TestLinkIntegrity started on Yes
  Albums,          // the album list of the chosen interface style
  Songs,           // the song list of the chosen interface style
  Backup,          // the backup program, not waited for
  ReportDesigner,  // the report printing program, not waited for; a message when it cannot start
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
  Forward,         // a toolbar button of the report printing program: the same control in the active window
};

// The top-level menus that carry no command and so have no control number of their own stand in the
// table under these numbers, as do the menu bar and the toolbar as places.
enum FramePlace : int { FileMenu = 1, EditMenu, BrowseMenu, WindowMenu, HelpMenu, MenuBar, ToolBar };

struct FrameCommand {
  int control;            // negative: the frame's control number; positive: a FramePlace
  int place;              // MenuBar, ToolBar or the number of the enclosing menu
  const char* text;       // "&" marks the accelerator letter; a toolbar picture's text is its default file
  const char* key;        // QKeySequence form, empty for none
  const char* tip;
  FrameAction action;
  const char* procedure;  // for Start, StartWithAlbum, Call, Tips and TestLinks
  bool separatorAfter;
};

// Menus before their items, and each item in the order it appears in its menu or on the toolbar.
const std::vector<FrameCommand>& FrameCommandTable();
// The row of a control number; null for an unknown number.
const FrameCommand* FrameCommandFor(int control);

// The procedure a command starts or calls now: the interface style decides for Albums and Songs (the
// setting is read at each command). Empty for commands that run no procedure.
QString FrameProcedure(const FrameCommand& c);
// Whether the program holds what the command needs: a command whose procedure is not part of the program
// is shown disabled.
bool FrameCommandAvailable(const FrameCommand& c);

}  // namespace tvp
