// The frame copy between the drawing device (which fills it) and the crash
// report (which encodes it). Two slots: the device fills the one not
// published while the report may read the published one.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
namespace crashframe {

// True while copies are on and no crash has begun.
bool Wanted();
// A slot of width x height pixels, 4 bytes each (blue, green, red, alpha),
// rows from the bottom; valid until Publish.
uint8_t* Begin(unsigned width, unsigned height);
void Publish();

// Report side: writes the published copy as a JPEG file; false with the
// reason when there is no copy or it can't be written.
bool WriteJpeg(const std::string& hostPath, std::string& error);
// Stops the device from touching the slots (a crash has begun).
void Freeze();

} // namespace crashframe
} // namespace plat
