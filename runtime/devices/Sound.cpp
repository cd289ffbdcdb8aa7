/*
 * Plays one sound at a time through a lazily made effect object. playWave resolves the name,
 * checks the file header and hands the canonical path to whichever Sound is installed; the Qt one
 * is built on first use.
 */
#include "runtime/devices/Sound.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "runtime/devices/DesktopOpen.h"
#include "runtime/values/RegularFile.h"

namespace rt {
namespace {

class QtSound : public Sound {
 public:
  bool play(const QString& path) override {
    // Checked on each call, so a device plugged in later is found.
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    // Owned by the application, so that it goes before the multimedia back end it needs.
    if (!effect_) effect_ = new QSoundEffect(QCoreApplication::instance());
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(path));
    effect_->play();
    return true;
  }

 private:
  // Becomes null when the application deletes the effect.
  QPointer<QSoundEffect> effect_;
};

std::unique_ptr<Sound>& current() {
  static std::unique_ptr<Sound> s = std::make_unique<QtSound>();
  return s;
}

// A regular RIFF file of the WAVE form.
bool holdsWave(const QString& path) {
  QFile file;
  if (!RegularFile::open(file, path)) return false;
  // "RIFF", four size bytes, then "WAVE" at offset 8.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

}  // namespace

Sound& sound() { return *current(); }

std::unique_ptr<Sound> installSound(std::unique_ptr<Sound> s) {
  // The swap leaves the previous service in s for the caller to reinstall.
  std::swap(current(), s);
  return s;
}

bool playWave(const QString& fileName) {
  const QString path = dataFilePath(fileName);
  if (path.isEmpty() || !holdsWave(path)) return false;
  return sound().play(QFileInfo(path).canonicalFilePath());
}

}  // namespace rt
