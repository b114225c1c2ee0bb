// What the save archives' header holds, shared by the writer and the reader.
#pragma once

#include <boost/predef/other/endian.h>

#include <cstdint>

namespace zov {
namespace save_format {

// Values are stored as the host holds them: the files are little-endian.
static_assert(BOOST_ENDIAN_LITTLE_BYTE, "save archives are written on little-endian hosts only");

const char kSignature[] = "serialization::archive";
const uint8_t kLibraryVersion = 4;
// Sizes in bytes of int, long, float and double as the header states them.
const uint8_t kSizes[] = {4, 4, 4, 8};
const int32_t kByteOrderTest = 1;

// Code points above this take two UTF-16 units.
const uint32_t kLastSingleUnit = 0xFFFF;
const wchar_t kReplacement = 0xFFFD;

} // namespace save_format
} // namespace zov
