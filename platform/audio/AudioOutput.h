// Where the mixer's frames go. An output pulls them from the mixer on its
// own thread while it runs; SetRunning(false) pauses it with every channel
// keeping its place.
#pragma once

#include <string>

namespace plat {
namespace audio {

class AudioOutput {
public:
    virtual ~AudioOutput() {}
    virtual void SetRunning(bool running) = 0;
    virtual std::string GetName() const = 0;
};

} // namespace audio
} // namespace plat
