#pragma once
// A station that waits for another's lock on a data file says so beside the file, in "<file>-wait": from the
// first sleep of its wait until the statement that waited returns, it holds a read lock on the notice's first
// byte. A long batch (WriteBatch) keeps its transaction open across many slices of its job; it looks at the
// notices of its files between slices, commits when someone waits, and lets the waiting station in before it
// begins again. The notice is made by the batch, readable and writable by every account (stations sharing a
// folder run as different accounts), and taken away at its end; a waiter finds none where no long batch holds
// the file and says nothing. Only a lock says that someone waits: a notice left behind by a station that was
// killed holds none, whoever made it.
//
//   rt::WaitNotice notice(songs.physicalName());   // the holder
//   if (notice.someoneWaits()) ... commit ...
//   rt::WaitNotice::Waiting w(files);              // a waiter, for its wait
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rt {

class WaitNotice {
 public:
  // Makes the notice of a data file (the file's name plus "-wait"), or takes the one a holder killed before
  // left there, of whichever account: one it may only read serves to look for waiters, and one it may not
  // open at all is replaced.
  explicit WaitNotice(const QString& dataFile);
  // Takes the notice away.
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

  // False when there is no notice the holder can look at (the folder takes no file of it): waiters cannot
  // be seen.
  bool watched() const { return fd_ >= 0; }
  // True while a station waiting for the file says so.
  bool someoneWaits() const;

  class Waiting {
   public:
    // Says so on the notice of each of the data files that has one.
    explicit Waiting(const QStringList& dataFiles);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    std::vector<int> held_;
  };

  static QString nameFor(const QString& dataFile) { return dataFile + QStringLiteral("-wait"); }

 private:
  QString path_;
  int fd_ = -1;
};

// A station says that it has a data file open, on "<file>-stations": a read lock on its first byte, held while
// any of its tables on the file is open (the tables of one process share one lock). A long batch holding the file
// keeps its parts to what its disk writes in about a second while another station has the file open, so that the
// first station to wait for it meets a small part; alone it holds as much as memory allows. The file is made like
// the notice, for every account, and stays in the folder, since stations come and go (a killed station's lock
// goes with it), until the data file is removed while no station has it open.
class StationPresence {
 public:
  explicit StationPresence(const QString& dataFile);
  ~StationPresence();
  StationPresence(const StationPresence&) = delete;
  StationPresence& operator=(const StationPresence&) = delete;

  // True while another station has the file open; false also where the file of the stations cannot be opened.
  bool others() const;
  // Takes away the file of the stations of a data file that has been removed, unless a station (this one among
  // them) still has the data file open.
  static void forget(const QString& dataFile);
  // True only when no other station has the file open, as far as this one can tell: false also where the
  // file of the stations cannot be opened.
  bool alone() const;

  // A station may also hold signs on the file, each a number of its own (1 and above, the first byte being its
  // presence): a read lock on that byte, held until it lets go of it or the last of its tables on the file
  // closes, and gone with a killed station. Every other station sees it meanwhile, so that a sign tells whether
  // what a station marked with it in a file is still in use. Holding one sign twice is holding it once. False
  // where the file of the stations cannot be opened.
  bool holdSign(qint64 sign);
  void dropSign(qint64 sign);
  // Whether a station other than this one holds the sign; none where that cannot be told.
  std::optional<bool> signHeldByAnother(qint64 sign) const;

  static QString nameFor(const QString& dataFile) { return dataFile + QStringLiteral("-stations"); }

 private:
  QByteArray path_;
  int fd_ = -1;
};

}  // namespace rt
