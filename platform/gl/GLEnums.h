// Direct3D values as their GL counterparts: pixel formats for upload,
// colours, compare functions, blending, stencil operations and primitives.
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/gl/GLApi.h"

namespace plat {
namespace gl {

// How a texture of a format goes to GL.
struct Upload {
    GLenum internal, format, type;
    bool compressed;
};
// False for a format GL is not given.
bool UploadFormat(D3DFORMAT f, Upload& u);
// Whether GL gives a texture of the format back byte for byte.
bool ReadsBackExactly(D3DFORMAT f);

// A float state kept in a DWORD.
float Float(DWORD bits);
// An ARGB word as GL's RGBA.
void ColorOf(D3DCOLOR c, GLfloat out[4]);
GLenum CompareFunc(DWORD f);
GLenum BlendFactor(DWORD b);
GLenum BlendEquation(DWORD op);
GLenum StencilOp(DWORD op);
GLenum PrimitiveMode(D3DPRIMITIVETYPE t);

} // namespace gl
} // namespace plat
