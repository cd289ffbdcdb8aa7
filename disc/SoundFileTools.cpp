/*
 * Gives the sound file tools a sorted directory listing, a directory check, a song lookup and the
 * window they run in. The window's constructor sets up the frame and opens the tables; a derived
 * window makes its own controls, then calls placePathAndButtons, and a click on OK leads to its
 * runTool.
 */
#include "disc/SoundFileTools.h"

#include <QDir>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/Tables.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

QStringList SoundDirectoryListing(const QString& directory) {
  // Qt is asked for no order, so the sort below alone decides it, by character code: "B.WAV" comes
  // before "a.WAV".
  QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
  std::sort(names.begin(), names.end());
  return names;
}

bool SoundDirectoryExists(const QString& directory) {
  // An empty path has to be ruled out first, because QDir takes it as the current directory, which
  // exists.
  if (!directory.isEmpty() && QDir(directory).exists()) return true;
  rt::messageBox(QStringLiteral("Error"), QStringLiteral("The directory ") + directory + QStringLiteral(" does not exist."));
  return false;
}

bool FindAlbumTrack(int track) {
  // A track number is one byte: track 261 is not track 5.
  if (track < 0 || track > 255) return false;
  // The search key is built in the shared song buffer, so its album, side and track are
  // overwritten even when no song is found.
  TunavistRecord& song = TUN();
  for (int side = 0; side <= 3; ++side) {
    song.AlbumID = ALB().AlbumID;
    song.Side = quint8(side);
    song.TrackNumber = quint8(track);
    if (Tunavist.get(song, TunavistRecord::KeyAlbumID)) return true;
  }
  return false;
}

SoundFileToolWindow::SoundFileToolWindow(const QString& procedure, const QString& caption)
    : rt::Window(procedure), tables_{&Album, &Tunavist} {
  setWindowTitle(caption);
  setFixedDesignSize(240, 96);
  keepPosition();
}

void SoundFileToolWindow::placePathAndButtons() {
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("Path"));
  path_->setMaxLength(255);
  auto* prompt = new QLabel(QStringLiteral("Path to files:"), this);
  prompt->setBuddy(path_);
  place(prompt, 6, 56, 0, 10);
  place(path_, 56, 54, 160, 12);
  auto* folder = new QPushButton(QStringLiteral("..."), this);
  folder->setObjectName(QStringLiteral("ChooseFolder"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter on this one would then
  // open the folder choice instead of running OK.
  folder->setAutoDefault(false);
  place(folder, 220, 53, 14, 14);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  place(ok, 140, 76, 45, 14);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  place(cancel, 189, 76, 45, 14);
  connect(folder, &QPushButton::clicked, this, [this] {
    const QString chosen = rt::prompts().chooseDirectory(QStringLiteral("Choose a File"), path_->text().left(80));
    if (!chosen.isEmpty()) path_->setText(QDir::toNativeSeparators(chosen));
  });
  connect(ok, &QPushButton::clicked, this, [this] { runTool(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace tvp
