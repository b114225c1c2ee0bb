// Surface-to-surface copies with format conversion, textures saved as DDS
// files and surfaces as bitmaps.
#include "platform/d3d8/detail/D3DXCore.h"
#include "platform/host/BmpEncoder.h"
#include "platform/host/Files.h"

#include <cstring>

namespace plat {
namespace d3dx {

namespace {

// A null rect stands for the whole surface; a given one must be non-empty and lie inside it, with
// right and bottom exclusive. For a 64x32 surface, {0, 0, 64, 32} passes and {0, 0, 64, 33} fails.
// out holds the rect even when the check fails.
bool WholeOrInside(const RECT* rect, const D3DSURFACE_DESC& desc, RECT& out)
{
    if (!rect) {
        out = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        return true;
    }
    out = *rect;
    return out.left >= 0 && out.top >= 0 && out.right > out.left && out.bottom > out.top &&
           static_cast<UINT>(out.right) <= desc.Width && static_cast<UINT>(out.bottom) <= desc.Height;
}

bool IsWhole(const RECT& r, const D3DSURFACE_DESC& desc)
{
    return r.left == 0 && r.top == 0 && static_cast<UINT>(r.right) == desc.Width &&
           static_cast<UINT>(r.bottom) == desc.Height;
}

// The whole surface in 32-bit ARGB.
HRESULT ReadSurface(IDirect3DSurface8* surface, const D3DSURFACE_DESC& desc, Pixels& out)
{
    D3DLOCKED_RECT locked;
    HRESULT hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (hr < 0)
        return hr;
    // Pixels is sized from the description, and Decode reads the locked bits through the lock's
    // own pitch, which may be wider than a row.
    out = Pixels(desc.Width, desc.Height);
    const bool ok =
        Decode(desc.Format, static_cast<const uint8_t*>(locked.pBits), static_cast<unsigned>(locked.Pitch), out);
    // The surface is unlocked before the result is looked at, so a failed decode still leaves it
    // unlocked and reports D3DERR_INVALIDCALL.
    surface->UnlockRect();
    return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

// The whole file at once; E_FAIL when it can't be written.
HRESULT WriteBytes(const char* path, const std::vector<uint8_t>& bytes)
{
    plat::File file;
    if (!file.Open(path, plat::File::WriteNew))
        return E_FAIL;
    const bool written = file.Write(bytes.data(), bytes.size());
    // Close is called before written is tested, so the file is closed whether or not Write
    // succeeded.
    return file.Close() && written ? D3D_OK : E_FAIL;
}

} // namespace

} // namespace d3dx
} // namespace plat

using namespace plat::d3dx;

// The source rect is decoded to 32-bit ARGB, colour-keyed, fitted to the destination rect and
// encoded back into the destination's format. Only whole, equal surfaces of one format with no key
// skip the conversion.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                   IDirect3DSurface8* source, const PALETTEENTRY* sourcePalette,
                                   const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey)
{
    if (!dest || !source)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC dd, sd;
    HRESULT hr = dest->GetDesc(&dd);
    if (hr >= 0)
        hr = source->GetDesc(&sd);
    if (hr < 0)
        return hr;
    RECT dr, sr;
    // Both rects and both formats are checked before any surface is locked, so a bad call changes
    // nothing.
    if (!WholeOrInside(destRect, dd, dr) || !WholeOrInside(sourceRect, sd, sr) || !IsKnownFormat(dd.Format) ||
        !IsKnownFormat(sd.Format))
        return D3DERR_INVALIDCALL;

    // Whole surfaces of one size and format: the bytes as they stand, so that
    // compressed levels are not compressed again.
    if (dd.Format == sd.Format && colorKey == 0 && IsWhole(dr, dd) && IsWhole(sr, sd) && dd.Width == sd.Width &&
        dd.Height == sd.Height) {
        D3DLOCKED_RECT from, to;
        hr = source->LockRect(&from, nullptr, D3DLOCK_READONLY);
        if (hr < 0)
            return hr;
        // The source stays locked while the destination is locked; if that lock fails, the source
        // is unlocked before returning.
        hr = dest->LockRect(&to, nullptr, 0);
        if (hr < 0) {
            source->UnlockRect();
            return hr;
        }
        const size_t pitch = LevelPitch(dd.Format, dd.Width);
        // Compressed formats store 4x4 blocks, so rows are block rows: a height of 10 gives 3, and
        // LevelPitch is taken as the bytes of one such row. Only those bytes are copied, never the
        // padding up to either lock's pitch.
        const size_t rows = IsCompressed(dd.Format) ? (dd.Height + 3) / 4 : dd.Height;
        for (size_t y = 0; y < rows; ++y)
            std::memcpy(static_cast<uint8_t*>(to.pBits) + y * to.Pitch,
                        static_cast<const uint8_t*>(from.pBits) + y * from.Pitch, pitch);
        dest->UnlockRect();
        source->UnlockRect();
        return D3D_OK;
    }

    Pixels whole;
    hr = ReadSurface(source, sd, whole);
    if (hr < 0)
        return hr;
    const unsigned sw = static_cast<unsigned>(sr.right - sr.left), sh = static_cast<unsigned>(sr.bottom - sr.top);
    Pixels part(sw, sh);
    for (unsigned y = 0; y < sh; ++y)
        for (unsigned x = 0; x < sw; ++x) {
            const uint32_t c = whole.At(static_cast<unsigned>(sr.left) + x, static_cast<unsigned>(sr.top) + y);
            // A pixel equal to the key becomes 0, transparent black. A key of 0 turns keying off,
            // so black with zero alpha can never be a key.
            part.At(x, y) = (colorKey != 0 && c == colorKey) ? 0 : c;
        }
    const unsigned dw = static_cast<unsigned>(dr.right - dr.left), dh = static_cast<unsigned>(dr.bottom - dr.top);
    // No filter, or the default, goes to Place; any other filter value goes to Scale.
    Pixels fitted =
        (filter == D3DX_FILTER_NONE || filter == D3DX_DEFAULT) ? Place(part, dw, dh) : Scale(part, dw, dh);

    Pixels target;
    // A whole destination is replaced outright. Otherwise the destination is decoded first, so
    // that the pixels outside dr survive the re-encode below.
    if (IsWhole(dr, dd)) {
        target = std::move(fitted);
    } else {
        // A part of the destination: the rest keeps its pixels.
        hr = ReadSurface(dest, dd, target);
        if (hr < 0)
            return hr;
        for (unsigned y = 0; y < dh; ++y)
            for (unsigned x = 0; x < dw; ++x)
                target.At(static_cast<unsigned>(dr.left) + x, static_cast<unsigned>(dr.top) + y) = fitted.At(x, y);
    }
    D3DLOCKED_RECT to;
    hr = dest->LockRect(&to, nullptr, 0);
    if (hr < 0)
        return hr;
    // The whole destination is encoded, not just dr, which is why target covers all of it.
    Encode(dd.Format, target, static_cast<uint8_t*>(to.pBits), static_cast<unsigned>(to.Pitch));
    dest->UnlockRect();
    return D3D_OK;
}

HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture8* texture,
                               const PALETTEENTRY* palette)
{
    // Only DDS is written. CaptureTexture copies every level out, and WriteDds returns no bytes
    // for a format it has no layout for, which is reported as an invalid call.
    if (!path || !texture || format != D3DXIFF_DDS)
        return D3DERR_INVALIDCALL;
    DdsImage image;
    HRESULT hr = CaptureTexture(texture, image);
    if (hr < 0)
        return hr;
    std::vector<uint8_t> bytes = WriteDds(image);
    if (bytes.empty())
        return D3DERR_INVALIDCALL;
    return WriteBytes(path, bytes);
}

HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                               const PALETTEENTRY* palette, const RECT* rect)
{
    (void)palette;
    // Only BMP is written, of the rect or of the whole surface, with alpha dropped.
    if (!path || !surface || format != D3DXIFF_BMP)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    HRESULT hr = surface->GetDesc(&desc);
    if (hr < 0)
        return hr;
    RECT r;
    if (!WholeOrInside(rect, desc, r) || !IsKnownFormat(desc.Format))
        return D3DERR_INVALIDCALL;
    Pixels whole;
    hr = ReadSurface(surface, desc, whole);
    if (hr < 0)
        return hr;
    const unsigned w = static_cast<unsigned>(r.right - r.left), h = static_cast<unsigned>(r.bottom - r.top);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const uint32_t c = whole.At(static_cast<unsigned>(r.left) + x, static_cast<unsigned>(r.top) + y);
            uint8_t* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // ARGB is split into red, green and blue bytes in that order: 0x80FF4020 gives FF, 40,
            // 20.
            out[0] = static_cast<uint8_t>(c >> 16);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c);
        }
    const std::vector<uint8_t> bytes = plat::EncodeBmp24(rgb.data(), w, h);
    return WriteBytes(path, bytes);
}
