// The lower levels of a texture of 32-bit pixels as the helper library
// makes them from a picture: each level the 2 x 2 average of the one above,
// channel by channel, rounded to nearest (a side of 1 averages the pair
// along the other). A backend that finds a texture's levels made so may keep
// its first level alone and make the others again when they are wanted. Not
// for engine code.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"

#include <cstdint>
#include <vector>

namespace plat {
namespace d3d {

// The level below width x height pixels of 4 bytes, row after row, into out
// (max(width / 2, 1) x max(height / 2, 1) pixels).
void HalveLevel(const uint8_t* in, unsigned width, unsigned height, uint8_t* out);

// Whether every level after the first is the halving of the one above; the
// levels are 32-bit pixels and held.
[[nodiscard]] bool LevelsFollowFirst(const std::vector<Texture::Level>& levels);

} // namespace d3d
} // namespace plat
