#pragma once
// The import of songs from a comma-separated file: the fields of the file are shown with the values of
// one record at a time, assigned to song fields by hand or from a header line, each read through a
// picture of its own, and every record of the file then becomes a new song. Missing categories are added
// on the way; afterwards the user is offered albums for the new songs.
//
//   tvp::AssignImportFields(how);      // asks for the file, then opens the window
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/store/Error.h"
#include "runtime/store/NumberRun.h"
#include "runtime/store/Transaction.h"
#include "runtime/values/StationLock.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/ui/Window.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tvp {

class CsvImport;
struct TunavistRecord;

struct ImportFieldRow {
  QString name;     // "Field_<n>"
  QString picture;
  QString value;    // in the record shown, at most 100 characters
};

struct ImportTarget {
  QString target;   // "TUN:Artist"
  int field = -1;   // the import field assigned; -1 for none
};

// The two lists of the window and what the user did with them.
class ImportAssignment {
 public:
  // The fields of the file's first record (pictures from the second); false when it has none. Leaves the
  // file at its first record.
  bool load(CsvImport& in);
  // The next record's values; false (nothing changed) when there is none.
  bool next(CsvImport& in);

  void assign(int target, int field);
  void unassign(int target);
  // Assigns each unassigned target the first field whose value is the target's name (the category the
  // field named "CAT:Category" where there is one), and strips the header record.
  void autoAssign();
  // The first target the field is assigned to; -1 for none.
  int firstTargetOf(int field) const;
  bool anyAssigned() const;

  // "Alpha-num", "Numeric" or the picture itself.
  static QString pictureDisplay(const QString& picture);

  std::vector<ImportFieldRow>& fields() { return fields_; }
  const std::vector<ImportFieldRow>& fields() const { return fields_; }
  std::vector<ImportTarget>& targets() { return targets_; }
  const std::vector<ImportTarget>& targets() const { return targets_; }
  int recordNumber() const { return record_; }
  bool autoAvailable() const { return autoAvailable_; }

  bool stripHeader = false;

 private:
  int fieldNamed(const QString& name) const;

  std::vector<ImportFieldRow> fields_;
  std::vector<ImportTarget> targets_;
  int record_ = 0;
  bool autoAvailable_ = true;
};

// The import run as a ticked job: 25 records a tick, progress by the bytes of the file read, the songs
// written in a long batch, committed when another station waits for the songs or the categories and at the
// end: songs in an order none of the keys has would otherwise rewrite the pages of every key at each
// commit. Records the line cannot hold are left out and told at the
// end. Until the run ends the songs file carries a mark, committed with each batch of songs and naming
// the songs and categories the run has added, by which a run that was killed is taken back at the next
// start (UndoUnfinishedImport) or by the next import, and nothing another station added meanwhile. A run that
// ends (cancelled, or stopped by a failed commit) keeps the songs it committed, whether or not its mark can be
// taken away at once (ImportMarkRemoval). One import runs at a time over the songs, at whichever station.
class SongImport {
 public:
  SongImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize);
  ~SongImport();
  SongImport(const SongImport&) = delete;
  SongImport& operator=(const SongImport&) = delete;

  // True when the run could not begin because another import is going on, at this station or another
  // (the user told): it adds nothing.
  bool refused() const { return refused_; }

  void attach(rt::TickedJob& job);
  // Writes out what is pending (rolling back what another station's read keeps from being written), tells how
  // the run ended when it could not store all it read, and gives the run's response (1 when it read its last
  // record).
  int end();
  // The songs the run has stored.
  qint64 stored() const { return stored_.songs; }
  // The records left out or read in part, one message for each kind.
  void showMessages();

 private:
  bool fetch();
  void work();
  void addFailed();
  void turn();
  enum class Commit { Done, Waits, Failed };
  Commit commitPart();
  void finish(bool canWait);
  void keepMarked();
  QString storedText() const;
  void tell();
  struct Target {
    QString name;         // "TUN:Artist"
    enum class Kind { Category, Time, Other } kind;
    int field;            // in the song record
    bool number;          // a numeric field
    QString datePicture;  // for a date field, the picture the export writes it with (blank for a year or day)
    bool date;
    QString picture;      // of the file's field, clipped
    bool formatting;      // the picture is a formatting picture
  };
  static Target target(const QString& name, const QString& picture);
  // Takes one field of the file into a target of the song; a value that cannot be read is told at the end.
  void take(TunavistRecord& song, const Target& target);
  void category(TunavistRecord& song, const QString& text);
  void findCategory(TunavistRecord& song, const QString& text);
  bool time(TunavistRecord& song, const QString& text, bool formatting);
  bool date(TunavistRecord& song, const Target& target, const QString& text, bool& read);

  CsvImport& in_;
  const ImportAssignment& a_;
  qint64 size_;
  rt::TickedJob* job_ = nullptr;
  rt::WriteBatch batch_;
  std::unique_ptr<rt::StationLock> running_;
  std::vector<std::vector<Target>> targetsOf_;  // by field of the file
  rt::RepeatedMessages messages_;
  rt::NumberRun ids_;  // of the songs
  QList<qint64> added_;    // categories
  QHash<QString, qint32> categoryOf_;  // the category of each text met in the batch's transaction
  QList<std::pair<qint32, qint32>> songs_;  // the identifiers of the songs of each batch committed
  QList<std::pair<qint32, qint32>> batchSongs_;  // and of the part going on
  qsizetype addedStored_ = 0;  // the categories of added_ committed
  struct Count {
    qint64 songs = 0;
    int line = 0;  // of the file, the last song's
  };
  Count pending_, stored_;  // the songs of the part going on, and those committed
  bool marked_ = false;    // the run has songs in the file (or its batch going on)
  QString markWritten_;    // the mark the part going on writes
  QString markInFile_;     // and the one the parts committed wrote
  // How the run ends: what is pending goes in with the mark taken away.
  enum class Ending { Running, Pending, Done } ending_ = Ending::Running;
  std::optional<rt::StoreError> addError_;     // the song that could not be added
  std::optional<rt::StoreError> commitError_;  // the commit that failed, its part lost
  std::optional<QString> keptUnnoted_;         // why the lock could not note that the songs of the mark stay
  bool readerKept_ = false;  // the user gave up waiting for another station's read, the part waiting lost
  bool started_ = false;
  bool refused_ = false;
  bool stop_ = false;
  bool ended_ = false;
};

