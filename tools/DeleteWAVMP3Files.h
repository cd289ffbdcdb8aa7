#pragma once
// Deleting the sound files of catalogued songs from one directory. A file named "Artist - Title.wav" (or
// ".mp3") whose song the catalogue holds (looked up by title and artist, letter case ignored) is deleted
// and logged under section "Deleted" of the "DELETE.INI" in the directory's parent.
//
//   tvp::SoundFileDeletion run(dir);          // the songs table must be open
//   tvp::SoundFileResult r = run.deleteFiles(run.candidates());
//   r.deleted, r.failures                     // every file not deleted, with the reason
//
// Only regular files directly in the directory are touched: no directory, no symbolic link, nothing whose
// name does not end in ".wav" or ".mp3", nothing read-only.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

// The artist and title a sound file's name stands for.
struct SoundFileName {
  QString artist;
  QString title;
};

// The name with the tokens a file name uses for "/", "?", "*" and "." turned back.
QString SoundFileMatchingText(const QString& listedName);
// The artist and title the first look-up uses; none for a name without "-" or not ending in ".wav" or ".mp3".
std::optional<SoundFileName> SplitSoundFileName(const QString& listedName);
// The second try for a title holding "-": the artist takes the title's part before its first "-".
std::optional<SoundFileName> SplitAgain(const SoundFileName& first);

struct SoundFileResult {
  int deleted = 0;
  QStringList failures;  // "name: reason"
  // "Process complete." and the count, then the files not deleted.
  QString report() const;
};

class SoundFileDeletion {
 public:
  explicit SoundFileDeletion(QString directory);

  // False (with the reason) when the directory cannot be worked in.
  bool usable(QString* reason) const;
  // The listed names whose song the catalogue holds, from the last listed to the first.
  QStringList candidates() const;
  // Deletes each named file of the directory and logs it; a file that is not deleted is reported.
  SoundFileResult deleteFiles(const QStringList& names) const;

  QString logFile() const;

 private:
  QString dir_;
};

class DeleteWAVMP3FilesWindow : public rt::Window {
  Q_OBJECT

 public:
  DeleteWAVMP3FilesWindow();

  // Runs the deletion, shows its outcome and closes the window.
  void Delete();

 private:
  TableUse songs_{&Tunavist};
  QLineEdit* path_;
};

void DeleteWAVMP3Files(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
