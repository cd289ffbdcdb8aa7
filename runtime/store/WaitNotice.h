#pragma once
// A station that waits for another's lock on a data file says so beside the file, in "<file>-wait": while
// each sleep of its wait lasts it holds a read lock on the notice's first byte. A long batch (WriteBatch)
// keeps its transaction open across many slices of its job; it looks at the notices of its files between
// slices, commits when someone waits, and lets the waiting station in before it begins again. The notice is
// made by the batch and taken away at its end; a waiter finds none where no long batch holds the file and
// says nothing.
//
//   rt::WaitNotice notice(songs.physicalName());   // the holder
//   if (notice.someoneWaits()) ... commit ...
//   { rt::WaitNotice::Waiting w(files); sleep(); } // a waiter, for one sleep of its wait
#include <QString>
#include <QStringList>
#include <vector>

namespace rt {

class WaitNotice {
 public:
  // Makes the notice of a data file (the file's name plus "-wait"), or finds the one a holder killed before
  // left there.
  explicit WaitNotice(const QString& dataFile);
  // Takes the notice away.
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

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

}  // namespace rt
