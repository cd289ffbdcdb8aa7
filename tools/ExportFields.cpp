/*
 * Writes the records of a table as comma-separated lines, with the fields, their order and their
 * pictures chosen in a window. A definition names the table, its key and the fields on offer; the
 * window edits an ExportFieldList made from it and passes the chosen rows to RunExport. That
 * creates the file, writes the header line and hands the open file to ExportProcess, which adds
 * lines as the records are read. Columns take their values from shared record buffers, so a record
 * and its category must be in place before its line is written.
 */
#include "tools/ExportFields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"
#include "tools/CsvExchange.h"
#include "tools/EnterPicture.h"

namespace tvp {
namespace {

const QString HeaderPicture = QStringLiteral("@s50");

class ExportProcess : public ProgressProcess {
 public:
  ExportProcess(const ExportDefinition& d, const std::vector<ExportFieldRow>& fields, std::unique_ptr<CsvExport> out)
      : ProgressProcess(settings(d)), definition_(d), out_(std::move(out)) {
    // Each name is looked up once here. Later lines read through the kept buffer pointer, so a
    // column gives whatever record that buffer holds at the time.
    for (const ExportFieldRow& f : fields) {
      const NamedField field = FieldNamed(f.name);
      columns_.push_back({&field.buffer(), field.field, f.picture});
    }
  }

 protected:
  // Writes lines, never the record: a line the user gave up ends the run after it.
  bool step(rt::Record& record) override {
    // The cast is reached only when compilationsTogether is set, so a definition that sets it must
    // read the songs table.
    if (!definition_.compilationsTogether || !together(static_cast<TunavistRecord&>(record))) write(record);
    return false;
  }

  void ended() override { out_->ExportCloseFile(); }

 private:
  // One line for the record; true when the user gave the export up there.
  bool write(rt::Record& record) {
    if (definition_.joinCategory) {
      CategoriesRecord& category = CAT();
      category.CategoryID = record.get(QStringLiteral("CategoryID")).toInt();
      // When no category is found the buffer is cleared; otherwise the line would carry the
      // category name left there by an earlier record.
      if (!Categories.get(category, CategoriesRecord::KeyCategoryID)) category.clear();
    }
    out_->ExportBeginLine();
    for (const Column& c : columns_) out_->ExportAddField(c.buffer->get(c.index), false, c.picture);
    // ExportWriteLine answers true for a line written, while this method answers true for giving
    // up. stop() ends the run, and the true result also ends the album loop in together().
    if (out_->ExportWriteLine()) return false;
    stop();
    return true;
  }

  // The songs of an album of several artists go out together when its first song is read: true when the
  // song went out so, now or before.
  bool together(TunavistRecord& song) {
    // The number is copied because reading the album's songs overwrites the record it comes from.
    // Songs with album 0 are not grouped and go out one by one.
    const qint32 album = song.AlbumID;
    if (album == 0) return false;
    if (together_.contains(album)) return true;
    if (!severalArtists(album)) return false;
    // Noted before the lines are written, so that the album's later songs are skipped. If album 7
    // has songs by two artists, it goes out whole at the first song read; when the view reaches
    // the next one, together() answers true at once and no line is repeated.
    together_.insert(album);
    // The songs are read into the buffer the columns take their values from; the view goes on from
    // where it stands, whatever the buffer holds.
    song.AlbumID = album;
    // Side and track 0 place the cursor ahead of the album's first song, even when the song just
    // read is from the middle of it, such as side 1, track 5.
    song.Side = 0;
    song.TrackNumber = 0;
    albumSongs_->set(song);
    while (albumSongs_->next(song) && song.AlbumID == album)
      if (write(song)) break;
    return true;
  }

  // Whether the songs of an album are not all by one artist (letter case ignored, as the album lookup
  // ignores it).
  bool severalArtists(qint32 album) {
    // A record of its own leaves the song just read untouched: when the answer is false, step()
    // still has to write that song from its buffer.
    TunavistRecord probe;
    probe.AlbumID = album;
    albumSongs_->set(probe);
    QString first;
    while (albumSongs_->next(probe) && probe.AlbumID == album) {
      if (first.isNull()) first = probe.Artist.text();
      else if (rt::compareFolded(first, probe.Artist.text()) != 0) return true;
    }
    return false;
  }

