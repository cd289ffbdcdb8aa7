#include "tools/AssignImportFields.h"

#include <QCheckBox>
#include <QHash>
#include <QHeaderView>
#include <QLockFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"
#include "tools/AlbumLinking.h"
#include "tools/CsvExchange.h"
#include "tools/EnterPicture.h"
#include "tools/ExportFields.h"

namespace tvp {
namespace {

const QString TextPicture = QStringLiteral("@S1000");
const QString NumberPicture = QStringLiteral("@N30.9");
constexpr int RecordsPerTick = 25;

const char* const kTargets[] = {
    "TUN:Artist", "TUN:Title", "TUN:Mix", "TUN:Album", "TUN:Media", "TUN:FileNumber", "TUN:ReleaseDate",
    "TUN:CategoryID", "TUN:ChartNumber", "TUN:TrackNumber", "TUN:Side", "TUN:Time", "TUN:UserDefinedKeyField",
    "TUN:AdditionalInformation1", "TUN:AdditionalInformation2", "TUN:AdditionalInformation3",
    "TUN:BeatsPerMinute", "TUN:Style", "TUN:Recording", "TUN:Composer", "TUN:PerformanceNotes", "TUN:LastPlayed",
    "TUN:Skips", "TUN:EndType", "TUN:InOut", "TUN:Notes", "TUN:Rating", "TUN:Live", "TUN:DoNotPlay",
    "TUN:AssociatedWAVFile"};

// The picture the song export writes a field with by default.
QString exportPicture(const QString& name) {
  static const QHash<QString, QString> pictures = [] {
    QHash<QString, QString> byName;
    for (const ExportField& f : SongExport().fields) byName.insert(f.name, f.picture);
    return byName;
  }();
  return pictures.value(name);
}

bool isDatePicture(const QString& picture) {
  static QHash<QString, bool> dates;
  auto known = dates.constFind(picture);
  if (known == dates.constEnd()) known = dates.insert(picture, rt::Picture(picture).kind() == rt::Picture::Kind::Date);
  return *known;
}

}  // namespace

bool ImportAssignment::load(CsvImport& in) {
  fields_.clear();
  if (in.ImportReadLine() == 0) return false;
  while (in.ImportNextField() != CsvImport::NoField)
    fields_.push_back({QStringLiteral("Field_%1").arg(fields_.size() + 1), TextPicture, rt::cut(in.field(), 100)});
  if (fields_.empty()) return false;
  if (in.ImportReadLine() != 0) {
    for (ImportFieldRow& f : fields_) {
      const int kind = in.ImportNextField();
      if (kind == CsvImport::NoField) break;
      if (kind == CsvImport::Unquoted) f.picture = NumberPicture;
    }
  }
  in.ImportStartReading();
  in.ImportReadLine();
  record_ = 1;
  autoAvailable_ = true;
  targets_.clear();
  for (const char* t : kTargets) targets_.push_back({QString::fromLatin1(t), -1});
  return true;
}

bool ImportAssignment::next(CsvImport& in) {
  if (in.ImportReadLine() == 0) return false;
  for (ImportFieldRow& f : fields_) {
    if (in.ImportNextField() == CsvImport::NoField) break;
    f.value = rt::cut(in.field(), 100);
  }
  ++record_;
  autoAvailable_ = false;
  return true;
}

void ImportAssignment::assign(int target, int field) {
  if (target < 0 || target >= int(targets_.size()) || field < 0 || field >= int(fields_.size())) return;
  targets_[size_t(target)].field = field;
}

void ImportAssignment::unassign(int target) {
  if (target >= 0 && target < int(targets_.size())) targets_[size_t(target)].field = -1;
}

void ImportAssignment::autoAssign() {
  for (ImportTarget& t : targets_) {
    if (t.field >= 0) continue;
    // A category travels by its name: the number is only this catalogue's.
    const int byName = t.target == QLatin1String("TUN:CategoryID") ? fieldNamed(QStringLiteral("CAT:Category")) : -1;
    t.field = byName >= 0 ? byName : fieldNamed(t.target);
  }
  stripHeader = true;
}

int ImportAssignment::fieldNamed(const QString& name) const {
  for (size_t f = 0; f < fields_.size(); ++f)
    if (rt::clip(fields_[f].value) == name) return int(f);
  return -1;
}

int ImportAssignment::firstTargetOf(int field) const {
  for (size_t t = 0; t < targets_.size(); ++t)
    if (targets_[t].field == field && field >= 0) return int(t);
  return -1;
}

bool ImportAssignment::anyAssigned() const {
  return std::any_of(targets_.begin(), targets_.end(), [](const ImportTarget& t) { return t.field >= 0; });
}

QString ImportAssignment::pictureDisplay(const QString& picture) {
  return describePicture(picture, QStringLiteral("Alpha-num"));
}

namespace {

// The mark an import leaves in the songs file while it runs, committed with each batch of its songs: a run
// that never ended (the program was killed) is found by it at the next start and taken back whole. A run
// going on at another station holds the lock file beside the songs, which its process's end lets go.
const QString ImportMark = QStringLiteral("unfinished import");

QString runningLock() { return Tunavist.physicalName() + QStringLiteral(".import"); }

// What a run has added, as its mark holds it: the identifiers of the songs of each batch committed (one
// range a batch; those of another station added between two batches lie between them) and the categories.
struct Mark {
  QList<std::pair<qint32, qint32>> songs;
  QList<qint64> categories;
  QString file;

