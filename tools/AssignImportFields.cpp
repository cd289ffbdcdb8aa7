#include "tools/AssignImportFields.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"
#include "tools/AlbumLinking.h"
#include "tools/CsvExchange.h"
#include "tools/EnterPicture.h"
#include "tools/ExportFields.h"
#include "tools/SongTimes.h"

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
// that never ended (the program was killed) is found by it at the next start, or by the next import, and
// taken back whole. One import runs at a time over the songs file, at whichever station: the run going on
// holds the lock file beside the songs, which the next import takes over once its holder is gone, whichever
// station and account made it.
const QString ImportMark = QStringLiteral("unfinished import");

QString runningLock() { return Tunavist.physicalName() + QStringLiteral(".import"); }

// Why a run cannot begin while an import that ended keeping its songs waits to take its mark away.
void tellMarkPending() {
  rt::messageBox(QStringLiteral("Import File"),
                 QStringLiteral("An import of songs that ended while another station was reading the songs file "
                                "finishes its work on that file once the reading is over; only then can the next "
                                "import begin. Import this file when the other station has finished reading."),
                 rt::Icon::Exclamation);
}

// Takes the lock of a run, or says why the run cannot begin.
bool takeRunningLock(rt::StationLock& lock) {
  const rt::StationLock::Outcome taken = lock.take();
  if (taken == rt::StationLock::Outcome::Taken) return true;
  if (taken == rt::StationLock::Outcome::Held && !lock.noteFound().isEmpty()) {
    tellMarkPending();
    return false;
  }
  rt::messageBox(QStringLiteral("Import File"),
                 taken == rt::StationLock::Outcome::Held
                     ? QStringLiteral("Another import of songs is going on, at this station or another. Only one "
                                      "import can run at a time: import this file when that one has ended.")
                     : QStringLiteral("The import cannot begin: %1 cannot be created: %2.")
                           .arg(QDir::toNativeSeparators(runningLock()), lock.whyNotMade()),
                 rt::Icon::Exclamation);
  return false;
}

// Songs first to last joined to the ranges of identifiers, as one with the last range where they follow it.
void addSongs(QList<std::pair<qint32, qint32>>& ranges, qint32 first, qint32 last) {
  if (first > last) return;
  if (!ranges.isEmpty() && qint64(ranges.back().second) + 1 == first)
    ranges.back().second = last;
  else
    ranges.append({first, last});
}

// What a run has added, as its mark holds it: the identifiers of the songs of each batch committed (a range
// of them a batch, and more where the numbers past the highest a song may take filled free ones below;
// those of another station added between two batches lie between them) and the categories.
struct Mark {
  QList<std::pair<qint32, qint32>> songs;
  QList<qint64> categories;
  QString file;

  bool any() const { return !songs.isEmpty() || !categories.isEmpty(); }
  void add(qint32 first, qint32 last) { addSongs(songs, first, last); }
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

bool UndoMarkedImport(std::unique_ptr<rt::StationLock>& lock);

bool plainWholeNumber(const QString& text, qint64& value) {
  bool number = false;
  const double v = rt::numberFromText(rt::trimmed(text), &number);
  if (!number || v != std::trunc(v)) return false;
  value = qint64(v);
  return true;
}

// Whether a field's text (after its picture) was read as a number: a plain number, or a value its
// formatting picture made of it.
bool readAsNumber(const QString& text, bool formatting) {
  if (formatting) return rt::Value(text).toInt() != 0;
  bool number = false;
  rt::numberFromText(text, &number);
  return number || rt::isBlank(text);
}

// The day of a date written the ISO way (2001-02-03); 0 for any other text.
int isoDay(const QString& text) {
  static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
  const QRegularExpressionMatch m = iso.match(rt::trimmed(text));
  return m.hasMatch() ? rt::dayNumber(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())) : 0;
}

}  // namespace

