#pragma once
// Playing a WAV sound file in the background while the program goes on. A new sound replaces the one
// still playing.
#include <QString>
#include <memory>

namespace rt {

// The sound output: starts playing an existing WAV file given by its absolute path.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual bool play(const QString& path) = 0;
};

// The service in use; Qt Multimedia until something else is installed.
Sound& sound();
std::unique_ptr<Sound> installSound(std::unique_ptr<Sound> s);

// Starts playing the WAV file a name in the data stands for (see dataFilePath). False when the file is
// missing, is not a regular file or holds no WAV sound, or the sound output refuses it.
bool playWave(const QString& fileName);

}  // namespace rt
