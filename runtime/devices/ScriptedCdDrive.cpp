/*
 * Acts as a CD drive whose tray, disc and clock are moved by calls. Each audio command first goes
 * through note(), which records it and decides whether it reaches the simulated playback.
 * ScriptedCdAudio puts such a drive behind the program's CD audio device.
 */
#include "runtime/devices/ScriptedCdDrive.h"

namespace rt::test {

// The playback reads clock_ through this object, so time stands still until advance() is called.
ScriptedCdDrive::ScriptedCdDrive() : playback_([this] { return clock_; }) {}

void ScriptedCdDrive::openTray() {
  state_ = DriveState::DoorOpen;
  toc_ = DiscToc{};
  playback_.reset(0);
}

void ScriptedCdDrive::notReady() {
  state_ = DriveState::NotReady;
  toc_ = DiscToc{};
  playback_.reset(0);
}

void ScriptedCdDrive::insert(const DiscToc& toc) {
  state_ = DriveState::Ready;
  toc_ = toc;
  // For starts of 150 and 22500 the position becomes 150; a disc without tracks gives 0.
  playback_.reset(toc.starts.value(0));
}

void ScriptedCdDrive::advance(qint64 milliseconds) { clock_ += milliseconds; }

void ScriptedCdDrive::failAudio(bool fail) { failAudio_ = fail; }

bool ScriptedCdDrive::note(const QString& action) {
  // Recorded before the failure flag is looked at, so refused commands are listed too, though they
  // leave the playback unchanged.
  actions_ << action;
  return !failAudio_;
}

bool ScriptedCdDrive::play(quint32 from, quint32 to) {
  if (!note(QStringLiteral("play %1 %2").arg(from).arg(to))) return false;
  playback_.play(from, to);
  return true;
}

bool ScriptedCdDrive::pause() {
  if (!note(QStringLiteral("pause"))) return false;
  playback_.pause();
  return true;
}

bool ScriptedCdDrive::resume() {
  if (!note(QStringLiteral("resume"))) return false;
  playback_.resume();
  return true;
}

bool ScriptedCdDrive::stop() {
  if (!note(QStringLiteral("stop"))) return false;
  playback_.stop();
  return true;
}

bool ScriptedCdDrive::seek(quint32 frame) {
  if (!note(QStringLiteral("seek %1").arg(frame))) return false;
  playback_.seek(frame);
  return true;
}

// The device's opener returns the same drive that drive() exposes. drive_ has to be declared
// before previous_, because the second initializer copies it.
ScriptedCdAudio::ScriptedCdAudio()
    : drive_(std::make_shared<ScriptedCdDrive>()),
      previous_(installCdAudio(std::make_unique<CdAudio>([d = drive_] { return d; }))) {}

ScriptedCdAudio::~ScriptedCdAudio() { installCdAudio(std::move(previous_)); }

}  // namespace rt::test
