#pragma once
// The CD audio device "cdaudio" of the multimedia command strings ("open cdaudio shareable",
// "status cdaudio length track 3", "play cdaudio from 4"), answered as the platform's CD audio device
// answers them, so that code doing arithmetic on those answers gets the same figures:
// - the time format is msf whenever the device opens; "set cdaudio time format" chooses msf, tmsf or ms;
// - msf positions and lengths read "mm:ss:ff"; tmsf positions read "tt:mm:ss:ff" within their track,
//   while tmsf lengths stay "mm:ss:ff"; ms values are whole milliseconds;
// - positions count from the start of the disc, so track 1 of an ordinary disc starts at 00:02:00;
// - a track's length runs to the next track's start; the last track, like the whole disc, is one frame
//   short of the lead-out;
// - yes-no answers are "true" and "false"; a refused command has an error code and no answer.
// A command sent while the device is closed opens it for that one command, as the platform does. A second
// "open" while it is open is refused as already open (265) but still counts, so one user's "close" does
// not take the device away from another that opened it too.
#include <QString>
#include <functional>
#include <memory>

#include "runtime/devices/CdDrive.h"

namespace rt {

// The error codes of the command-string interface that this device gives.
namespace mci {
enum Error : int {
  Ok = 0,
  UnrecognizedKeyword = 259,
  UnrecognizedCommand = 261,
  Hardware = 262,
  InvalidDeviceName = 263,
  DeviceOpen = 265,
  MissingCommandString = 267,
  BadInteger = 270,
  MissingParameter = 273,
  DeviceNotReady = 276,
  OutOfRange = 282,
  MissingDeviceName = 292,
  BadTimeFormat = 293,
  DeviceNotInstalled = 306,
};
}

struct MciReply {
  int error = mci::Ok;
  QString answer;
};

class CdAudio {
 public:
  // Gives the drive to use each time the device opens; null when there is none.
  using DriveSource = std::function<std::shared_ptr<CdDrive>()>;
  explicit CdAudio(DriveSource source);

  MciReply send(const QString& command);
  bool isOpen() const { return opens_ > 0; }

 private:
  enum class Format { Msf, Tmsf, Ms };
  struct Session {
    std::shared_ptr<CdDrive> drive;
    Format format = Format::Msf;
  };

  MciReply open(const QStringList& args);
  MciReply close(const QStringList& args);
  MciReply perform(Session& s, const QString& verb, const QStringList& args);
  MciReply status(Session& s, const QStringList& args);
  MciReply set(Session& s, const QStringList& args);
  MciReply play(Session& s, const QStringList& args);
  MciReply seek(Session& s, const QStringList& args);

  DriveSource source_;
  Session session_;
  int opens_ = 0;
};

// The program's CD audio device. Its drive is the one named by the key "CDDevice" of section "Settings"
// of "RAVir98.INI" (see openCdDrive: blank for the system's default drive, or a drive's device path, or a
// CUE or TOC disc image), looked at again whenever the device opens.
CdAudio& cdAudio();
// Installs another device (tests); returns the one it replaces.
std::unique_ptr<CdAudio> installCdAudio(std::unique_ptr<CdAudio> device);

// Sends a command string to the program's CD audio device.
MciReply SendMCICommand(const QString& command);

}  // namespace rt
