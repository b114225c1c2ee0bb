#pragma once

#include "engine/core/Script.h"

#include <cstdint>
#include <string>

// Readers of fixed-length lists for the configuration blocks: each reads
// exactly the next N tokens, whatever they are (a token that is no number
// reads as 0).

template <size_t N>
long ReadFloatList(float (&values)[N], unsigned int& pos, const std::string& text)
{
    for (float& v : values)
        zov::StringToFloat(v, pos, text);
    return zov::ZOV_OK;
}

template <size_t N>
long ReadIntList(int32_t (&values)[N], unsigned int& pos, const std::string& text)
{
    for (int32_t& v : values)
        zov::StringToInt(v, pos, text);
    return zov::ZOV_OK;
}
