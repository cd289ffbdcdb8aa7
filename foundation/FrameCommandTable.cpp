/*
 * Holds the fixed rows from which the frame's menus and toolbar are built, and turns a control
 * number back into its row and procedure. FrameWindow::build walks the rows once, in order, and
 * asks FrameCommandAvailable which items to enable. When an item is chosen, only its number comes
 * back: Frame::command finds the row with FrameCommandFor, checks it with FrameCommandAvailable,
 * and perform takes the procedure name from FrameProcedure. The rows themselves never change; what
 * can vary between calls is the Interface setting and the procedures the program holds.
 */
#include "foundation/FrameCommandTable.h"

#include "foundation/Settings.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using A = FrameAction;
// Stands for true in the last column, separatorAfter. The rows below hang together by number:
// place is a FramePlace or the control of a menu row further up, so -7 lies in -6, -6 in -3 and -3
// in FileMenu. A new row needs a control no other row has, since the lookup stops at the first
// match. Existing numbers are also written out elsewhere: toolIcon in FrameWindow.cpp picks icons
// for -77, -78 and -81, and kFrameCommands in Main.cpp lists 26 of them, so renumbering a row can
// mean changing those too.
constexpr bool Sep = true;

// clang-format off
const std::vector<FrameCommand> kCommands = {
  {FileMenu, MenuBar, "&File", "", "", A::Menu, nullptr, false},
  {-1, FileMenu, "&CD Player", "", "Start the CD Player", A::Start, "IntegratedCDPlayer", Sep},
  {-2, FileMenu, "&Setup", "F10", "Options and settings", A::Call, "Preferences", Sep},
  {-3, FileMenu, "&Tools", "", "", A::Menu, nullptr, Sep},
  {-4, -3, "Setup &Wizard", "", "Call Setup Wizard", A::Start, "SetupWizard", false},
  {-5, -3, "Backup/Restore", "Ctrl+Shift+B", "Launch Backup/Restore Module", A::Backup, nullptr, false},
  {-6, -3, "ASCII (Comma-separated Values)", "", "", A::Menu, nullptr, false},
  {-7, -6, "&Import", "", "Import from a comma-delimited file", A::Start, "AssignImportFields", false},
  {-8, -6, "&Export", "", "Export to a comma-delimited file", A::Start, "ChooseSongExportFields", false},
  {-9, -3, "Database", "", "", A::Menu, nullptr, Sep},
  {-10, -9, "&Import", "", "Import from a Tunavist database in another directory", A::Start, "ImportAlbumsSelection", false},
  {-11, -9, "&Export", "", "Export to a Tunavist database in another directory", A::Start, "ExportAlbumsSelection", Sep},
  {-12, -9, "&Create Album Database from Song Database", "", "Create album database from songs database", A::Start, "CreateAlbumsFromSongs", false},
  {-13, -9, "&Test Album Database Integrity", "", "Test links between album and song databases", A::TestLinks, "TestLinkIntegrity", false},
  {-14, -9, "&Set All Side/Disc 0 to 1", "", "Set all side/disc #0 to #1", A::Start, "FixSongSides", false},
  {-15, -9, "Calculate Album Times", "", "Fix album times that are 0", A::Start, "CalculateAlbumTimes", false},
  {-16, -9, "&Delete Range of Albums", "", "Delete albums, en masse", A::Start, "DeleteAlbumsSelection", false},
  {-17, -3, "&Other...", "", "", A::Menu, nullptr, false},
  {-18, -17, "&Rename WAV/MP3 files", "Ctrl+Shift+R", "Rename files in a directory with a file name based on File Number-Track Number", A::Start, "RenameWAVMP3Files", false},
  {-19, -17, "&Delete WAV/MP3 files", "Ctrl+Shift+D", "Delete WAV/MP3 files that exist in the database", A::Start, "DeleteWAVMP3Files", Sep},
  {-20, -17, "&Load Album Data from Directory", "", "Import a directory of WAV/MP3 files as an Album", A::Start, "LoadFromDirectory", false},
  {-21, -17, "Load Album Data from &Clipboard", "", "Load artist and title information from the clipboard", A::Start, "LoadFromClipboard", false},
  {-22, -17, "Load Multiple Albums from Clipboard", "Ctrl+Shift+M", "Load Multiple Albums from Clipboard", A::Start, "ToolMultiCompilationWizard", false},
  {-23, -17, "&Put Song List for Album on Clipboard", "", "Select an album, place song information on clipboard", A::Start, "PutSongsOnClipboard", Sep},
  {-24, -17, "Export Album Database", "", "", A::Start, "ChooseAlbumExportFields", false},
  {-25, -17, "Artist Defaults", "", "", A::Start, "BrowseArtists", false},
  {-26, FileMenu, "&Print Setup ...", "", "Setup printer", A::PrintSetup, nullptr, Sep},
  {-27, FileMenu, "E&xit", "", "Exit this application", A::Exit, nullptr, false},

  {EditMenu, MenuBar, "&Edit", "", "", A::Menu, nullptr, false},
  {-28, EditMenu, "Cu&t", "", "Remove item to Windows Clipboard", A::Cut, nullptr, false},
  {-29, EditMenu, "&Copy", "", "Copy item to Windows Clipboard", A::Copy, nullptr, false},
  {-30, EditMenu, "&Paste", "", "Paste contents of Windows Clipboard", A::Paste, nullptr, false},

  {BrowseMenu, MenuBar, "&Browse", "", "", A::Menu, nullptr, false},
  {-31, BrowseMenu, "&Albums", "Ctrl+A", "Browse Information by Album", A::Albums, nullptr, false},
  {-32, BrowseMenu, "&Songs", "Ctrl+S", "Browse Tunavist Database", A::Songs, nullptr, false},
  {-33, BrowseMenu, "&Both", "Ctrl+B", "Browse albums and linked songs", A::Start, "BrowseAlbumsAndSongs", Sep},
  {-34, BrowseMenu, "&Wizards", "", "", A::Menu, nullptr, Sep},
  {-35, -34, "Add &Album", "F2", "Add an Album", A::Start, "AlbumWizard", false},
  {-36, -34, "Add &CD using CDDB", "F3", "Add CD using CDDB Internet access", A::Start, "CDDBWizard", false},
  {-37, -34, "&Quick Compilation", "F4", "", A::Start, "AddCompilation", false},
  {-38, -34, "Quick &Single Artist Album", "F6", "", A::Start, "AddSingleArtist", Sep},
  {-39, -34, "Add &Label", "Ctrl+Shift+L", "", A::StartWithAlbum, "LabelWizard", Sep},
  {-40, -34, "Submit CDDB Entry", "", "Submit album information to CDDB ", A::Start, "CDDBSubmissionWizard", false},
  {-41, BrowseMenu, "&Labels", "", "", A::Start, "BrowseLabels", false},
  {-42, BrowseMenu, "&Play Lists", "", "", A::Start, "BrowsePlayLists", Sep},
  {-43, BrowseMenu, "&Categories", "", "", A::Start, "BrowseCategories", false},
  {-44, BrowseMenu, "&Media Formats", "", "Browse Media Formats", A::Start, "BrowseMedia", false},

  {-45, MenuBar, "&Reports", "", "", A::Menu, nullptr, false},
  {-46, -45, "&Songs", "", "Generate Song Report", A::Menu, nullptr, false},
  {-47, -46, "By &Artist", "", "Print ordered by Songs By Artist", A::Start, "PrintTUN:SongsByArtist", false},
  {-48, -46, "By &Title", "", "Print ordered by Songs By Title", A::Start, "PrintTUN:SongsByTitle", false},
  {-49, -46, "By A&lbum", "", "Print ordered by Songs By Album", A::Start, "PrintTUN:SongsByAlbum", false},
  {-50, -46, "By &Media", "", "Print ordered by Songs By Media", A::Start, "PrintTUN:SongsByMedia", false},
  {-51, -46, "By &Category", "", "Print ordered by Songs By Category", A::Start, "PrintByCategory", false},
  {-52, -46, "By &BPM", "", "Songs by Beats Per Minute", A::Start, "PrintTUN:SongsByBPM", false},
  {-53, -46, "&Wizard", "", "Report Wizard:  Songs", A::Start, "PrintWizardSongs", false},
  {-54, -45, "&Albums", "", "Generate Album Report", A::Menu, nullptr, false},
  {-55, -54, "By &Artist", "", "Print List of Albums by Artist", A::Start, "PrintAlbumsByArtist", false},
  {-56, -54, "By A&lbum", "", "Print List of Albums", A::Start, "PrintAlbumsByAlbum", false},
  {-57, -54, "By &File Number", "", "Print List of Albums by File Number", A::Start, "PrintAlbumsByFileNumber", false},
  {-58, -54, "By &Category", "", "", A::Start, "PrintAlbumsByCategory", Sep},
  {-59, -54, "&Albums with Songs", "", "Albums with Songs, File Number Order", A::Start, "PrintByFileNumber", false},
  {-60, -54, "CD Binder Pages", "", "Print 4 per page CD listings", A::StartWithAlbum, "CDBinderPages", false},
  {-61, -54, "&Wizard", "", "Report Wizard:  Albums", A::Start, "PrintWizardAlbums", false},
  {-62, -45, "Paper S&avers", "", "Reports Using Small Fonts", A::Menu, nullptr, Sep},
  {-63, -62, "By &Artist", "", "", A::Start, "PrintSmallSongsByArtist", false},
  {-64, -62, "By &Title", "", "", A::Start, "PrintSmallSongsByTitle", false},
  {-65, -45, "&Labels", "", "Design and Print CD and Cassette Labels", A::Start, "BrowseLabels", false},
  {-66, -45, "&Playlists", "", "", A::Start, "BrowsePlayLists", false},
  {-67, -45, "&DJ Log", "", "Log ordered by Artist and Title", A::Start, "PrintDJLog", Sep},
  {-68, -45, "&Report Designer", "", "Call report designer", A::ReportDesigner, nullptr, false},

  {WindowMenu, MenuBar, "&Window", "", "Create and Arrange windows", A::Menu, nullptr, false},
  {-69, WindowMenu, "T&ile", "", "Make all open windows visible", A::Tile, nullptr, false},
  {-70, WindowMenu, "&Cascade", "", "Stack all open windows", A::Cascade, nullptr, false},
  {-71, WindowMenu, "&Arrange Icons", "", "Align all window icons", A::ArrangeIcons, nullptr, false},

  {HelpMenu, MenuBar, "&Help", "", "Windows Help", A::Menu, nullptr, false},
  {-72, HelpMenu, "&Contents", "", "View the contents of the help file", A::HelpContents, nullptr, false},
  {-73, HelpMenu, "&Search for Help On...", "", "Search for help on a subject", A::HelpSearch, nullptr, false},
  {-74, HelpMenu, "&How to Use Help", "", "How to use Windows Help", A::HelpOnHelp, nullptr, false},
  {-75, HelpMenu, "&Tips", "", "View Tip of the Day", A::Tips, "UpdateTVPTips", Sep},
  {-76, HelpMenu, "&About", "", "Help About This Program", A::Start, "AboutWindow", false},

  {-77, ToolBar, "Albums", "", "", A::Albums, nullptr, false},
  {-78, ToolBar, "Songs", "", "", A::Songs, nullptr, false},
  {-79, ToolBar, "Labels", "", "", A::Start, "BrowseLabels", false},
  {-80, ToolBar, "Playlists", "", "", A::Start, "BrowsePlayLists", false},
  {-81, ToolBar, "Play CD", "", "", A::Start, "IntegratedCDPlayer", false},
  {-82, ToolBar, "tvptoolb.gif", "", "", A::None, nullptr, false},
};
// clang-format on