SongImport::SongImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize)
    : in_(in), a_(assignment), size_(fileSize), batch_({&Categories, &Tunavist}, rt::WriteBatch::Span::Long),
      messages_(QStringLiteral("Import File"), rt::Icon::Exclamation),
      ids_(Tunavist, TunavistRecord::KeyID) {
  UseTable(Categories);
  UseTable(Tunavist);
  running_ = std::make_unique<rt::StationLock>(runningLock());
  // An import killed before it ended left its mark: its songs go before this one's come. One that ended
  // keeping its songs, its mark left while another station read, may still be unable to take the mark away.
  refused_ = !takeRunningLock(*running_);
  if (!refused_) {
    UndoMarkedImport(running_);
    if (!running_) {
      tellMarkPending();
      refused_ = true;
    }
  }
  stop_ = refused_;
  // Each batch takes the identifiers above the highest there is when it begins, which another station
  // may have raised since the batch before; the mark committed with the batch's songs names them.
  batch_.inEachTransaction(
      [this] {
        ids_.start();
        categoryOf_.clear();
        // What a part that was lost had added is not in the files.
        added_.resize(addedStored_);
        pending_ = Count{};
        batchSongs_.clear();
      },
      [this] {
        markWritten_.clear();
        if (!marked_) return true;
        Mark mark{songs_, added_, rt::clip(in_.fileName())};
        for (const auto& [first, last] : batchSongs_) mark.add(first, last);
        markWritten_ = mark.text();
        return Tunavist.setNote(ImportMark, markWritten_);
      },
      [this] {
        markInFile_ = markWritten_;
        Mark mark{songs_, {}, {}};
        for (const auto& [first, last] : batchSongs_) mark.add(first, last);
        songs_ = mark.songs;
        batchSongs_.clear();
        addedStored_ = added_.size();
        stored_.songs += pending_.songs;
        if (pending_.songs > 0) stored_.line = pending_.line;
        pending_ = Count{};
      });
  // Which song fields each field of the file goes to, found once for the whole run.
  targetsOf_.resize(a_.fields().size());
  for (const ImportTarget& t : a_.targets())
    if (t.field >= 0 && t.field < int(targetsOf_.size()))
      targetsOf_[size_t(t.field)].push_back(target(t.target, a_.fields()[size_t(t.field)].picture));
}

SongImport::~SongImport() { end(); }

void SongImport::attach(rt::TickedJob& job) {
  job_ = &job;
  job.setup(size_, RecordsPerTick, [this] { return fetch(); }, [this] { work(); });
  job.setMeasure([this] { return in_.bytesRead(); });
  job.setPause([this] { turn(); });
  job.setHold([this] { return batch_.held(); });
  job.setWaiting([this] {
    return batch_.waiting() ? QStringLiteral("Waiting for another station to finish reading") : QString();
  });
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
    if (in_.ImportReadLine() == 0) return false;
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
  // A NUL is no character a song's text can hold (nor one anybody typed): it is left out, and the characters
  // around it are stored as the file gives them.
  if (in_.heldNul())
    messages_.add(QStringLiteral("nul"),
                  QStringLiteral("Line %1 holds a NUL character (a zero byte), which no text of a song can hold; it was "
                                 "left out, and the rest of the record was imported.")
                      .arg(in_.lineNumber()),
                  QStringLiteral("Line %1").arg(in_.lineNumber()));
  return true;
}

void SongImport::work() {
  if (stop_) return;
  // A song stored outside a batch would be stored without the mark that takes it back; after a batch
  // that could not be committed the run stops there, as at a song that cannot be added.
  if (!batch_.record()) {
    addFailed();
    return;
  }
  if (batch_.failed()) {
    stop_ = true;
    return;
  }
  marked_ = true;
  TunavistRecord& song = TUN();
  song.clear();
  if (!ids_.next(song)) {
    addFailed();
    return;
  }
  for (const std::vector<Target>& targets : targetsOf_) {
    if (in_.ImportNextField() == CsvImport::NoField) break;
    for (const Target& t : targets) take(song, t);
  }
  if (const QString& media = song.Media.text(); media.size() == 1) {
    if (media == QLatin1String("D"))
      song.Media = "Cassette (DBX)";
    else if (media == QLatin1String("C"))
      song.Media = "Cassette (Dolby-C)";
    else if (media == QLatin1String("B"))
      song.Media = "Cassette (Dolby-B)";
  }
  if (!Tunavist.add(song)) {
    addFailed();
    return;
  }
  ++pending_.songs;
  pending_.line = in_.lineNumber();
  addSongs(batchSongs_, song.ID, song.ID);
}

// A song that could not be stored (the error set): the run stops there as completed; the songs before it stay.
void SongImport::addFailed() {
  addError_ = rt::lastError();
  stop_ = true;
}

