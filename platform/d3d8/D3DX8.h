// The helper library the engine uses beside the drawing device: image files
// into textures, surface copies with format conversion, textures saved as
// DDS files, and effects (a text format of named parameters and techniques
// of passes of device-state assignments).
#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Cube.h"

#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE 1
#define D3DX_FILTER_POINT 2
#define D3DX_FILTER_LINEAR 3
#define D3DX_FILTER_TRIANGLE 4
#define D3DX_FILTER_BOX 5

// Begin flag: leave the states that the passes set on the device.
#define D3DXFX_DONOTSAVESTATE 1

#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59u)

typedef uint32_t D3DXIMAGE_FILEFORMAT;
#define D3DXIFF_BMP 0
#define D3DXIFF_JPG 1
#define D3DXIFF_TGA 2
#define D3DXIFF_PNG 3
#define D3DXIFF_DDS 4

// What an image file holds: its own size (not the texture's), its level
// count and its pixel format.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

struct D3DXVECTOR2 {
    float x, y;
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

typedef D3DMATRIX D3DXMATRIX;

struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

struct D3DXTECHNIQUE_DESC {
    const char* Name; // valid while the effect lives
    UINT Passes;
};

// Told of every device state an effect writes (by a pass, or by End when it
// restores what Begin saved), in Direct3D 8 numbers, so that whoever keeps
// copies of device state can drop them.
struct ID3DXEffectStateListener {
    virtual void OnRenderState(D3DRENDERSTATETYPE state) = 0;
    virtual void OnTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) = 0;
    virtual void OnTexture(DWORD stage) = 0;
    virtual void OnVertexShader() = 0;

protected:
    virtual ~ID3DXEffectStateListener() {}
};

// Parameters are found by their exact, case-sensitive names; a setter of an
// unknown name or of another type returns D3DERR_INVALIDCALL.
struct ID3DXEffect : IUnknown {
    virtual HRESULT SetTexture(const char* name, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT SetFloat(const char* name, float value) = 0;
    virtual HRESULT SetDword(const char* name, DWORD value) = 0;
    virtual HRESULT SetVector(const char* name, const D3DXVECTOR4* value) = 0;
    virtual HRESULT SetMatrix(const char* name, const D3DXMATRIX* value) = 0;
    // The texture returned carries a reference for the caller (null: none set).
    virtual HRESULT GetTexture(const char* name, IDirect3DBaseTexture8** texture) = 0;
    virtual HRESULT GetFloat(const char* name, float* value) = 0;
    virtual HRESULT GetDword(const char* name, DWORD* value) = 0;
    virtual HRESULT GetVector(const char* name, D3DXVECTOR4* value) = 0;
    virtual HRESULT GetMatrix(const char* name, D3DXMATRIX* value) = 0;

    // The first technique after previous (null: from the first) that the
    // device can run; E_FAIL when there is none.
    virtual HRESULT FindNextValidTechnique(const char* previous, D3DXTECHNIQUE_DESC* desc) = 0;
    // The first technique is current until one is set.
    virtual HRESULT SetTechnique(const char* name) = 0;
    virtual const char* GetCurrentTechnique() = 0;

    // Begin saves the device states that the technique's passes set (unless
    // the flags hold D3DXFX_DONOTSAVESTATE) and End puts them back.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT Pass(UINT pass) = 0;
    virtual HRESULT End() = 0;

    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    // Between OnLostDevice and OnResetDevice.
    virtual BOOL IsLost() = 0;

    // Null: nobody is told. The listener must outlive its use.
    virtual void SetStateListener(ID3DXEffectStateListener* listener) = 0;
};

// Width and height D3DX_DEFAULT (or 0): the image's own size rounded up to
// powers of two, the image in the top-left corner and the rest transparent
// black; other sizes crop or pad the same way. Mip levels 0 or D3DX_DEFAULT:
// a full chain, made with a box filter from level 0 where the file has none.
// Format D3DFMT_UNKNOWN: the file's own (A8R8G8B8 for images with alpha,
// X8R8G8B8 without). The information record gets the image's own size.
// D3DXERR_INVALIDDATA, nothing decoded, for a picture with a side of 0, one
// larger than the device's largest texture, or one larger than its file's
// bytes can hold.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);

// What the file's header says, nothing decoded: the picture's own size, the
// file's level count and format. D3DXERR_INVALIDDATA for a damaged or
// unsupported file, or a picture with a side of 0.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// A cube-map DDS file; any other image fills all six faces.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture8** texture);

// Copies between surfaces of any formats. D3DX_FILTER_NONE does not scale:
// the source lands in the top-left corner of the destination rectangle,
// cut to it, and what it does not cover becomes transparent black; other
// filters scale (point sampling). Null rectangles: whole surfaces.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                   IDirect3DSurface8* source, const PALETTEENTRY* sourcePalette,
                                   const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey);

// D3DXIFF_DDS only: every level (and every face of a cube) in the texture's format.
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture8* texture,
                               const PALETTEENTRY* palette);

// D3DXIFF_BMP only: the rectangle (null: the whole surface) as a 24-bit
// bitmap; a rectangle reaching outside the surface is refused.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                               const PALETTEENTRY* palette, const RECT* rect);

// On a parse failure the result is D3DXERR_INVALIDDATA and errors (when
// asked for) receives the messages as text.
HRESULT D3DXCreateEffect(IDirect3DDevice8* device, const void* data, UINT size, ID3DXEffect** effect,
                         ID3DXBuffer** errors);

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// The cubic Hermite point at s of the curve from p1 (tangent t1) to p2
// (tangent t2): p1 at s 0, p2 at s 1. out may be any of the inputs.
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s);