  // Static, because the base class is built from these settings before the members of this class
  // exist.
  static Settings settings(const ExportDefinition& d) {
    Settings s(d.procedure, *d.table, d.key, QStringLiteral("Exporting"), Progress::Records, d.tables, {});
    s.title = QStringLiteral("Exporting Records");
    return s;
  }

  struct Column {
    rt::Record* buffer;
    int index;
    QString picture;
  };
  // Only a reference is kept, so the definition must outlive the run, as the function statics of
  // SongExport() and AlbumExport() do.
  const ExportDefinition& definition_;
  std::unique_ptr<CsvExport> out_;
  std::vector<Column> columns_;
  // Separate from the run's own view, so that reading an album does not move the run.
  // severalArtists() and together() share it, and each positions it anew before reading. It is
  // null without compilationsTogether, when neither is called.
  std::unique_ptr<rt::Cursor> albumSongs_ =
      definition_.compilationsTogether ? std::make_unique<rt::Cursor>(Tunavist, TunavistRecord::KeyAlbumID) : nullptr;
  QSet<qint32> together_;
};

}  // namespace

// The last two values set joinCategory and compilationsTogether. The "CAT:Category" column needs
// the first, since only the join loads the matching category into the buffer it reads.
const ExportDefinition& SongExport() {
  static const ExportDefinition d{
      QStringLiteral("ChooseSongExportFields"),
      &Tunavist,
      TunavistRecord::SongsByArtist,
      {{"TUN:Artist", "@s50"},
       {"TUN:Title", "@s50"},
       {"TUN:Mix", "@s30"},
       {"TUN:Album", "@s50"},
       {"TUN:Media", "@s20"},
       {"TUN:FileNumber", "@s20"},
       {"TUN:ReleaseDate", "@n4"},
       {"TUN:CategoryID", "@n-13"},
       {"TUN:ChartNumber", "@n3"},
       {"TUN:TrackNumber", "@n3"},
       {"TUN:Side", "@n2b"},
       {"TUN:Time", "@T4"},
       {"TUN:UserDefinedKeyField", "@s30"},
       {"TUN:AdditionalInformation1", "@s80"},
       {"TUN:AdditionalInformation2", "@s80"},
       {"TUN:AdditionalInformation3", "@s80"},
       {"TUN:BeatsPerMinute", "@n_4b"},
       {"TUN:Style", "@s30"},
       {"TUN:Recording", "@s255"},
       {"TUN:Composer", "@s80"},
       {"TUN:PerformanceNotes", "@s255"},
       {"TUN:LastPlayed", "@d17-"},
       {"TUN:Skips", "@n3"},
       {"TUN:EndType", "@s6"},
       {"TUN:InOut", "@s20"},
       {"TUN:Notes", "@s255"},
       {"TUN:Rating", "@n2"},
       {"TUN:Live", "@n3"},
       {"TUN:DoNotPlay", "@n3"},
       {"TUN:AssociatedWAVFile", "@s128"},
       {"CAT:Category", "@s30"}},
      {&Categories, &Tunavist},
      true,
      true};
  return d;
}

const ExportDefinition& AlbumExport() {
  static const ExportDefinition d{QStringLiteral("ChooseAlbumExportFields"),
                                  &Album,
                                  AlbumRecord::KeyAlbum,
                                  {{"ALB:Artist", "@s50"},
                                   {"ALB:Album", "@s50"},
                                   {"ALB:Media", "@s20"},
                                   {"ALB:FileNumber", "@s20"},
                                   {"ALB:ReleaseDate", "@n_4"},
                                   {"ALB:AssociatedWAVFile", "@s128"},
                                   {"ALB:AssociatedImage", "@s128"},
                                   {"ALB:CDIdentifier", "@s24"},
                                   {"ALB:XCCD", "@s32"},
                                   {"ALB:Playlist", "@s70"},
                                   {"ALB:Recording", "@s255"},
                                   {"ALB:Performance", "@s255"},
                                   {"ALB:Rating", "@n2"},
                                   {"ALB:Notes", "@s255"},
                                   {"ALB:TotalTime", "@n-13"}},
                                  {&Album},
                                  false};
  return d;
}

ExportFieldList::ExportFieldList(const ExportDefinition& definition) {
  for (const ExportField& f : definition.fields) all_.push_back({false, f.name, f.picture});
  chosen_ = all_;
}

// Rows are matched by name, so a field already chosen keeps its place and any picture the user
// gave it.
void ExportFieldList::add() {
  for (ExportFieldRow& offered : all_) {
    if (!offered.mark) continue;
    auto same = std::find_if(chosen_.begin(), chosen_.end(), [&](const ExportFieldRow& r) { return r.name == offered.name; });
    if (same != chosen_.end())
      same->mark = true;
    else
      chosen_.push_back({false, offered.name, offered.picture});
  }
}

void ExportFieldList::remove() {
  std::erase_if(chosen_, [](const ExportFieldRow& r) { return r.mark; });
}

// The first row, no row (-1) and a row past the end come back unchanged. Row 3 changes places with
// row 2, its picture and mark moving with it, and the result is 2.
int ExportFieldList::shiftUp(int row) {
  if (row <= 0 || row >= int(chosen_.size())) return row;
  std::swap(chosen_[size_t(row)], chosen_[size_t(row - 1)]);
  return row - 1;
}

int ExportFieldList::shiftDown(int row) {
  if (row < 0 || row + 1 >= int(chosen_.size())) return row;
  std::swap(chosen_[size_t(row)], chosen_[size_t(row + 1)]);
  return row + 1;
}

QString ExportFieldList::pictureDisplay(const QString& picture) {
  return describePicture(picture, QStringLiteral("Alpha-numeric"));
}

int RunExport(const ExportDefinition& definition, const std::vector<ExportFieldRow>& fields, bool header,
              const QString& fileName) {
  auto out = std::make_unique<CsvExport>();
  if (!out->ExportCreateFile(fileName)) return rt::ResponseCancelled;
  if (header) {
    out->ExportBeginLine();
    for (const ExportFieldRow& f : fields) out->ExportAddField(f.name, true, HeaderPicture);
    // No process exists yet whose ended() would close the file, so a failed header line closes it
    // here.
    if (!out->ExportWriteLine()) {
      out->ExportCloseFile();
      return rt::ResponseCancelled;
    }
  }
  ProgressProcess::run(std::make_unique<ExportProcess>(definition, fields, std::move(out)), rt::Invocation::Called);
  return rt::ResponseCode();
}

ChooseExportFieldsWindow::ChooseExportFieldsWindow(const ExportDefinition& definition)
    : Window(definition.procedure), definition_(definition), lists_(definition) {
  // Each use is matched by one release, in done() or, if the window is destroyed without it, in
  // the destructor.
  for (rt::Table* t : definition_.tables) UseTable(*t);
  setWindowTitle(QStringLiteral("Choose Fields for Export..."));
  setDesignSize(300, 190);

  auto makeList = [this](const QString& name, const QString& heading, int x) {
    place(new QLabel(heading, this), x, 4, 0, 10);
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(list, x, 14, 100, 150);
    return list;
  };
  all_ = makeList(QStringLiteral("AllFields"), QStringLiteral("All Fields"), 4);
  chosen_ = makeList(QStringLiteral("ExportFields"), QStringLiteral("Export Fields"), 160);

  struct Button {
    const char* name;
    const char* text;
    std::function<void()> act;
  };
  // Add and Remove first copy the selections into the marks, because display() rebuilds both lists
  // from the marks. The shift buttons make the moved field current at its new row, so that
  // pressing again moves the same field on.
  const Button buttons[] = {
      {"Add", "&Add ->", [this] { takeMarks(), lists_.add(), display(); }},
      {"Remove", "&Remove", [this] { takeMarks(), lists_.remove(), display(); }},
      {"ShiftUp", "Shift &Up", [this] {
         const int row = lists_.shiftUp(chosen_->currentRow());
         display();
         chosen_->setCurrentRow(row);
       }},
      {"ShiftDown", "Shift &Down", [this] {
         const int row = lists_.shiftDown(chosen_->currentRow());
         display();
         chosen_->setCurrentRow(row);
       }},
      {"Picture", "&Picture", [this] { changePicture(); }},
  };
  int y = 20;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.act);
    place(button, 108, y, 48, 14);
    y += 18;
  }

  auto* box = new QGroupBox(QStringLiteral("Picture"), this);
  place(box, 264, 14, 32, 30);
  pictureDisplay_ = new QLabel(this);
  pictureDisplay_->setObjectName(QStringLiteral("PictureDisplay"));
  place(pictureDisplay_, 264, 48, 34, 10);
  header_ = new QCheckBox(QStringLiteral("Include &header record with field names"), this);
  header_->setObjectName(QStringLiteral("Header"));
  header_->setChecked(true);
  place(header_, 4, 170, 150, 12);

  const struct {
    const char* name;
    const char* text;
    std::function<void()> act;
  } closing[] = {{"OK", "&OK", [this] { ok(); }},
                 {"Cancel", "&Cancel", [this] { reject(); }},
                 {"Help", "Help", [this] { showHelp(); }}};
  int x = 160;
  for (const auto& b : closing) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.act);
    place(button, x, 170, 42, 14);
    x += 46;
  }
  connect(chosen_, &QListWidget::currentRowChanged, this, [this] { showPicture(); });

  display();
  all_->setFocus();
  all_->setCurrentRow(0);
}