// Between two slices the part going on is committed when another station waits or it is full; once the run is
// over, what it holds goes in with the mark taken away.
void SongImport::turn() {
  if (job_->over()) {
    finish(true);
    return;
  }
  if (batch_.pause(job_->window())) return;
  // A part that could not be committed is lost: the run stops there.
  commitError_ = rt::lastError();
  stop_ = true;
}

SongImport::Commit SongImport::commitPart() {
  if (batch_.settle()) return Commit::Done;
  return batch_.waiting() ? Commit::Waits : Commit::Failed;
}

// Commits what is pending with the mark taken away. While another station's read keeps that commit waiting it
// returns, to be called again at the next turn; one that may not wait (the run has ended, or the user gave the
// wait up) is rolled back instead. When what was pending could not be committed, the songs of the parts
// committed before stay all the same.
void SongImport::finish(bool canWait) {
  if (ending_ == Ending::Done) return;
  if (ending_ == Ending::Running) {
    ending_ = Ending::Pending;
    if (marked_) {
      marked_ = false;
      batch_.record();
      Tunavist.setNote(ImportMark, QString());
    }
  }
  const Commit c = commitPart();
  if (c == Commit::Waits && canWait && !(job_ && job_->gaveUp())) return;
  ending_ = Ending::Done;
  if (c == Commit::Done) return;
  if (c == Commit::Waits) {
    batch_.abandon();
    readerKept_ = true;
  } else {
    commitError_ = rt::lastError();
  }
  keepMarked();
}

// The parts committed keep their mark in the songs file: the lock notes that their songs stay before the mark
// is taken away, now or in the background, so that no start takes them back, however the program ends.
void SongImport::keepMarked() {
  if (markInFile_.isEmpty()) return;
  if (!running_->leaveNote(markInFile_.toUtf8())) keptUnnoted_ = running_->whyNotMade();
  if (ImportMarkRemoval::takeAway(running_, markInFile_)) keptUnnoted_.reset();
}

namespace {
QString errorLineOf(const rt::StoreError& e) {
  rt::setError(e);
  return errorLine();
}
}  // namespace

// What stays of a run that could not store all it read.
QString SongImport::storedText() const {
  const QString file = rt::clip(in_.fileName());
  QString text = stored_.songs == 0
                     ? QStringLiteral("None of the songs of %1 is stored.").arg(file)
                     : QStringLiteral("%1 song(s) of %2 are stored, up to its line %3; the songs of the lines after "
                                      "it are not.")
                           .arg(stored_.songs)
                           .arg(file)
                           .arg(stored_.line);
  if (keptUnnoted_ && stored_.songs > 0)
    text += QStringLiteral("\rThe import could not note in %1 that these songs stay (%2): should the program end "
                           "before the import has taken its mark away from the songs file, the next start takes "
                           "them out again, as those of an import that did not end.")
                .arg(QDir::toNativeSeparators(runningLock()), *keptUnnoted_);
  return text;
}

// Tells how the run ended when it could not store all it read, or a song could not be added.
void SongImport::tell() {
  if (readerKept_) {
    rt::messageBox(QStringLiteral("Import File"),
                   QStringLiteral("The import was cancelled while another station was reading the songs file: the "
                                  "songs read since the last ones stored could not be stored.\r") +
                       storedText(),
                   rt::Icon::Exclamation);
    return;
  }
  if (!commitError_ && !addError_) return;
  QStringList lines;
  if (addError_) lines << errorLineOf(*addError_);
  if (commitError_) {
    const QString line = errorLineOf(*commitError_);
    if (!lines.contains(line)) lines << line;
    lines << storedText();
  }
  rt::messageBox(QStringLiteral("Cannot ADD to Tunavist!"), lines.join(QLatin1Char('\r')), rt::Icon::Hand);
}

// A release date holds a year or a day; the other date fields are read back by the export's picture.
// What each target is, and how the field's picture reads it, are found once for the whole run.
SongImport::Target SongImport::target(const QString& name, const QString& picture) {
  const int field = TunavistRecord::layout().find(name.mid(4));
  const QString exported = exportPicture(name);
  const bool byPicture = rt::Picture(exported).kind() == rt::Picture::Kind::Date;
  const Target::Kind kind = name == QLatin1String("TUN:CategoryID") ? Target::Kind::Category
                            : name == QLatin1String("TUN:Time")     ? Target::Kind::Time
                                                                    : Target::Kind::Other;
  return {name,
          kind,
          field,
          !TunavistRecord::layout().fields()[size_t(field)].isText(),
          byPicture ? exported : QString(),
          byPicture || name == QLatin1String("TUN:ReleaseDate"),
          rt::clip(picture),
          classOfPicture(picture) == PictureClass::Formatting};
}

