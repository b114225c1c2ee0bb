#pragma once

#include "platform/d3d8/D3DX8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zov {
namespace texture_util {

// The Direct3D textures we create have power-of-two sides.
inline unsigned PowerOfTwoAtLeast(unsigned n)
{
    unsigned p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// log2 of a power of two: the mip levels below its full size.
inline unsigned Exponent(unsigned powerOfTwo)
{
    unsigned e = 0;
    while ((1u << e) < powerOfTwo && e < 31)
        ++e;
    return e;
}

// Copies one level surface into another; each getter fills in an AddRef'd
// surface, and both are released whatever fails.
template <class GetFrom, class GetTo>
[[nodiscard]] HRESULT CopySurface(GetFrom getFrom, GetTo getTo)
{
    IDirect3DSurface8* from = nullptr;
    IDirect3DSurface8* to = nullptr;
    HRESULT hr = getFrom(&from);
    if (Succeeded(hr))
        hr = getTo(&to);
    if (Succeeded(hr))
        hr = D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0);
    if (to)
        to->Release();
    if (from)
        from->Release();
    return hr;
}

// Copies rows of A8R8G8B8 pixels (no padding between rows) between buffer
// and a level surface, through an image surface of the same size: the
// device's textures are never locked directly. getLevel fills in an AddRef'd
// surface. The caller holds the render lock.
template <class GetLevel>
[[nodiscard]] HRESULT CopyPixels(IDirect3DDevice8* device, GetLevel getLevel, unsigned width, unsigned height,
                                 void* buffer, bool write)
{
    IDirect3DSurface8* image = nullptr;
    HRESULT hr = device->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &image);
    if (Failed(hr))
        return hr;
    IDirect3DSurface8* surface = nullptr;
    hr = getLevel(&surface);
    if (Succeeded(hr) && !write)
        hr = D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0);
    D3DLOCKED_RECT locked;
    if (Succeeded(hr))
        hr = image->LockRect(&locked, nullptr, write ? D3DLOCK_NOSYSLOCK : D3DLOCK_READONLY);
    if (Succeeded(hr)) {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        for (unsigned y = 0; y < height; ++y) {
            uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            uint8_t* line = static_cast<uint8_t*>(buffer) + static_cast<size_t>(y) * rowBytes;
            if (write)
                std::memcpy(row, line, rowBytes);
            else
                std::memcpy(line, row, rowBytes);
        }
        image->UnlockRect();
        if (write)
            hr = D3DXLoadSurfaceFromSurface(surface, nullptr, nullptr, image, nullptr, nullptr, D3DX_FILTER_NONE,
                                            0);
    }
    if (surface)
        surface->Release();
    image->Release();
    return hr;
}

} // namespace texture_util
} // namespace zov