  bool any() const { return !songs.isEmpty() || !categories.isEmpty(); }
  void add(qint32 first, qint32 last) {
    if (first > last) return;
    if (!songs.isEmpty() && songs.back().second + 1 == first)
      songs.back().second = last;
    else
      songs.append({first, last});
  }
  QString text() const {
    QStringList ranges, ids;
    for (const auto& [first, last] : songs) ranges << QStringLiteral("%1-%2").arg(first).arg(last);
    for (qint64 c : categories) ids << QString::number(c);
    return QStringList{ranges.join(QLatin1Char(',')), ids.join(QLatin1Char(',')), file}.join(QLatin1Char('\t'));
  }
  // A range without its end is the mark of an earlier version of the program: every song from its first.
  static Mark read(const QString& text) {
    Mark m;
    const QStringList parts = text.split(QLatin1Char('\t'));
    if (parts.size() < 3) return m;
    for (const QString& r : parts[0].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QStringList ends = r.split(QLatin1Char('-'));
      const qint32 first = ends[0].toInt();
      if (first > 0) m.add(first, ends.size() > 1 ? ends[1].toInt() : std::numeric_limits<qint32>::max());
    }
    for (const QString& c : parts[1].split(QLatin1Char(','), Qt::SkipEmptyParts)) m.categories << c.toLongLong();
    m.file = parts.mid(2).join(QLatin1Char('\t'));
    return m;
  }
};

qint32 highestSongId() {
  TunavistRecord last;
  rt::Cursor songs(Tunavist, TunavistRecord::KeyID);
  songs.setEnd();
  return songs.previous(last) ? last.ID : 0;
}

bool plainWholeNumber(const QString& text, qint64& value) {
  bool number = false;
  const double v = rt::numberFromText(rt::trimmed(text), &number);
  if (!number || v != std::trunc(v)) return false;
  value = qint64(v);
  return true;
}

}  // namespace

SongImport::SongImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize)
    : in_(in), a_(assignment), size_(fileSize), batch_({&Categories, &Tunavist}),
      messages_(QStringLiteral("Import File"), rt::Icon::Exclamation) {
  UseTable(Categories);
  UseTable(Tunavist);
  running_ = std::make_unique<QLockFile>(runningLock());
  running_->tryLock(0);
  // Each batch takes the identifiers above the highest there is when it begins, which another station
  // may have raised since the batch before; the mark committed with the batch's songs names them.
  batch_.inEachTransaction(
      [this] {
        nextId_ = qMax(nextId_, highestSongId() + 1);
        batchFirst_ = nextId_;
        categoryOf_.clear();
      },
      [this] {
        if (!marked_) return true;
        Mark mark{songs_, added_, rt::clip(in_.fileName())};
        mark.add(batchFirst_, nextId_ - 1);
        songs_ = mark.songs;
        batchFirst_ = nextId_;
        return Tunavist.setNote(ImportMark, mark.text());
      });
  // Which song fields each field of the file goes to, found once for the whole run.
  targetsOf_.resize(a_.fields().size());
  for (const ImportTarget& t : a_.targets())
    if (t.field >= 0 && t.field < int(targetsOf_.size()))
      targetsOf_[size_t(t.field)].push_back(
          {t.target, TunavistRecord::layout().find(t.target.mid(4)), isDatePicture(exportPicture(t.target))});
}

