// A music loop: tracks of notes played by a few built-in instruments, mixed
// in a circle so that tails ringing past the end come in again at the
// start, and a reverb run twice round the loop so that its first pass only
// fills the tail the second one keeps. The loop point is therefore seamless.
// Settings:
//   head:  tempo (beats a minute), beats (a bar), bars, reverb (wet share),
//          level (peak)
//   track: instrument (pad, pluck, bell, bass, lead, kick, hat, shaker),
//          gain, pan (-1..1), notes NAME[:beats] ... (chords join names
//          with '+', 'r' rests; the notes repeat until the loop is full)
#pragma once

#include "Description.h"

#include <vector>

namespace soundgen {

// Interleaved stereo at 44100 Hz, exactly the loop's length.
std::vector<float> RenderMusic(const Description& description);

} // namespace soundgen