void SongImport::take(TunavistRecord& song, const Target& target) {
  // The text as the file gives it, before a formatting picture turns it into a value.
  const QString given = target.formatting ? in_.field() : QString();
  in_.ImportConvertField(target.picture, target.formatting);
  const QString& text = in_.field();
  bool read = true;
  if (target.kind == Target::Kind::Category) {
    category(song, text);
  } else if (target.kind == Target::Kind::Time) {
    read = time(song, text, target.formatting);
  } else if (!date(song, target, text, read)) {
    song.set(target.field, rt::Value(text));
    if (target.number) read = readAsNumber(text, target.formatting);
  }
  if (read) return;
  const QString& before = target.formatting ? given : text;
  if (rt::isBlank(before)) return;
  const QString value = rt::clip(rt::cut(rt::trimmed(before), 40));
  const bool aTime = target.kind == Target::Kind::Time && song.Time != 0;
  const QString stored = aTime ? rt::formatPicture(rt::Value(song.Time), QStringLiteral("@T4")) : song.get(target.field).toText();
  messages_.add(QStringLiteral("unread"),
                QStringLiteral("Line %1: %2 \"%3\" could not be read; %4 was stored, and the rest of the record was "
                               "imported.")
                    .arg(in_.lineNumber())
                    .arg(target.name, value, stored),
                QStringLiteral("Line %1: %2 \"%3\", %4 stored").arg(in_.lineNumber()).arg(target.name, value, stored));
}

// While a batch's transaction is open no other station changes the categories, so a text met before in it
// names the same category again.
void SongImport::category(TunavistRecord& song, const QString& text) {
  if (batch_.open()) {
    if (auto known = categoryOf_.constFind(text); known != categoryOf_.constEnd()) {
      song.CategoryID = *known;
      return;
    }
  }
  findCategory(song, text);
  if (batch_.open() && song.CategoryID != 0) categoryOf_.insert(text, song.CategoryID);
}

// A category is found by its number or its name. A name not found is added as a new category; a number
// not found is added under that number, named by it, so that later songs naming the number or a new name
// meet no category taken in between. A number a song cannot hold is a name.
void SongImport::findCategory(TunavistRecord& song, const QString& text) {
  song.CategoryID = 0;
  if (rt::isBlank(text)) return;
  CategoriesRecord& cat = CAT();
  qint64 id = 0;
  const bool number = plainWholeNumber(text, id) && id >= 0 && id <= kLastCategoryID;
  if (!number) id = 0;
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
  cat.clear();
  cat.CategoryID = id;
  cat.Category = rt::cut(text, 30);
  // An empty category table counts as 1, so that the first category made is 2.
  if (!number && !Categories.freeNumber(cat, CategoriesRecord::KeyCategoryID, {.first = 2, .last = kLastCategoryID}))
    return;
  id = cat.CategoryID;
  if (!Categories.add(cat)) return;
  song.CategoryID = qint32(id);
  added_ << id;
}

// A song time read by a formatting picture is the value the picture gives; any other as readSongTime reads
// it, a reading the user may not expect named at the end. False when the text is no song time.
bool SongImport::time(TunavistRecord& song, const QString& text, bool formatting) {
  if (formatting) {
    song.Time = qint32(rt::Value(text).toInt());
    const bool read = song.Time != 0;
    // 0:00:00 is how a song without a time goes out.
    if (song.Time == 1) song.Time = 0;
    return read;
  }
  const SongTimeReading r = readSongTime(text);
  song.Time = r.time;
  if (r.how == SongTimeReading::Plain || r.how == SongTimeReading::Unread) return r.how == SongTimeReading::Plain;
  const QString hms = QStringLiteral("@T4");
  const QString value = rt::clip(rt::cut(rt::trimmed(text), 40));
  const QString stored = rt::formatPicture(rt::Value(r.time), hms);
  QString kind, reading;
  switch (r.how) {
    case SongTimeReading::Plain:
    case SongTimeReading::Unread: break;
    case SongTimeReading::Minutes:
      kind = QStringLiteral("minutes");
      reading = QStringLiteral("was read as minutes and seconds typed as %1, which a spreadsheet writes as a time of "
                               "day; %2 was stored.")
                    .arg(r.typed, stored);
      break;
    case SongTimeReading::Hours:
      kind = QStringLiteral("hours");
      reading = QStringLiteral("was read as hours, minutes and seconds; %1 was stored. Minutes and seconds typed as "
                               "%2 would be %3.")
                    .arg(stored, r.typed, rt::formatPicture(rt::Value(r.other), hms));
      break;
    case SongTimeReading::DayFraction:
      kind = QStringLiteral("day");
      reading = QStringLiteral("was read as a fraction of a day, as a spreadsheet writes a time of day; %1 was "
                               "stored.")
                    .arg(stored);
      break;
  }
  messages_.add(kind, QStringLiteral("Line %1: TUN:Time \"%2\" ").arg(in_.lineNumber()).arg(value) + reading,
                QStringLiteral("Line %1: TUN:Time \"%2\", %3 stored").arg(in_.lineNumber()).arg(value, stored));
  return true;
}

