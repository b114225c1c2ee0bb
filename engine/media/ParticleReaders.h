#pragma once

#include "engine/core/ARGB.h"
#include "engine/core/Vec3.h"
#include "engine/media/Envelope.h"

#include <cstdint>
#include <string>

namespace zov {

// Value readers of particle system files, in the family of StringToFloat:
// each takes the destination, the position and the text, and returns ZOV_OK
// or a negative result.

// Degrees to 1/65536 turn, as every angle of a resource file is stored.
constexpr float kDegreesToAngle = 182.04445f;

// Three floats: x, y, z.
long StringToVec3(Vec3& value, unsigned int& pos, const std::string& text);
// Degrees, stored as the low 16 bits of the truncated angle: 360 reads as 0, 180 as -32768.
long StringToAngle16(int16_t& value, unsigned int& pos, const std::string& text);
// Degrees, stored as the whole truncated 32-bit angle.
long StringToAngle(int32_t& value, unsigned int& pos, const std::string& text);

// An envelope block: "{", keys "position : value" with every element
// separated by delimiters, "}". Positions read as strtol in base 0, low 8
// bits; a key not above the last one is dropped silently. ZOV_E_INVALID when
// the block does not begin with "{" or a key's second token is not ":".
long StringToFloatEnvelope(Envelope<float>& value, unsigned int& pos, const std::string& text);
// The same with colours 0xAARRGGBB as values.
long StringToColorEnvelope(Envelope<ARGB>& value, unsigned int& pos, const std::string& text);

} // namespace zov
