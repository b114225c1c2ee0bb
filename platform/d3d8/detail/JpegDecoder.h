// The JPEG decoder behind the helper library's image loading (its own
// backend in platform/image/, on libjpeg). Not for engine code.
#pragma once

#include "platform/d3d8/detail/D3DXCore.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat {
namespace image {

// The picture's size from the file's headers, nothing decoded. False for a
// damaged file or one coded in a way DecodeJpeg refuses.
[[nodiscard]] bool ReadJpegSize(const uint8_t* data, size_t size, unsigned& width, unsigned& height);

// Asked with the picture's size once the headers are read, before any pixel
// memory is taken: false refuses the file.
typedef std::function<bool(unsigned width, unsigned height)> JpegSizeCheck;

// A Huffman-coded JPEG file (baseline or progressive; grey, colour or CMYK)
// as opaque ARGB pixels. Arithmetic coding is refused: its pictures can be
// far larger than their files, which no size check could then bound. False
// for a damaged, unsupported or refused file; the decoder's reason goes to
// the standard error.
[[nodiscard]] bool DecodeJpeg(const uint8_t* data, size_t size, const JpegSizeCheck& accept, d3dx::Pixels& out);

} // namespace image
} // namespace plat