SongImport::~SongImport() { end(); }

void SongImport::attach(rt::TickedJob& job) {
  job_ = &job;
  job.setup(size_, RecordsPerTick, [this] { return fetch(); }, [this] { work(); });
  job.setMeasure([this] { return in_.bytesRead(); });
  job.setPause([this] {
    if (!batch_.pause()) addFailed();
  });
  job.setHold([this] { return batch_.held(); });
}

bool SongImport::fetch() {
  if (stop_) return false;
  if (!started_) {
    started_ = true;
    in_.ImportStartReading();
    if (a_.stripHeader) in_.ImportReadLine();
  }
  // Blank lines carry no song; the records after them still do.
  for (;;) {
    if (in_.ImportReadLine() == 0) {
      // The last batch takes the mark away with the last songs: a kill cannot come between them.
      unmark();
      return false;
    }
    if (in_.fault() == CsvImport::Fault::TooLong) {
      messages_.add(QStringLiteral("long"),
                    QStringLiteral("Line %1: the record is longer than %2 characters; it was left out, and the "
                                   "records after it were imported.")
                        .arg(in_.lineNumber())
                        .arg(CsvExport::LineWidth),
                    QStringLiteral("Line %1").arg(in_.lineNumber()));
      continue;
    }
    if (!rt::isBlank(in_.line())) break;
  }
  if (in_.fault() == CsvImport::Fault::Unclosed)
    messages_.add(QStringLiteral("unclosed"),
                  QStringLiteral("Line %1: a quoted field has no closing quote; it was read to the end of its line.")
                      .arg(in_.lineNumber()),
                  QStringLiteral("Line %1").arg(in_.lineNumber()));
  return true;
}

void SongImport::work() {
  if (stop_) return;
  // A song stored outside a batch would be stored without the mark that takes it back.
  if (!batch_.record()) {
    addFailed();
    return;
  }
  marked_ = true;
  TunavistRecord& song = TUN();
  song.clear();
  song.ID = nextId_++;
  for (size_t f = 0; f < targetsOf_.size(); ++f) {
    if (in_.ImportNextField() == CsvImport::NoField) break;
    for (const Target& t : targetsOf_[f]) take(t, int(f));
  }
  if (song.Media == "D")
    song.Media = "Cassette (DBX)";
  else if (song.Media == "C")
    song.Media = "Cassette (Dolby-C)";
  else if (song.Media == "B")
    song.Media = "Cassette (Dolby-B)";
  if (!Tunavist.add(song)) addFailed();
}

// A song that could not be stored (the error set), or a batch of them whose commit failed: the run stops
// there as completed; the songs of the batches committed before stay.
void SongImport::addFailed() {
  const rt::StoreError e = rt::lastError();
  unmark();
  rt::setError(e);
  rt::messageBox(QStringLiteral("Cannot ADD to Tunavist!"), errorLine(), rt::Icon::Hand);
  stop_ = true;
}

void SongImport::unmark() {
  if (marked_) {
    marked_ = false;
    batch_.record();
    Tunavist.setNote(ImportMark, QString());
  }
  batch_.settle();
}

void SongImport::take(const Target& target, int field) {
  const QString& picture = a_.fields()[size_t(field)].picture;
  in_.ImportConvertField(picture);
  const QString& text = in_.field();
  if (target.name == QLatin1String("TUN:CategoryID"))
    category(text);
  else if (target.name == QLatin1String("TUN:Time"))
    time(text, picture);
  else if (!target.date || !date(target.name, text, picture))
    TUN().set(target.field, rt::Value(text));
}

// While a batch's transaction is open no other station changes the categories, so a text met before in it
// names the same category again.
void SongImport::category(const QString& text) {
  if (batch_.open()) {
    if (auto known = categoryOf_.constFind(text); known != categoryOf_.constEnd()) {
      TUN().CategoryID = *known;
      return;
    }
  }
  findCategory(text);
  if (batch_.open() && TUN().CategoryID != 0) categoryOf_.insert(text, TUN().CategoryID);
}

