/*
 * Holds the program's menus and toolbar as one table and finds the command behind a control
 * number. Each row names its own control and the place it belongs to, so the nesting of menus
 * comes from rows pointing at other rows' controls. The action tells Frame::perform what to do
 * when the control is chosen. Rows that start a procedure are built by start(), toolbar buttons by
 * tool(), and the rest are written out in full.
 */
#include "reportprint/ReportCommands.h"

namespace rp {
namespace {

using A = ReportAction;

// The procedure must be a name that registerReportPrintProcedures has added, since Frame::perform
// starts it by that name. A row that begins disabled has to spell out separatorAfter as well, as
// CD Covers does with "false, true".
ReportCommand start(int control, int place, const char* text, const char* status, const char* procedure,
                    bool separatorAfter = false, bool disabled = false) {
  return {control, place, text, status, A::Start, procedure, separatorAfter, disabled};
}

// The tip serves as both text and status line, and the icon's file name sits in the field where
// other rows keep a procedure. That name is not started, because the Forward action sends only the
// control number to the active window. Buttons begin disabled.
ReportCommand tool(int control, const char* tip, const char* icon) {
  return {control, ToolBar, tip, tip, A::Forward, icon, false, true};
}

}  // namespace

// Menu choices have negative numbers from -1 to -33 and toolbar buttons have 2000 to 2012, so the
// two cannot collide. A menu's own row stands before the rows placed in it, and the buttons are
// listed in an order that differs from their numbers.
const std::vector<ReportCommand>& ReportCommandTable() {
  // Built once, on the first call, and kept until the program ends, so pointers to its rows stay
  // good.
  static const std::vector<ReportCommand> table = {
      {FileMenu, MenuBar, "&File", "", A::Menu, nullptr},
      {-1, FileMenu, "&Backup/Restore", "Backup and Restore Databases", A::Backup, nullptr, true},
      {-2, FileMenu, "&Print Setup ...", "Setup printer", A::PrintSetup, nullptr, true},
      {-3, FileMenu, "E&xit", "Exit this application", A::Exit, nullptr},
      {EditMenu, MenuBar, "&Edit", "", A::Menu, nullptr},
      {-4, EditMenu, "Cu&t", "Remove item to Windows Clipboard", A::Cut, nullptr},
      {-5, EditMenu, "&Copy", "Copy item to Windows Clipboard", A::Copy, nullptr},
      {-6, EditMenu, "&Paste", "Paste contents of Windows Clipboard", A::Paste, nullptr},
      {ReportsMenu, MenuBar, "&Reports", "Report data", A::Menu, nullptr},
      start(-7, ReportsMenu, "&Designer", "Design Reports", "THEREPORTDESIGNER", true),
      {SongsMenu, ReportsMenu, "Songs", "", A::Menu, nullptr},
      start(-8, SongsMenu, "by Artist", "Print ordered by Songs By Artist", "LayoutSongsByArtist"),
      start(-9, SongsMenu, "by Title", "Print ordered by Songs By Title", "LayoutSongsByTitle"),
      start(-10, SongsMenu, "by Album", "Print ordered by Songs By Album", "LayoutSongsByAlbum"),
      start(-11, SongsMenu, "by Media", "Print ordered by Songs By Media", "LayoutSongsByMedia"),
      start(-12, SongsMenu, "by Category", "Print ordered by Songs By Category", "LayoutSongsByCategory"),
      start(-13, SongsMenu, "by Chart Number", "Print ordered by By Chart Number", "LayoutSongsByChartNumber"),
      start(-14, SongsMenu, "by User Defined Key", "Print ordered by By User Defined Key", "LayoutSongsByUDK"),
      start(-15, SongsMenu, "by BPM", "Print ordered by BPM", "LayoutSongsByBPM"),
      start(-16, SongsMenu, "by Mix", "Print ordered by Mix", "LayoutSongsByMix"),
      {AlbumsMenu, ReportsMenu, "Albums", "", A::Menu, nullptr, true},
      start(-17, AlbumsMenu, "by Album", "Print ordered by Album", "LayoutAlbumsByAlbum"),
      start(-18, AlbumsMenu, "by Artist", "Print ordered by Artist", "LayoutAlbumsByArtist"),
      start(-19, AlbumsMenu, "by File Number", "Print ordered by File Number", "LayoutAlbumsByFileNumber"),
      start(-20, AlbumsMenu, "by Category", "Print ordered by Category", "LayoutAlbumsByCategory"),
      start(-21, AlbumsMenu, "by Category/Artist", "Print ordered by Category/Artist", "LayoutAlbumsByCategoryArtist"),
      start(-22, ReportsMenu, "CD Covers", "Single album CD Cover-style report", "LayoutCDCovers", false, true),
      start(-23, ReportsMenu, "Print Playlist (Details)", "Print ordered by Playlist", "LayoutPlaylistDetails"),
      start(-24, ReportsMenu, "Print Playlists (Descriptions Only)", "Print Playlist Descriptions", "LayoutPlaylists"),
      start(-25, ReportsMenu, "Print Categories", "Print ordered by Category", "LayoutCategories"),
      start(-26, ReportsMenu, "Print Media Types", "Print ordered by Media Types", "LayoutMediaTypes"),
      {WindowMenu, MenuBar, "&Window", "Create and Arrange windows", A::Menu, nullptr},
      {-27, WindowMenu, "T&ile", "Make all open windows visible", A::Tile, nullptr},
      {-28, WindowMenu, "&Cascade", "Stack all open windows", A::Cascade, nullptr},
      {-29, WindowMenu, "&Arrange Icons", "Align all window icons", A::ArrangeIcons, nullptr},
      {HelpMenu, MenuBar, "&Help", "Windows Help", A::Menu, nullptr},
      {-30, HelpMenu, "&Contents", "View the contents of the help file", A::HelpContents, nullptr},
      {-31, HelpMenu, "&Search for Help On...", "Search for help on a subject", A::HelpSearch, nullptr},
      {-32, HelpMenu, "&How to Use Help", "How to use Windows Help", A::HelpOnHelp, nullptr, true},
      start(-33, HelpMenu, "&About", "", "About"),
      tool(2005, "Go to the First Page", "VCRFIRST.ICO"),
      tool(2007, "Go to the Prior Page", "VCRPRIOR.ICO"),
      tool(2009, "Go to the Prior Record", "VCRUP.ICO"),
      tool(2010, "Locate record", "FIND.ICO"),
      tool(2008, "Go to the Next Record", "VCRDOWN.ICO"),
      tool(2006, "Go to the Next Page", "VCRNEXT.ICO"),
      tool(2004, "Go to the Last Page", "VCRLAST.ICO"),
      tool(2003, "Select This Record", "MARK.ICO"),
      tool(2000, "Insert a New Record", "INSERT.ICO"),
      tool(2001, "Edit This Record", "EDIT.ICO"),
      tool(2002, "Delete This Record", "DELETE.ICO"),
      tool(2011, "Previous value", "DITTO.ICO"),
      tool(2012, "Get Help", "HELP.ICO"),
  };
  return table;
}

// Control -8 gives the "by Artist" row, whose Start action runs LayoutSongsByArtist; 2004 gives a
// Forward row for the active window.
const ReportCommand* ReportCommandFor(int control) {
  // Menu headings are passed over because they only open a menu. They and unknown numbers both end
  // in null, on which Frame::command does nothing.
  for (const ReportCommand& c : ReportCommandTable())
    if (c.control == control && c.action != ReportAction::Menu) return &c;
  return nullptr;
}

}  // namespace rp