// A date field read as text that is no plain number is a date: written the ISO way (2001-02-03), or as the
// export writes it, read back through the export's picture whichever way the field was assigned. False
// (read false) for a text neither reads; a release date that is no date is left to the number's reading.
bool SongImport::date(TunavistRecord& song, const Target& target, const QString& text, bool& read) {
  if (!target.date || target.formatting) return false;
  qint64 number = 0;
  if (rt::isBlank(text) || plainWholeNumber(text, number)) return false;
  qint64 day = isoDay(text);
  if (day == 0 && target.datePicture.isEmpty()) return false;
  if (day == 0) day = rt::deformatPicture(text, target.datePicture).toInt();
  song.set(target.field, rt::Value(day));
  read = day != 0;
  return true;
}

int SongImport::end() {
  if (!ended_) {
    ended_ = true;
    finish(false);
    batch_.release();
    tell();
    if (running_) running_->release();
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

// The songs of an interrupted import stay until a start can take them out: the user hears why, and that
// what is done to them meanwhile goes with them.
void tellNotUndone(const Mark& mark, const QString& why) {
  rt::messageBox(QStringLiteral("Import File"),
                 QStringLiteral("The import of %1 was interrupted before it ended, and the songs it had added could "
                                "not be taken out again: %2.\rThey stay until a later start of the program can take "
                                "them out; changes made to them meanwhile go with them.")
                     .arg(mark.file, why),
                 rt::Icon::Exclamation);
}

// Takes back the import the mark names, for the holder of the lock. A mark the lock notes is that of an import
// that ended keeping its songs: it goes alone, now or, when the songs file does not let it, in the background,
// which then holds the lock (gone from `lock`). True when an import was taken back.
bool UndoMarkedImport(std::unique_ptr<rt::StationLock>& lock) {
  const TableUse tables{&Tunavist, &Categories, &Album};
  const QString text = Tunavist.note(ImportMark);
  const QString kept = QString::fromUtf8(lock->noteFound());
  if (!kept.isEmpty() && text == kept) {
    ImportMarkRemoval::takeAway(lock, text);
    return false;
  }
  // A note of a mark that is gone, or that a later import's killed run replaced, says nothing of this one.
  if (!kept.isEmpty()) lock->leaveNote({});
  const Mark mark = Mark::read(text);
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
    if (undone)
      rt::messageBox(QStringLiteral("Import File"),
                     QStringLiteral("The import of %1 was interrupted before it ended. The %2 song(s) it had added "
                                    "have been taken out again, so that nothing of it stays half done; import the "
                                    "file again to add its songs.")
                         .arg(mark.file)
                         .arg(songs),
                     rt::Icon::Exclamation);
    else
      tellNotUndone(mark, errorLine());
  }
  return undone;
}

// Takes the mark of an import whose songs stay away, when the songs file lets it now.
bool RemoveKeptMark(const QString& mark) {
  const TableUse songs{&Tunavist};
  // Its commit waits for another station's read a moment at most.
  rt::WriteBatch batch({&Tunavist}, rt::WriteBatch::Span::Long);
  if (!batch.record()) return false;
  if (Tunavist.note(ImportMark) == mark && !Tunavist.setNote(ImportMark, QString())) {
    batch.abandon();
    return false;
  }
  if (batch.settle()) return true;
  batch.abandon();
  return false;
}
}  // namespace

