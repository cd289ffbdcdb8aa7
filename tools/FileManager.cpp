/*
 * Shows the program's tables in a list and counts, rebuilds, releases or repairs the tagged ones.
 * FileManagerList holds the rows, and the window draws them by index. perform() takes the rows to
 * work on and opens FileProgress, which calls RunFileAction for one row after another; that finds
 * the table by the row's label, and the action may write a record count or file name back into the
 * row. When the progress window has closed, display() shows what changed. Column widths are kept
 * in an INI file between openings.
 */
#include "tools/FileManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/Tables.h"
#include "runtime/devices/Processes.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Error.h"
#include "runtime/store/Table.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "tools/MakeTPE.h"

namespace tvp {
namespace {

// The label is the name by which RunFileAction finds the table; the description is what the list
// shows and is sorted by.
struct Listed {
  const char* label;
  const char* description;
};

const Listed kListed[] = {
    {"AddWizard", "Add Wizard Temporary Files"},
    {"Album", "Albums"},
    {"Artists", "Artists"},
    {"Categories", "Categories"},
    {"Fonts", "Fonts"},
    {"ImportAlbums", "Albums"},
    {"ImportSongs", "Songs"},
    {"Labels", "Labels"},
    {"TVPTips", "Tips"},
    {"Media", "Media Tyes"},
    {"Tunavist", "Songs"},
    {"PlaylistDetails", "Playlist Details (Songs)"},
    {"PlaylistMaster", "Playlist Master (Descriptions)"},
};

const QString ListName = QStringLiteral("ListQueue");
// The designed layout, with column widths 12, 120, 40 and 160. restoreFormat() compares the whole
// text to notice a changed design, so any edit here sets aside the widths users have saved.
const QString DesignFormat =
    QStringLiteral("12L|I@n1@120L(2)|M~Database~@s40@40R(2)|M~Records~@s10@160L(2)|M~File~@s144@");

// Reads the last store error, so it has to be called before another store call can replace it.
QString errorText() {
  const rt::StoreError& e = rt::lastError();
  return e.driverMessage.isEmpty() ? e.message : e.driverMessage;
}

void exclusiveAccessMessage() {
  rt::messageBox(QStringLiteral("File Access Error"),
                 QStringLiteral("This option requires exclusive file access.\nPlease ensure no other users are in the "
                                "system. \nAn error occured trying to open the file : Error ") +
                     errorText());
}

void count(rt::Table& t, FileRow& row) {
  row.records = QString::number(t.records());
  t.close();
}

// Build, Pack and Release: each needs the file to itself. Build and Pack also take a file whose keys do
// not match their declaration, which is what they repair.
void change(FileAction action, rt::Table& t, FileRow& row) {
  // Release: the open rolls back a write that was interrupted (the store holds no record locks to free).
  if (action == FileAction::Release) t.send(QStringLiteral("RECOVER=1"));
  bool open = t.open(rt::ExclusiveAccess);
  if (!open) {
    // A file that does not exist is passed over silently, and its row keeps what it showed.
    if (rt::errorCode() == rt::err::NotFound) return;
    // Keys that no longer match are rebuilt without the table open, so the open has not asked for the file.
    if (rt::errorCode() == rt::err::KeysInvalid && rt::StationPresence(t.physicalName()).others())
      rt::fail(rt::err::Locked, t.physicalName());
    // Only invalid keys under Build or Pack get past this point, with the table still closed. If
    // others have the file in use, the error has just been turned into Locked, so that case stops
    // here too.
    if (rt::errorCode() != rt::err::KeysInvalid || action == FileAction::Release) {
      exclusiveAccessMessage();
      return;
    }
  }
  if (action != FileAction::Release) {
    // A full build rewrites the file with its keys, which also packs it.
    t.send(QStringLiteral("FULLBUILD=on"));
    // Runs with the table open, or closed when its keys were invalid. FULLBUILD is switched off
    // again whether or not the rebuild worked, so that it does not stay set for later work on the
    // table.
    const bool rebuilt = t.rebuildKeys();
    t.send(QStringLiteral("FULLBUILD=off"));
    if (!rebuilt) rt::messageBox(QStringLiteral("Error"), errorText(), rt::Icon::Hand);
    // A table refused for its keys is tried again after the rebuild. If it still does not open,
    // the row is left alone and there is nothing to close.
    if (!open) open = t.open(rt::ExclusiveAccess);
  }
  if (open) count(t, row);
}

void info(rt::Table& t, FileRow& row) {
  const bool opened = t.open(rt::ReadOnlyShared);
  // AlreadyOpen means the table was opened elsewhere in the program, so its count is read but it
  // is not closed here.
  if (opened || rt::errorCode() == rt::err::AlreadyOpen) {
    row.records = QString::number(t.records());
    row.file = rt::cut(t.physicalName(), 144);
    if (opened) t.close();
    return;
  }
  // The row itself carries the failure, so a run over many tables is not held up by a message for
  // each.
  row.records = QStringLiteral("?");
  row.file = rt::cut(QStringLiteral("Error : ") + errorText(), 144);
}

void fix(rt::Table& t, const FileRow& row) {
  if (t.sqlTable() != QLatin1String("records") &&
      rt::messageBox(QStringLiteral("Warning"),
                     QStringLiteral("This is a multi-table TPS file. You can try using Fix, but the results are not "
                                    "guarenteed and could damage your file further.  Do you want to continue ? "),
                     rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) != rt::ButtonYes)
    return;
  QString name = rt::Paths::normalise(t.fileName());
  // Only the part after the last slash is tested for a dot, so one in a folder name does not
  // count: "v1.2/songs" becomes "v1.2/songs.tps", while "songs.dat" stays as it is. Without a
  // slash, lastIndexOf gives -1 and the whole name is tested.
  if (!name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.'))) name += QStringLiteral(".tps");
  const QString answer = ds_MakeTPE(t);
  const QString failure = answer == QLatin1String("1")   ? QStringLiteral("Unable to create TPE Example file.")
                          : answer == QLatin1String("2") ? QStringLiteral("Not a TOPSPEED file.")
                          : answer == QLatin1String("3") ? QStringLiteral("Error creating TPE file : ") + errorText()
                                                         : QString();
  if (!failure.isEmpty()) {
    rt::messageBox(QStringLiteral("Error"), failure, rt::Icon::Information);
    return;
  }
  const QString owner = rt::clip(row.owner);
  // The owner follows a question mark in the first three arguments. For "songs.tps" and the owner
  // "abc" the first two are "songs.tps?abc" and "?abc"; with a blank owner the question marks
  // remain.
  const QStringList arguments{name + QLatin1Char('?') + owner, QLatin1Char('?') + owner,
                              QStringLiteral("/E:") + examplePath(name) + QLatin1Char('?') + owner, QStringLiteral("/K")};
  // Started detached, so the progress window goes on to the next row without waiting for the
  // repair to finish.
  const rt::ProcessOutcome started = rt::processes().startDetached(QStringLiteral("tpsfix"), arguments);
  if (started.started()) return;
  // The example is there for the repair program alone.
  rt::removeDataFile(examplePath(t.physicalName()));
  rt::messageBox(QStringLiteral("Error"), started.error, rt::Icon::Hand);
}

// Works through the rows one table after another, each begun when the one before has finished, and
// closes after the last.
class FileProgress : public rt::Window {
 public:
  // The rows are indexes into the list, which is held by reference and must outlive this window.
  FileProgress(FileManagerList& list, std::vector<int> rows, FileAction action)
      : Window(QStringLiteral("FileManagerProgress")), list_(list), rows_(std::move(rows)), action_(action) {
    setWindowTitle(QStringLiteral("Progress..."));
    setFixedDesignSize(150, 32);
    place(new QLabel(QStringLiteral("Current File :"), this), 6, 6, 0, 10);
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("CurrentFile"));
    place(current_, 60, 6, 85, 10);
    place(new QLabel(QStringLiteral("Files Left     :"), this), 6, 18, 0, 10);
    left_ = new QLabel(this);
    left_->setObjectName(QStringLiteral("FilesLeft"));
    place(left_, 60, 18, 85, 10);
    setProperty("rtRunsByItself", true);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    Window::showEvent(event);
    // A window can be shown more than once, and the flag keeps a second chain of steps from
    // starting. The zero timer puts the first step off until control is back in the event loop.
    if (!begun_) {
      begun_ = true;
      QTimer::singleShot(0, this, [this] { next(); });
    }
  }

 private:
  void next() {
    if (done_ == rows_.size()) {
      setResponse(rt::ResponseCompleted);
      accept();
      return;
    }
    FileRow& row = list_.rows()[size_t(rows_[done_])];
    current_->setText(row.label);
    // The count includes the table about to be worked on, so a run over three rows shows 3, 2 and
    // 1.
    left_->setText(QString::number(rows_.size() - done_));
    RunFileAction(action_, row);
    ++done_;
    // A timer instead of a loop lets the window handle its events between two tables.
    QTimer::singleShot(0, this, [this] { next(); });
  }

  FileManagerList& list_;
  std::vector<int> rows_;
  FileAction action_;
  QLabel* current_;
  QLabel* left_;
  size_t done_ = 0;
  bool begun_ = false;
};

}  // namespace

FileManagerList::FileManagerList() {
  for (const Listed& l : kListed) {
    FileRow row;
    row.label = QString::fromLatin1(l.label);
    row.description = QString::fromLatin1(l.description);
    rows_.push_back(row);
  }
  // "Albums" and "Songs" each describe two tables. The stable sort keeps such pairs in the order
  // of kListed, so Album comes before ImportAlbums and ImportSongs before Tunavist.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const FileRow& a, const FileRow& b) { return a.description < b.description; });
}

void FileManagerList::tagAll() {
  for (FileRow& r : rows_) {
    r.tag = QStringLiteral("1");
    r.icon = 1;
  }
}

void FileManagerList::untagAll() {
  for (FileRow& r : rows_) {
    r.tag.clear();
    r.icon = 0;
  }
}

void FileManagerList::redrawTicks() {
  for (FileRow& r : rows_) r.icon = r.tag == QLatin1String("1") ? 1 : 0;
}

// Tags win over the highlight: with rows 2 and 5 tagged and row 0 highlighted the result is 2 and
// 5; with none tagged it is 0. A highlight of -1, meaning no row, then gives an empty result, on
// which perform() does nothing.
std::vector<int> FileManagerList::targets(int highlighted) const {
  std::vector<int> tagged;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].tag == QLatin1String("1")) tagged.push_back(int(i));
  if (tagged.empty() && highlighted >= 0 && highlighted < int(rows_.size())) tagged.push_back(highlighted);
  return tagged;
}

