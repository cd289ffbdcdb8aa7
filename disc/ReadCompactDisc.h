#pragma once
// Reading the inserted audio CD: checks that the drive can be used, identifies the disc (CD identity,
// track queue, CDDB disc identifier and query line into the album record buffer), leaves the query line
// and the automatic-mode flag in ".\CDLOOKUP.INI" for the disc-lookup program, and then, as asked, stops
// there, fills the add wizard's track rows, or adds and updates the songs of the album in the buffer on
// side GLO:Side. The album record itself is not written: the caller saves it.
//
//   if (tvp::ReadCompactDisc(tvp::ReadAndWriteSongs, false)) ...   // ALB() identified, songs written
#include <QString>
#include <QStringList>

namespace tvp {

enum DiscReadMode : int {
  ReadAndWriteSongs = 0,  // identify, then write the album's songs (or the add wizard's rows)
  IdentifyOnly = 1,       // identify only
  IdentifySilently = 2,   // identify only, and show no message when the drive cannot be used
};

inline const QString kLookupIniFile = QStringLiteral(".\\CDLOOKUP.INI");

// The CD identity of the disc in the drive, for a disc of that many tracks; the device's time format must
// be tmsf.
QString DriveCDIdentity(int trackCount);

// 1 when the reading went through, 0 when it stopped at a failure (the drive could not be used, or the
// songs or rows could not be written: nothing of them is then written). The caller has Tunavist open,
// and AddWizard too when filling its rows. Runs in the progress window "Reading CD".
int ReadCompactDisc(int mode, bool fillAddWizard);

// One reading, step by step, so that the progress window (or a test) can drive it.
class CompactDiscReading {
 public:
  CompactDiscReading(int mode, bool fillAddWizard);

  // Opens the device and checks that a disc can be read; otherwise tells the user (unless silent),
  // closes the device and gives false.
  bool checkDrive();
  // The next piece of the reading: the identification first, then one track's length a call, and last
  // the writes. True when a progress step was made and more is to come.
  bool step();

  // The progress window's line: "Serial Number", then "Track n of N".
  const QString& line() const { return line_; }
  int result() const { return result_; }

 private:
  enum class Stage { Identify, Tracks, Done };
  bool identify();
  void readTrack();
  void finish();
  bool writeAddWizardRows();
  bool writeSongs();
  bool removeAnotherDisc(quint8 side);
  bool fail(const QString& message);

  int mode_;
  bool fillAddWizard_;
  Stage stage_ = Stage::Identify;
  int trackCount_ = 0;
  int nextTrack_ = 1;
  struct Track {
    qint32 time = 0;      // the track's length as a time value
    QString startFrame;   // its start frame in decimal
  };
  QList<Track> tracks_;
  QString line_ = QStringLiteral("Serial Number");
  int result_ = 0;
};

}  // namespace tvp