ChooseExportFieldsWindow::~ChooseExportFieldsWindow() {
  if (!released_)
    for (rt::Table* t : definition_.tables) ReleaseTable(*t);
}

void ChooseExportFieldsWindow::done(int result) {
  // The flag keeps a second done() or the destructor from releasing the tables again.
  if (!released_) {
    released_ = true;
    for (rt::Table* t : definition_.tables) ReleaseTable(*t);
  }
  Window::done(result);
}

void ChooseExportFieldsWindow::takeMarks() {
  // List items and vector rows are paired by index, so display() must have run since the last
  // change to either vector.
  for (size_t i = 0; i < lists_.all().size(); ++i) lists_.all()[i].mark = all_->item(int(i))->isSelected();
  for (size_t i = 0; i < lists_.chosen().size(); ++i)
    lists_.chosen()[i].mark = chosen_->item(int(i))->isSelected();
}

void ChooseExportFieldsWindow::display() {
  auto fill = [](QListWidget* list, const std::vector<ExportFieldRow>& rows) {
    // Emptying and refilling the list would call showPicture() halfway through; display() calls it
    // once at the end instead.
    const QSignalBlocker quiet(list);
    const int current = list->currentRow();
    list->clear();
    for (const ExportFieldRow& r : rows) {
      auto* item = new QListWidgetItem(r.name, list);
      item->setSelected(r.mark);
    }
    // The current row is kept within a shortened list: with row 4 current and 3 rows left it
    // becomes 2, and in an empty list -1, which is no row. NoUpdate leaves the selection just set
    // from the marks as it is.
    list->setCurrentRow(qMin(current, list->count() - 1), QItemSelectionModel::NoUpdate);
  };
  fill(all_, lists_.all());
  fill(chosen_, lists_.chosen());
  showPicture();
}

