/*
 * Describes the playlist browse as data and opens a window on it: table, format, sort order, form
 * and buttons go into a BrowseDefinition, which the window hands to a new PageLoadedBrowse. The
 * print actions work on the shared PLD() record, so they are wrapped to check the list's rows
 * first. Button names tie the parts together: the popup and the tooltips refer to the buttons by
 * them, so a renamed button must be renamed there too.
 */
#include "tools/BrowsePlayLists.h"

#include <QPushButton>

#include "catalogue/BrowseAlbums.h"
#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"
#include "tools/GeneratePlaylist.h"
#include "tools/PlaylistReports.h"

namespace tvp {
namespace {

// An action on the highlighted playlist; with none listed, on a cleared one, whatever the buffer held.
std::function<void()> onCurrent(const ListAccess& list, std::function<void()> action) {
  // The closure keeps its own copies of both functions, since it runs after this call has
  // returned. The rows are looked at on each press, not when the button is made.
  return [list, action = std::move(action)] {
    if (list().rows().empty()) PLD().clear();
    action();
  };
}

}  // namespace

BrowseDefinition BrowsePlayListsDefinition(const ListAccess& list) {
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowsePlayLists");
  d.title = QStringLiteral("Playlists");
  d.helpTopic = QStringLiteral("BrowsePlayLists");
  d.main = &PlaylistMaster;
  d.format = QStringLiteral("80L(4)|M~Playlist Description~L(1)@S20@");
  d.fields = {{QStringLiteral("PLD:PlaylistDescription")}, {QStringLiteral("PLD:PlaylistID")}};
  BrowseSort byDescription;
  byDescription.tab = QStringLiteral("Playlists");
  byDescription.key = QStringLiteral("PLD:KeyPlaylistDescription");
  byDescription.locator = LocatorKind::Step;
  byDescription.locatorField = QStringLiteral("PLD:PlaylistDescription");
  byDescription.thumbField = QStringLiteral("PLD:PlaylistDescription");
  byDescription.thumbKeyLength = 30;
  byDescription.thumbFlags = ThumbLetters | ThumbPunctuation | ThumbDigits;
  d.sorts = {byDescription};
  d.form = QStringLiteral("UpdatePlaylist");
  d.insertCaption = QStringLiteral("&Add");

  BrowseButton print{QStringLiteral("Print"), QStringLiteral("&Print"), onCurrent(list, [] { PlaylistReport(); }), {}, {}};
  BrowseButton chart{QStringLiteral("Top40"), QStringLiteral("&Top 40"), onCurrent(list, [] { ChartReport(); }), {}, {}};
  // Called by name through the registry; the condition is given the same name, so the two strings
  // must change together.
  BrowseButton wizard{QStringLiteral("ReportWizard"), QStringLiteral("Report Wizard"),
                      onCurrent(list, [] { rt::Procedures::call(QStringLiteral("PrintWizardPlaylist")); }),
                      whenRegistered(QStringLiteral("PrintWizardPlaylist")), {}, true};
  BrowseButton generate{QStringLiteral("Generate"), QStringLiteral("Generate Play List"), [] { GeneratePlaylist(); }, {}, {},
                        true};
  d.buttons = {print, chart, wizard, generate};
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"),       QStringLiteral("Delete"),
             QStringLiteral("Print"),  QStringLiteral("Top40"),        QStringLiteral("ReportWizard"),
             QStringLiteral("-"),      QStringLiteral("Generate")};
  d.designSize = QSize(200, 160);
  return d;
}

BrowsePlayListsWindow::BrowsePlayListsWindow(QWidget* parent) : BrowseWindow(QStringLiteral("BrowsePlayLists"), parent) {
  // The definition is made before the PageLoadedBrowse it describes, so it gets a function that
  // reaches the list, called only when a print action runs.
  setUp(new PageLoadedBrowse(BrowsePlayListsDefinition([this]() -> PageLoadedBrowse& { return list(); }), request(),
                             positionIniName(), this));
  // findChild sees only children that exist already, so the lookups stand after setUp; without
  // such a button no tooltip is set.
  if (auto* print = findChild<QPushButton*>(QStringLiteral("Print"))) print->setToolTip(QStringLiteral("Print playlist (basic format)"));
  if (auto* chart = findChild<QPushButton*>(QStringLiteral("Top40")))
    chart->setToolTip(QStringLiteral("Print playlist in a top-?? chart format"));
}

}  // namespace tvp
