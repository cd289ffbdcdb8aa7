#pragma once
// A lock file that one process at a time holds, at whichever station of a shared folder and under
// whichever account. The holder keeps a lock of the system on the file for as long as it holds it, so
// the system lets go of it however the holder ends; the file names the holder's process and host, as
// Qt's lock files do.
//
// A lock whose holder is gone is taken over, whoever made it and whatever its mode: the stations of a
// folder run as different users, and the lock of a killed process of another account must not stand in
// the way for good. Its holder is gone when the system's lock on it is free and it was made at this host,
// or, when made at another host, once it is older than a lock of a live holder can look (where the file
// system shares the system's locks between hosts, a live holder there keeps it held). Where the folder lets
// only a file's owner remove it, an abandoned lock made at this host is held where it stands.
//
// A holder may leave a note in the lock for whoever takes it over once the holder is gone: a lock carrying a
// note is not removed when released, and the next holder finds the note and keeps it until it changes it.
//
//   rt::StationLock lock(songs + ".import");
//   if (lock.take() != rt::StationLock::Outcome::Taken) ... refuse
//   ...                                // released when the object ends, or by release()
#include <QString>

namespace rt {

class StationLock {
 public:
  enum class Outcome {
    Taken,
    Held,        // by a live holder, here or at another station
    CannotMake,  // something else stands in its place, or the folder refuses the file
  };

  explicit StationLock(QString path);
  ~StationLock();
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;

  Outcome take();
  // After CannotMake, or a note that could not be left: what the system said (a full disk, a folder without
  // the right to write in it), or that something else stands in the lock's place.
  QString whyNotMade() const;
  // Removes the lock, or, while it carries a note, leaves it where it stands for the next holder.
  void release();
  // Leaves a note in the lock, beside the holder's name, written through to the disk; an empty one takes the
  // note away. False when the lock is not held or its file could not take it.
  bool leaveNote(const QByteArray& note);
  // The note of the lock found in the way at the last take(): its live holder's (Held), or the one a holder
  // that is gone left (Taken), which the lock now taken carries on.
  const QByteArray& noteFound() const { return found_; }
  bool held() const { return fd_ >= 0; }
  const QString& path() const { return path_; }

 private:
  enum class Found { Gone, HeldInPlace, Live, Foreign, Vanished };
  bool make(const QByteArray& note);
  // Looks at the lock in the way; removes it when its holder is gone, or holds it where it stands when it
  // may not be removed.
  Found clearAbandoned();

  QString path_;
  int fd_ = -1;
  int why_ = 0;  // the system's error of the last CannotMake
  QByteArray note_;   // the note the lock carries
  QByteArray found_;  // the note of the lock in the way
};

}  // namespace rt