void ChooseExportFieldsWindow::showPicture() {
  const int row = chosen_->currentRow();
  pictureDisplay_->setText(row >= 0 && row < int(lists_.chosen().size())
                               ? ExportFieldList::pictureDisplay(lists_.chosen()[size_t(row)].picture)
                               : QString());
}

void ChooseExportFieldsWindow::changePicture() {
  const int row = chosen_->currentRow();
  // Without a current row no picture is asked for; the focus or the first row is set so that the
  // user can go on from there.
  if (row < 0 || row >= int(lists_.chosen().size())) {
    if (lists_.chosen().empty())
      all_->setFocus();
    else
      chosen_->setCurrentRow(0);
    return;
  }
  const QString picture = EnterPicture(lists_.chosen()[size_t(row)].picture);
  if (!rt::isBlank(picture)) lists_.chosen()[size_t(row)].picture = picture;
  showPicture();
}

void ChooseExportFieldsWindow::ok() {
  if (lists_.chosen().empty()) {
    rt::messageBox(QStringLiteral("No Fields Selected for Export!"),
                   QStringLiteral("You must select one or more fields to export."));
    all_->setFocus();
    return;
  }
  // The export runs before accept(), because done() gives up this window's hold on the tables.
  RunExport(definition_, lists_.chosen(), header_->isChecked());
  setResponse(rt::ResponseCompleted);
  accept();
}

void ChooseSongExportFields(rt::Invocation how) { rt::openWindow<ChooseExportFieldsWindow>(how, SongExport()); }
void ChooseAlbumExportFields(rt::Invocation how) { rt::openWindow<ChooseExportFieldsWindow>(how, AlbumExport()); }

}  // namespace tvp
