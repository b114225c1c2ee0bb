#pragma once

#include "engine/media/Shader.h"

namespace zov {

class ShaderConsts;

// Animated maps: the texture is a grid of frames, each fu wide and fv high
// (fractions of the texture), row by row.

// The frame shown: trunc(fps * t) modulo the frame count, t the float
// constant "zov_<parameter>_time" in seconds; 0 without it or without frames.
int GetAnimMapFrame(const Shader::MapRecord& record, const ShaderConsts* consts);

// The frame's texture rectangle; the whole texture for frame sizes of 0.01
// or less or grids without a column or row.
void GetAnimMapFrameRect(int frame, float fu, float fv, float& u0, float& v0, float& u1, float& v1);

} // namespace zov
