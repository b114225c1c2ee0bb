#pragma once

#include <cstdint>

namespace zov {

typedef int32_t Result;

const Result ZOV_OK = 0;
const Result ZOV_E_INVALID = static_cast<Result>(0x87770001u);
const Result ZOV_E_OUTOFMEMORY = static_cast<Result>(0x87770002u);
const Result ZOV_E_CANTLOAD = static_cast<Result>(0x87770003u);
const Result ZOV_E_NOTFOUND = static_cast<Result>(0x87770004u);
const Result ZOV_E_DEVICE = static_cast<Result>(0x87770005u);

inline bool Failed(Result r) { return r < 0; }
inline bool Succeeded(Result r) { return r >= 0; }

} // namespace zov