void RunFileAction(FileAction action, FileRow& row) {
  rt::Table* t = TableNamed(row.label);
  if (!t) return;
  switch (action) {
    case FileAction::Info: info(*t, row); break;
    case FileAction::Fix: fix(*t, row); break;
    case FileAction::Build:
    case FileAction::Pack:
    case FileAction::Release: change(action, *t, row); break;
  }
}

FileManagerWindow::FileManagerWindow() : Window(QStringLiteral("FileManager")) {
  setWindowTitle(QStringLiteral("File Manager"));
  setDesignSize(330, 170);
  view_ = new QTreeWidget(this);
  view_->setObjectName(ListName);
  view_->setRootIsDecorated(false);
  view_->setHeaderLabels({QString(), QStringLiteral("Database"), QStringLiteral("Records"), QStringLiteral("File")});
  place(view_, 4, 4, 262, 162);
  connect(view_, &QTreeWidget::itemActivated, this, [this] {
    list_.redrawTicks();
    display();
  });

  struct Button {
    const char* name;
    const char* text;
    const char* tip;
    std::function<void()> act;
  };
  const Button buttons[] = {
      {"TagAll", "&Tag All", "Tag all the files", [this] { list_.tagAll(), display(); }},
      {"UntagAll", "&Untag All", "Untag all of the files", [this] { list_.untagAll(), display(); }},
      {"Build", "&Build", "Build the key files for the tagged data files", [this] { perform(FileAction::Build); }},
      {"Pack", "&Pack", "Pack the tagged data files", [this] { perform(FileAction::Pack); }},
      {"Release", "&Release", "Release any held records in the tagged files", [this] { perform(FileAction::Release); }},
      {"Fix", "&Fix", nullptr, [this] { perform(FileAction::Fix); }},
      {"Info", "&Info", nullptr, [this] { perform(FileAction::Info); }},
      {"Done", "&Done", "Close this window", [this] { reject(); }},
  };
  int y = 4;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setAutoDefault(false);
    if (b.tip) button->setToolTip(QString::fromLatin1(b.tip));
    connect(button, &QPushButton::clicked, this, b.act);
    place(button, 272, y, 54, 15);
    y += 20;
  }

  // One item for each row must exist before display(), which fills items by index and creates
  // none.
  for (size_t i = 0; i < list_.rows().size(); ++i) new QTreeWidgetItem(view_);
  display();
  view_->setCurrentItem(view_->topLevelItem(0));
  restoreFormat();
}