// A category is found by its number or its name. A name not found is added as a new category; a number
// not found is added under that number, named by it, so that later songs naming the number or a new name
// meet no category taken in between.
void SongImport::findCategory(const QString& text) {
  TunavistRecord& song = TUN();
  song.CategoryID = 0;
  if (rt::isBlank(text)) return;
  CategoriesRecord& cat = CAT();
  qint64 id = 0;
  const bool number = plainWholeNumber(text, id);
  if (number) {
    song.CategoryID = qint32(id);
    if (id == 0) return;
    cat.CategoryID = id;
    if (Categories.get(cat, CategoriesRecord::KeyCategoryID)) return;
  }
  cat.Category = rt::cut(text, 30);
  if (!number && Categories.get(cat, CategoriesRecord::KeyCategory)) {
    song.CategoryID = qint32(cat.CategoryID);
    return;
  }
  if (!number) {
    CategoriesRecord last;
    rt::Cursor categories(Categories, CategoriesRecord::KeyCategoryID);
    categories.setEnd();
    id = (categories.previous(last) ? last.CategoryID : 1) + 1;
  }
  cat.clear();
  cat.CategoryID = id;
  cat.Category = rt::cut(text, 30);
  if (!Categories.add(cat)) return;
  song.CategoryID = qint32(id);
  added_ << id;
}

// Song times come as a time value, as h:mm:ss, or as minutes and seconds (3:45); blank is no time.
void SongImport::time(const QString& text, const QString& picture) {
  TunavistRecord& song = TUN();
  const QString hms = QStringLiteral("@T4");
  if (classOfPicture(picture) == PictureClass::Formatting) {
    song.Time = qint32(rt::Value(text).toInt());
  } else if (rt::isBlank(text)) {
    song.Time = 0;
  } else if (text.count(QLatin1Char(':')) >= 2) {
    song.Time = qint32(rt::deformatPicture(text, hms).toInt());
  } else {
    const qint64 value = rt::Value(text).toInt();
    song.Time = qint32(value < 24 ? rt::deformatPicture(text, hms).toInt() / 60 + 1 : value);
  }
  // 0:00:00 is how a song without a time goes out.
  if (song.Time == 1) song.Time = 0;
}

// A date field read as text that is no plain number is a date as the export writes it: read back through
// the export's picture, whichever way the field was assigned.
bool SongImport::date(const QString& target, const QString& text, const QString& picture) {
  if (classOfPicture(picture) == PictureClass::Formatting) return false;
  const QString exported = exportPicture(target);
  if (!isDatePicture(exported)) return false;
  qint64 number = 0;
  if (rt::isBlank(text) || plainWholeNumber(text, number)) return false;
  TUN().set(target, rt::deformatPicture(text, exported));
  return true;
}

int SongImport::end() {
  if (!ended_) {
    ended_ = true;
    unmark();
    ReleaseTable(Tunavist);
    ReleaseTable(Categories);
  }
  return job_ && job_->state() == rt::TickedJob::State::Completed ? rt::ResponseCompleted : rt::ResponseCancelled;
}

void SongImport::showMessages() { messages_.show(); }

namespace {
// A category the import added stays when a song or album of another station has taken it up meanwhile.
bool CategoryInUse(qint32 id) {
  TunavistRecord song;
  song.CategoryID = id;
  rt::Cursor songs(Tunavist, TunavistRecord::SongsByCategory);
  songs.set(song);
  if (songs.next(song) && song.CategoryID == id) return true;
  AlbumRecord album;
  album.CategoryID = id;
  rt::Cursor albums(Album, AlbumRecord::KeyCategory);
  albums.set(album);
  return albums.next(album) && album.CategoryID == id;
}
}  // namespace