bool ImportMarkRemoval::takeAway(std::unique_ptr<rt::StationLock>& lock, const QString& mark) {
  if (RemoveKeptMark(mark)) {
    lock->leaveNote({});
    return true;
  }
  new ImportMarkRemoval(std::move(lock), mark);
  return false;
}

ImportMarkRemoval::ImportMarkRemoval(std::unique_ptr<rt::StationLock> lock, QString mark)
    : QObject(QCoreApplication::instance()), lock_(std::move(lock)), mark_(std::move(mark)) {
  setObjectName(QStringLiteral("ImportMarkRemoval"));
  UseTable(Tunavist);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &ImportMarkRemoval::retry);
  timer->start(RetryMs);
}

ImportMarkRemoval::~ImportMarkRemoval() { ReleaseTable(Tunavist); }

void ImportMarkRemoval::retry() {
  if (!lock_ || !RemoveKeptMark(mark_)) return;
  lock_->leaveNote({});
  lock_.reset();
  deleteLater();
}

bool UndoUnfinishedImport() {
  // An import going on at another station holds the lock: its mark is no unfinished import's.
  auto lock = std::make_unique<rt::StationLock>(runningLock());
  const rt::StationLock::Outcome taken = lock->take();
  if (taken == rt::StationLock::Outcome::Taken) return UndoMarkedImport(lock);
  if (taken == rt::StationLock::Outcome::Held) return false;
  // Without the lock nothing is taken out; a mark found is told, with why.
  UseTable(Tunavist);
  const Mark mark = Mark::read(Tunavist.note(ImportMark));
  ReleaseTable(Tunavist);
  if (mark.any())
    tellNotUndone(mark, QStringLiteral("%1 cannot be created: %2")
                            .arg(QDir::toNativeSeparators(runningLock()), lock->whyNotMade()));
  return false;
}

int RunImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize) {
  SongImport import(in, assignment, fileSize);
  if (import.refused()) return rt::ResponseCancelled;
  rt::ProgressWindow w(QStringLiteral("AssignImportFields"), QStringLiteral("Importing Records"), QString());
  w.setCompletedText(QStringLiteral("Process Completed"));
  w.runInSlices();
  import.attach(w.job());
  w.run(rt::Invocation::Called);
  const int response = import.end();
  import.showMessages();
  // Nothing stored is no update.
  if (response != rt::ResponseCompleted || import.stored() == 0) return response;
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
  // Its own key: "A&uto" has the U.
  button("Unassign", "Una&ssign", 178, 94, 48, [this] {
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

namespace {
// A file saved with another separator (a semicolon, as spreadsheets do under European settings; a tab) would
// come in as one field a record: it is told so before anything is imported.
bool commaSeparated(const CsvImport& in) {
  const QChar other = in.otherSeparator();
  if (other.isNull()) return true;
  rt::messageBox(QStringLiteral("Import File"),
                 QStringLiteral("%1 is not comma-separated: its first line holds %2 and no comma between its fields. "
                                "Nothing was imported; save the file with commas between the fields and import it "
                                "again.")
                     .arg(rt::clip(in.fileName()),
                          other == QLatin1Char(';') ? QStringLiteral("semicolons") : QStringLiteral("tabs")),
                 rt::Icon::Exclamation);
  return false;
}

// A file that is no text (the sheet chosen instead of the text saved from it, text of four bytes a
// character) is told so before anything is imported, by what its first block holds.
bool readableText(const CsvImport& in) {
  if (in.isText()) return true;
  rt::messageBox(QStringLiteral("Import File"),
                 QStringLiteral("%1 is not a text file the import can read. Nothing was imported; save it as "
                                "comma-separated text (in UTF-8, UTF-16 or the Windows character set) and import "
                                "that file.")
                     .arg(rt::clip(in.fileName())),
                 rt::Icon::Exclamation);
  return false;
}
}  // namespace

void AssignImportFields(rt::Invocation how) {
  UseTable(Categories);
  UseTable(Tunavist);
  auto in = std::make_unique<CsvImport>();
  const qint64 size = in->ImportOpenFile(QString());
  ImportAssignment assignment;
  if (size == 0 || !readableText(*in) || !assignment.load(*in) || !commaSeparated(*in)) {
    in->ImportCloseFile();
    ReleaseTable(Tunavist);
    ReleaseTable(Categories);
    return;
  }
  rt::openWindow<AssignImportFieldsWindow>(how, std::move(in), std::move(assignment), size);
}

}  // namespace tvp