// Runs the import in its progress window on this thread; when it completed, asks whether to make
// albums for the new songs. Returns the run's response.
int RunImport(CsvImport& in, const ImportAssignment& assignment, qint64 fileSize);

// Takes back the songs and categories of an import the program did not live to end, and says so. At the
// start of the program, before anything reads the songs. True when there was one and it was undone. The
// mark of an import that ended keeping its songs is taken away alone.
bool UndoUnfinishedImport();

// The mark of an import whose songs stay, taken away once the songs file lets it (another station's read
// holds up the commit, or the write failed): tried at once, then every RetryMs in the background for as long
// as the program runs. Meanwhile it holds the import's lock, the mark as its note, so that no import begins
// before the mark is gone; once the program has ended, the start or import that takes the lock over finds the
// note and takes the mark away alone, keeping the songs, however the program ended.
class ImportMarkRemoval : public QObject {
  Q_OBJECT

 public:
  static constexpr int RetryMs = 1000;
  // Takes the mark away now with the lock held, its note then taken away; or leaves it, and the lock, to a
  // removal in the background (the lock then gone from `lock`). True when the mark is gone.
  static bool takeAway(std::unique_ptr<rt::StationLock>& lock, const QString& mark);
  // At the program's end: the lock stays with its note.
  ~ImportMarkRemoval() override;

 private:
  ImportMarkRemoval(std::unique_ptr<rt::StationLock> lock, QString mark);
  void retry();

  std::unique_ptr<rt::StationLock> lock_;
  QString mark_;
};

class AssignImportFieldsWindow : public rt::Window {
  Q_OBJECT

 public:
  AssignImportFieldsWindow(std::unique_ptr<CsvImport> in, ImportAssignment assignment, qint64 fileSize);
  ~AssignImportFieldsWindow() override;

  ImportAssignment& assignment() { return a_; }
  void done(int result) override;

 private:
  void display();
  void showValues();
  int currentField() const;
  int currentTarget() const;
  void nextRecord();
  void changePicture();
  void ok();
  void release();

  std::unique_ptr<CsvImport> in_;
  ImportAssignment a_;
  qint64 size_;
  QTreeWidget* fields_;
  QTreeWidget* targets_;
  QLabel* record_;
  QPushButton* next_;
  QPushButton* auto_;
  QCheckBox* header_;
  bool released_ = false;
};

void AssignImportFields(rt::Invocation how = rt::Invocation::Started);

}  // namespace tvp