bool UndoUnfinishedImport() {
  UseTable(Album);
  UseTable(Categories);
  UseTable(Tunavist);
  QLockFile running(runningLock());
  const Mark mark = running.tryLock(0) ? Mark::read(Tunavist.note(ImportMark)) : Mark();
  bool undone = false;
  if (mark.any()) {
    qint64 songs = 0;
    rt::WriteBatch batch({&Categories, &Tunavist});
    TunavistRecord song;
    rt::Cursor byId(Tunavist, TunavistRecord::KeyID);
    for (const auto& [first, last] : mark.songs) {
      song.ID = first;
      byId.set(song);
      while (byId.next(song) && song.ID <= last) {
        batch.record();
        if (Tunavist.remove(song)) ++songs;
      }
    }
    CategoriesRecord cat;
    for (qint64 id : mark.categories) {
      cat.CategoryID = id;
      batch.record();
      if (!CategoryInUse(cat.CategoryID) && Categories.get(cat, CategoriesRecord::KeyCategoryID))
        Categories.remove(cat);
    }
    batch.record();
    Tunavist.setNote(ImportMark, QString());
    undone = batch.settle();
    rt::messageBox(QStringLiteral("Import File"),
                   undone ? QStringLiteral("The import of %1 was interrupted before it ended. The %2 song(s) it had "
                                           "added have been taken out again, so that nothing of it stays half done; "
                                           "import the file again to add its songs.")
                                .arg(mark.file)
                                .arg(songs)
                          : QStringLiteral("The import of %1 was interrupted before it ended, and the songs it had "
                                           "added could not be taken out again: %2")
                                .arg(mark.file, errorLine()),
                   rt::Icon::Exclamation);
  }
  ReleaseTable(Tunavist);
  ReleaseTable(Categories);
  ReleaseTable(Album);
  return undone;
}

int RunImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize) {
  SongImport import(in, assignment, fileSize);
  rt::ProgressWindow w(QStringLiteral("AssignImportFields"), QStringLiteral("Importing Records"), QString());
  w.setCompletedText(QStringLiteral("Process Completed"));
  w.runInSlices();
  import.attach(w.job());
  w.run(rt::Invocation::Called);
  const int response = import.end();
  import.showMessages();
  if (response != rt::ResponseCompleted) return response;
  const int answer = rt::messageBox(QStringLiteral("Import Complete"),
                                    QStringLiteral("The Songs database has been updated.  Do you want to create Albums "
                                                   "database entries for the imported songs?"),
                                    rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
  if (answer == rt::ButtonYes) CreateAlbumsFromSongs(rt::Invocation::Called);
  return response;
}

AssignImportFieldsWindow::AssignImportFieldsWindow(std::unique_ptr<CsvImport> in, ImportAssignment assignment,
                                                   qint64 fileSize)
    : Window(QStringLiteral("AssignImportFields")), in_(std::move(in)), a_(std::move(assignment)), size_(fileSize) {
  setWindowTitle(QStringLiteral("Assign fields for Import..."));
  setDesignSize(360, 200);

  fields_ = new QTreeWidget(this);
  fields_->setObjectName(QStringLiteral("ImportFields"));
  fields_->setRootIsDecorated(false);
  fields_->setHeaderLabels({QStringLiteral("Import Field"), QStringLiteral("Picture"), QStringLiteral("Value")});
  place(fields_, 4, 4, 170, 160);
  targets_ = new QTreeWidget(this);
  targets_->setObjectName(QStringLiteral("Targets"));
  targets_->setRootIsDecorated(false);
  targets_->setHeaderLabels({QStringLiteral("Target Field"), QStringLiteral("="), QStringLiteral("Import Field")});
  place(targets_, 230, 4, 126, 160);

  auto button = [this](const char* name, const char* text, int x, int y, int w, std::function<void()> act) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(act));
    place(b, x, y, w, 14);
    return b;
  };
  next_ = button("Next", "&Next", 178, 6, 48, [this] { nextRecord(); });
  place(new QLabel(QStringLiteral("Rec#"), this), 178, 22, 0, 10);
  record_ = new QLabel(this);
  record_->setObjectName(QStringLiteral("RecordNumber"));
  place(record_, 198, 22, 28, 10);
  button("Picture", "&Picture", 178, 40, 48, [this] { changePicture(); });
  button("Assign", "&Assign", 178, 58, 48, [this] {
    if (currentField() < 0 || currentTarget() < 0) return;
    a_.assign(currentTarget(), currentField());
    display();
  });
  auto_ = button("Auto", "A&uto", 178, 76, 48, [this] {
    a_.autoAssign();
    display();
  });
  button("Unassign", "&Unassign", 178, 94, 48, [this] {
    a_.unassign(currentTarget());
    display();
  });
  header_ = new QCheckBox(QStringLiteral("Strip &header record (field names)"), this);
  header_->setObjectName(QStringLiteral("Header"));
  connect(header_, &QCheckBox::toggled, this, [this](bool on) { a_.stripHeader = on; });
  place(header_, 4, 170, 150, 12);
  button("OK", "&OK", 230, 182, 40, [this] { ok(); });
  button("Cancel", "&Cancel", 273, 182, 40, [this] { reject(); });
  button("Help", "Help", 316, 182, 40, [this] { showHelp(); });

  for (size_t i = 0; i < a_.fields().size(); ++i) new QTreeWidgetItem(fields_);
  for (size_t i = 0; i < a_.targets().size(); ++i) new QTreeWidgetItem(targets_);
  connect(fields_, &QTreeWidget::currentItemChanged, this, [this] {
    const int t = a_.firstTargetOf(currentField());
    if (t >= 0) {
      const QSignalBlocker quiet(targets_);
      targets_->setCurrentItem(targets_->topLevelItem(t));
    }
  });
  connect(targets_, &QTreeWidget::currentItemChanged, this, [this] {
    const int t = currentTarget();
    if (t < 0) return;
    const int f = a_.targets()[size_t(t)].field;
    if (f >= 0) {
      const QSignalBlocker quiet(fields_);
      fields_->setCurrentItem(fields_->topLevelItem(f));
    }
  });
  display();
  fields_->setCurrentItem(fields_->topLevelItem(0));
  targets_->setCurrentItem(targets_->topLevelItem(0));
}

