/*
 * Translates Direct3D 8 formats, colours and state values into their OpenGL counterparts. The
 * device calls these while uploading textures and applying render states, and BackendHoldsFormat
 * calls UploadFormat. Each function is a pure mapping with a fallback for values it does not know.
 */
#include "platform/gl/GLEnums.h"

#include <cstring>

namespace plat {
namespace gl {

// Fills u with internal format, pixel format, pixel type and whether the data is compressed;
// returns false for formats GL is not given, leaving u untouched. Compressed entries carry zero
// format and type because their blocks go up as they are.
bool UploadFormat(D3DFORMAT f, Upload& u)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: u = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_X8R8G8B8: u = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_R5G6B5: u = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    // The X variant takes GL_RGB5 inside, so the top bit of each 16-bit texel is ignored.
    case D3DFMT_X1R5G5B5: u = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A1R5G5B5: u = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A4R4G4B4: u = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_X4R4G4B4: u = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_A8: u = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_L8: u = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_A8L8: u = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_DXT1: u = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    // DXT2 and DXT4 share the block layouts of DXT3 and DXT5 and go up under those GL formats.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: u = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: u = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
    }
}

bool ReadsBackExactly(D3DFORMAT f)
{
    // Eight bits a channel, or compressed blocks kept as given. The others
    // may be widened inside, or (X8R8G8B8) lose their unused byte.
    switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return true;
    default: return false;
    }
}

// Render states keep floats as their bit patterns in a DWORD; memcpy reinterprets the four bytes
// without aliasing trouble.
float Float(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Splits an ARGB word into GL's RGBA order: 0x80FF4000 gives red 1.0, green 64/255 ≈ 0.251, blue 0
// and alpha 128/255 ≈ 0.502.
void ColorOf(D3DCOLOR c, GLfloat out[4])
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

GLenum CompareFunc(DWORD f)
{
    // Indexed by the D3DCMP value, which starts at 1 for NEVER; slot 0 is padding so the indices
    // line up.
    static const GLenum k[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // Out-of-range values fall back to a test that always passes.
    return f <= 8 ? k[f] : GL_ALWAYS;
}

GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    // The saturating D3D operations map to GL's clamping INCR and DECR, while the plain D3D ones
    // wrap.
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t)
{
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    // Triangle lists and any unknown type draw as separate triangles.
    default: return GL_TRIANGLES;
    }
}

} // namespace gl
} // namespace plat
