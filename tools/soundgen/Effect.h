// A sound effect: layers of oscillators or noise, each with a pitch glide,
// an envelope and a filter, summed into one mono sound. Settings:
//   head:  length, level (peak, default 0.7), variants, vary (semitones
//          between variants), reverb (wet share)
//   layer: wave (sine, triangle, square, saw, noise), start, length,
//          freq f0 [f1], gain, attack, decay (time constant, seconds),
//          lowpass f0 [f1], highpass f, q, fm ratio index, vibrato rate
//          semitones, arpeggio semitone offsets..., step (seconds apart)
#pragma once

#include "Description.h"

#include <vector>

namespace soundgen {

// Variant v (0-based) of the effect, at 44100 Hz.
std::vector<float> RenderEffect(const Description& description, int variant);

} // namespace soundgen