void FileManagerWindow::perform(FileAction action) {
  std::vector<int> rows = list_.targets(view_->indexOfTopLevelItem(view_->currentItem()));
  if (rows.empty()) return;
  rt::openWindow<FileProgress>(rt::Invocation::Called, list_, std::move(rows), action);
  display();
}

void FileManagerWindow::display() {
  // Made on the first call and not at program start, since the style needs the QApplication to
  // exist.
  static const QIcon tick = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  for (size_t i = 0; i < list_.rows().size(); ++i) {
    const FileRow& row = list_.rows()[i];
    QTreeWidgetItem* item = view_->topLevelItem(int(i));
    item->setIcon(0, row.icon == 1 ? tick : QIcon());
    item->setText(1, row.description);
    item->setText(2, row.records);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(3, row.file);
  }
}

// The list's column format comes back as it was left, unless the design has changed since.
void FileManagerWindow::restoreFormat() {
  const QString section = objectName(), ini = positionIniName();
  QString format = DesignFormat;
  // When the stored design text differs, the saved widths are ignored, the design's own are used
  // and the new text is stored for next time. The old saved format stays until saveFormat()
  // replaces it on closing.
  if (rt::Ini::get(section, QStringLiteral("SRCFOriginal?") + ListName, QString(), ini) != DesignFormat) {
    rt::Ini::put(section, QStringLiteral("SRCFOriginal?") + ListName, DesignFormat, ini);
  } else {
    const QString saved = rt::Ini::get(section, QStringLiteral("SRCF?") + ListName, QString(), ini);
    // A saved text is taken only if it parses; otherwise the design's format stands.
    if (!rt::isBlank(saved) && rt::parseListFormat(saved)) format = saved;
  }
  const auto columns = rt::parseListFormat(format);
  for (int i = 0; i < view_->columnCount() && i < int(columns->size()); ++i)
    view_->setColumnWidth(i, units().toPixelsX((*columns)[size_t(i)].width));
}

void FileManagerWindow::saveFormat() {
  // Starts from the design and changes only the widths, so the rest of the format does not depend
  // on the view. fromPixelsX reverses the toPixelsX of restoreFormat(), so widths are stored in
  // design units, not pixels.
  auto columns = rt::parseListFormat(DesignFormat);
  for (int i = 0; i < view_->columnCount() && i < int(columns->size()); ++i)
    (*columns)[size_t(i)].width = units().fromPixelsX(view_->columnWidth(i));
  rt::Ini::put(objectName(), QStringLiteral("SRCF?") + ListName, rt::buildListFormat(*columns), positionIniName());
}

void FileManagerWindow::done(int result) {
  // The widths are read before the base class ends the dialog; the Done button also arrives here,
  // through reject().
  saveFormat();
  Window::done(result);
}

void FileManager(rt::Invocation how) { rt::openWindow<FileManagerWindow>(how); }

}  // namespace tvp
