// Cube textures of the drawing device: six square faces of one edge and
// one format, each with the same number of levels. They live in memory for
// loading, conversion and saving; the backends do not sample them.
#pragma once

#include "platform/d3d8/D3D8.h"

typedef uint32_t D3DCUBEMAP_FACES;

#define D3DCUBEMAP_FACE_POSITIVE_X 0
#define D3DCUBEMAP_FACE_NEGATIVE_X 1
#define D3DCUBEMAP_FACE_POSITIVE_Y 2
#define D3DCUBEMAP_FACE_NEGATIVE_Y 3
#define D3DCUBEMAP_FACE_POSITIVE_Z 4
#define D3DCUBEMAP_FACE_NEGATIVE_Z 5

struct IDirect3DCubeTexture8 : IDirect3DBaseTexture8 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface keeps its face's pixels alive while it is held.
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface8** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

// The device's CreateCubeTexture: levels 0 makes a full chain; pools
// managed and system memory only.
HRESULT D3D8CreateCubeTexture(IDirect3DDevice8* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture8** texture);