bool explorerStyle() { return rt::clip(AppSettings.Interface) == QLatin1String("Explorer"); }

}  // namespace

// Hands out a reference to the one vector, so no rows are copied and pointers into it stay good
// while the program runs. The vector is filled during static initialisation, so initialisers of
// globals in other source files must not count on its rows being there yet.
const std::vector<FrameCommand>& FrameCommandTable() { return kCommands; }

// Compares the number with the rows in table order and returns a pointer into kCommands, which the
// caller must not delete. The menu rows with positive numbers are found as well: 1 gives the File
// menu's row. MenuBar and ToolBar are only places and have no row, so 6 and 7 give null.
const FrameCommand* FrameCommandFor(int control) {
  for (const FrameCommand& c : kCommands)
    if (c.control == control) return &c;
  // Frame::command tests for this null and then runs nothing, so a number without a row, 0 for
  // example, is ignored rather than treated as an error.
  return nullptr;
}

// Albums and Songs rows hold no procedure name; it is chosen here on each call, so a changed
// setting takes effect without rebuilding the menus. With Interface set to Explorer, both -31 and
// -77 give XploreAlbums; with another value, blank included, they give BrowseAlbums. The
// comparison is case-sensitive.
QString FrameProcedure(const FrameCommand& c) {
  switch (c.action) {
    case FrameAction::Albums:
      return explorerStyle() ? QStringLiteral("XploreAlbums") : QStringLiteral("BrowseAlbums");
    case FrameAction::Songs:
      return explorerStyle() ? QStringLiteral("XploreSongs") : QStringLiteral("BrowseSongs");
    default:
      // Rows without a procedure, such as -5 and -27, come out as an empty string. Frame::perform
      // asks for the name before it looks at the action, so this branch has to accept every other
      // kind of row.
      return c.procedure ? QString::fromLatin1(c.procedure) : QString();
  }
}

// The answer is used twice: FrameWindow::build sets an item's enabled state from it once, and
// Frame::command asks again before running anything. For Albums and Songs either of the two list
// procedures is enough, whatever the Interface setting says at that moment.
bool FrameCommandAvailable(const FrameCommand& c) {
  switch (c.action) {
    case FrameAction::Albums:
      return rt::Procedures::has(QStringLiteral("BrowseAlbums")) || rt::Procedures::has(QStringLiteral("XploreAlbums"));
    case FrameAction::Songs:
      return rt::Procedures::has(QStringLiteral("BrowseSongs")) || rt::Procedures::has(QStringLiteral("XploreSongs"));
    default:
      // A row without a procedure counts as available: Cut, Exit and the menu rows need nothing
      // from the procedure list. The null test comes first, so has() is not asked about an empty
      // name.
      return !c.procedure || rt::Procedures::has(QString::fromLatin1(c.procedure));
  }
}

}  // namespace tvp