AssignImportFieldsWindow::~AssignImportFieldsWindow() { release(); }

void AssignImportFieldsWindow::release() {
  if (released_) return;
  released_ = true;
  in_->ImportCloseFile();
  ReleaseTable(Tunavist);
  ReleaseTable(Categories);
}

void AssignImportFieldsWindow::done(int result) {
  release();
  Window::done(result);
}

int AssignImportFieldsWindow::currentField() const { return fields_->indexOfTopLevelItem(fields_->currentItem()); }
int AssignImportFieldsWindow::currentTarget() const { return targets_->indexOfTopLevelItem(targets_->currentItem()); }

void AssignImportFieldsWindow::display() {
  for (size_t i = 0; i < a_.fields().size(); ++i) {
    const ImportFieldRow& f = a_.fields()[i];
    QTreeWidgetItem* item = fields_->topLevelItem(int(i));
    item->setText(0, f.name);
    item->setText(1, ImportAssignment::pictureDisplay(f.picture));
    item->setText(2, f.value);
  }
  for (size_t i = 0; i < a_.targets().size(); ++i) {
    const ImportTarget& t = a_.targets()[i];
    QTreeWidgetItem* item = targets_->topLevelItem(int(i));
    item->setText(0, t.target);
    item->setText(1, t.field >= 0 ? QStringLiteral("=") : QString());
    item->setText(2, t.field >= 0 ? a_.fields()[size_t(t.field)].name : QString());
  }
  record_->setText(QString::number(a_.recordNumber()));
  auto_->setEnabled(a_.autoAvailable());
  const QSignalBlocker quiet(header_);
  header_->setChecked(a_.stripHeader);
}

void AssignImportFieldsWindow::nextRecord() {
  if (!a_.next(*in_)) next_->setEnabled(false);
  display();
}

void AssignImportFieldsWindow::changePicture() {
  const int f = currentField();
  if (f < 0) return;
  const QString picture = EnterPicture(a_.fields()[size_t(f)].picture);
  if (!rt::isBlank(picture)) a_.fields()[size_t(f)].picture = picture;
  display();
}

void AssignImportFieldsWindow::ok() {
  if (!a_.anyAssigned()) {
    rt::messageBox(QStringLiteral("No Fields Selected for Import!"),
                   QStringLiteral("You must select one or more fields to import."));
    fields_->setFocus();
    return;
  }
  RunImport(*in_, a_, size_);
  setResponse(rt::ResponseCompleted);
  accept();
}

void AssignImportFields(rt::Invocation how) {
  UseTable(Categories);
  UseTable(Tunavist);
  auto in = std::make_unique<CsvImport>();
  const qint64 size = in->ImportOpenFile(QString());
  ImportAssignment assignment;
  if (size == 0 || !assignment.load(*in)) {
    in->ImportCloseFile();
    ReleaseTable(Tunavist);
    ReleaseTable(Categories);
    return;
  }
  rt::openWindow<AssignImportFieldsWindow>(how, std::move(in), std::move(assignment), size);
}

}  // namespace tvp
