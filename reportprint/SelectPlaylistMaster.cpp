/*
 * Shows the playlists in a two-column list and puts the chosen one into the global buffer
 * tvp::PLD(). The constructor opens the tables, builds the window and reads the list once; it is
 * not refilled while the window is open. The Select button and the list's confirmed signal both go
 * through select(), which reads the record again before filling the buffer. The destructor looks
 * at the response to decide whether the old buffer comes back.
 */
#include "reportprint/SelectPlaylistMaster.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "reportprint/PickerList.h"
#include "reportprint/TableDictionary.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/values/Picture.h"

namespace rp {
namespace {

// Only the headers and the widths, 125 and 80, are taken from this text. The rows are formatted
// with pictures written out in the constructor, so a changed picture has to be changed in both
// places.
const QString kFormat = QStringLiteral("125L|M~Playlist Description~@S30@80L(2)|M~Last Edit Date~L(0)@d17@");

}  // namespace

SelectPlaylistMasterWindow::SelectPlaylistMasterWindow() : Window(QStringLiteral("SelectPlaylistMaster")) {
  before_ = tvp::PLD();
  setWindowTitle(QStringLiteral("Select a Playlist"));
  setHelpTopic(QStringLiteral("SelectPlaylistMaster"));
  setDesignSize(236, 190);
  setMinimumDesignSize(236, 190);
  tablesOpened_ = Relations(tvp::PlaylistMaster).open();

  // The sheet and its list take what the window gains when the user makes it larger.
  auto* sheet = new QTabWidget(this);
  sheet->setObjectName(QStringLiteral("Sheet"));
  auto* page = new QWidget;
  sheet->addTab(page, QStringLiteral("Playlists"));
  list_ = new PickerList(page);
  list_->setObjectName(QStringLiteral("List"));
  list_->setStatusTip(QStringLiteral("Browsing Records"));
  (new QVBoxLayout(page))->addWidget(list_);
  select_ = new QPushButton(QStringLiteral("&Select"), this);
  select_->setObjectName(QStringLiteral("Select"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(select_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sheet);
  layout->addLayout(buttons);

  const auto columns = rt::parseListFormat(kFormat);
  QStringList headers;
  for (const rt::ListColumn& c : *columns) headers << c.header.value_or(QString());
  list_->setHeaderLabels(headers);
  // The widths are in the window's design units and need converting to pixels.
  for (int i = 0; i < int(columns->size()); ++i) list_->setColumnWidth(i, units().toPixelsX(columns->at(size_t(i)).width));

  rt::Cursor c(tvp::PlaylistMaster, tvp::PlaylistMasterRecord::KeyPlaylistDescription);
  // The rows are read into a local record, so listing them leaves the shared buffer alone.
  tvp::PlaylistMasterRecord pld;
  c.setStart();
  while (c.next(pld))
    list_->addRow({rt::formatPicture(pld.PlaylistDescription.text(), QStringLiteral("@S30")),
                   rt::formatPicture(pld.LastEditDate, QStringLiteral("@d17"))},
                  pld.position());
  // With no playlists there is nothing to select, so the button is neither enabled nor the default
  // and no row is made current.
  const bool rows = list_->topLevelItemCount() > 0;
  select_->setEnabled(rows);
  select_->setDefault(rows);
  if (rows) list_->setCurrentItem(list_->topLevelItem(0));

  connect(select_, &QPushButton::clicked, this, [this] { select(); });
  connect(list_, &PickerList::confirmed, this, [this] { select(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    setResponse(rt::ResponseCancelled);
    reject();
  });
}

SelectPlaylistMasterWindow::~SelectPlaylistMasterWindow() {
  if (response() != rt::ResponseCompleted) tvp::PLD() = before_;
  // Opening PlaylistMaster reached all six catalogue tables through their relations; closing
  // through the same manager lowers those counts again.
  if (tablesOpened_) Relations(tvp::PlaylistMaster).close();
}

void SelectPlaylistMasterWindow::select() {
  tvp::PlaylistMasterRecord chosen;
  // If the record can no longer be read, the window stays open with buffer and response unchanged.
  if (!tvp::PlaylistMaster.get(chosen, list_->currentPosition())) return;
  tvp::PlaylistMasterRecord& buffer = tvp::PLD();
  buffer.PlaylistID = chosen.PlaylistID;
  buffer.PlaylistDescription = chosen.PlaylistDescription.text();
  buffer.LastEditDate = chosen.LastEditDate;
  // Must be set by the time the window is destroyed, or the destructor would undo the three
  // assignments above.
  setResponse(rt::ResponseCompleted);
  accept();
}

void SelectPlaylistMaster() { rt::openWindow<SelectPlaylistMasterWindow>(rt::Invocation::Called); }

}  // namespace rp
