#pragma once
// A CD drive for tests: the test opens the tray, inserts a disc with the table of contents it wants, and
// moves the clock that audio play follows. The drive notes what the device asked of it.
//
//   rt::test::ScriptedCdAudio cd;                         // the program's CD audio device, for this test
//   cd.drive().insert({{150, 22500}, 37501});             // two tracks, lead-out at 37501
//   rt::SendMCICommand("play cdaudio from 2");            // (in tmsf)
//   cd.drive().advance(2000);                             // two seconds later
//   EXPECT_EQ(cd.drive().actions(), QStringList{"play 22500 37501"});
#include <QStringList>
#include <memory>

#include "runtime/devices/CdAudio.h"
#include "runtime/devices/CdDrive.h"
#include "runtime/devices/SimulatedPlayback.h"

namespace rt::test {

class ScriptedCdDrive : public CdDrive {
 public:
  // Tray closed and empty: not ready.
  ScriptedCdDrive();

  void openTray();
  // Tray closed without a disc, or with a disc that cannot be read yet.
  void notReady();
  // Tray closed on this disc: ready, stopped at its first track.
  void insert(const DiscToc& toc);
  // Moves the clock on.
  void advance(qint64 milliseconds);
  // Makes the drive refuse (or accept again) every audio command, as a drive with a fault does.
  void failAudio(bool fail);
  // What the device asked for, in order: "play <from> <to>", "pause", "resume", "stop", "seek <frame>".
  QStringList actions() const { return actions_; }

  DriveState state() override { return state_; }
  DiscToc toc() override { return toc_; }
  bool play(quint32 from, quint32 to) override;
  bool pause() override;
  bool resume() override;
  bool stop() override;
  bool seek(quint32 frame) override;
  AudioStatus audio() override { return playback_.status(); }

 private:
  bool note(const QString& action);

  DriveState state_ = DriveState::NotReady;
  DiscToc toc_;
  qint64 clock_ = 0;
  bool failAudio_ = false;
  SimulatedPlayback playback_;
  QStringList actions_;
};

// For its lifetime the program's CD audio device uses a scripted drive.
class ScriptedCdAudio {
 public:
  ScriptedCdAudio();
  ~ScriptedCdAudio();
  ScriptedCdAudio(const ScriptedCdAudio&) = delete;
  ScriptedCdAudio& operator=(const ScriptedCdAudio&) = delete;

  ScriptedCdDrive& drive() { return *drive_; }

 private:
  std::shared_ptr<ScriptedCdDrive> drive_;
  std::unique_ptr<CdAudio> previous_;
};

}  // namespace rt::test
