#pragma once

#include <cstdint>

namespace zov {

// The engine's result codes: negative means failure. Device codes pass
// through unchanged, so every result is tested with Failed or Succeeded and
// success is returned as ZOV_OK.
typedef int32_t Result;

constexpr Result ZOV_OK = 0;
constexpr Result ZOV_E_INVALID = static_cast<Result>(0x87770001u);
constexpr Result ZOV_E_OUTOFMEMORY = static_cast<Result>(0x87770002u);
constexpr Result ZOV_E_CANTLOAD = static_cast<Result>(0x87770003u);
constexpr Result ZOV_E_NOTFOUND = static_cast<Result>(0x87770004u);
constexpr Result ZOV_E_DEVICE = static_cast<Result>(0x87770005u);

// clang-format off
[[nodiscard]] constexpr bool Failed(Result r) { return r < 0; }
[[nodiscard]] constexpr bool Succeeded(Result r) { return r >= 0; }
// clang-format on

} // namespace zov
