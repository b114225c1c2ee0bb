// Where a texture keeps its pixels: plain levels, a packed block, or the
// backend alone (see PixelStore in D3D8Core.h).
#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/d3d8/detail/LevelChain.h"

#include <zlib.h>

#include <cstring>

namespace plat {
namespace d3d {

namespace {

// Fast packing: the pictures are mostly flat colour, and a texture is packed
// on the drawing thread between frames.
const int kPackLevel = 1;

} // namespace

// mPlainBytes adds only what each level actually received, so the counter stays balanced with
// ReleasePlain even when an allocation fails. In that case the result is false, and the levels
// that succeeded are still held.
bool Texture::AllocatePlain()
{
    bool all = true;
    for (Level& l : mLevels) {
        l.bytes = PageBuffer(l.size);
        all = all && l.bytes.size() == l.size;
        mPlainBytes += l.bytes.size();
    }
    Counters().textureSystemBytes += mPlainBytes;
    return all;
}

void Texture::ReleasePlain()
{
    for (Level& l : mLevels)
        l.bytes.Release();
    Counters().textureSystemBytes -= mPlainBytes;
    mPlainBytes = 0;
}

void Texture::ReleasePacked()
{
    Counters().texturePackedBytes -= mPacked.size();
    mPacked.Release();
    mPackedLevels = 0;
}

bool Texture::Pack()
{
    if (mStore != PixelStore::kPlain)
        return false;
    // Lower levels that follow from the first are made again when unpacked.
    const bool follow = mLevels.size() > 1 && mFormat.format == D3DFMT_A8R8G8B8 && LevelsFollowFirst(mLevels);
    // Only the first level is packed when the rest can be rebuilt; MakePlain remakes them with
    // HalveLevel.
    const unsigned count = follow ? 1u : static_cast<unsigned>(mLevels.size());
    z_stream z = {};
    if (deflateInit(&z, kPackLevel) != Z_OK)
        return false;
    size_t total = 0;
    for (unsigned i = 0; i < count; ++i)
        total += mLevels[i].size;
    // Untouched pages of the bound take no memory: only what is written does.
    PageBuffer out(deflateBound(&z, static_cast<uLong>(total)));
    bool ok = !out.empty();
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (unsigned i = 0; ok && i < count; ++i) {
        z.next_in = mLevels[i].bytes.data();
        z.avail_in = static_cast<uInt>(mLevels[i].size);
        // All levels form one stream. Earlier levels must be consumed whole without flushing, and
        // the last must finish the stream within the deflateBound-sized output.
        const int result = deflate(&z, i + 1 == count ? Z_FINISH : Z_NO_FLUSH);
        ok = i + 1 == count ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    }
    const size_t packed = z.total_out;
    deflateEnd(&z);
    if (!ok)
        return false;
    // The result is copied into a buffer of its exact size, and the bound-sized scratch buffer is
    // freed when out leaves scope.
    mPacked = PageBuffer(packed);
    if (mPacked.size() != packed) {
        mPacked.Release();
        return false;
    }
    std::memcpy(mPacked.data(), out.data(), packed);
    mPackedLevels = count;
    Counters().texturePackedBytes += packed;
    // Plain levels are released only once the packed copy is in place; on any earlier failure the
    // texture stays plain.
    ReleasePlain();
    mStore = PixelStore::kPacked;
    return true;
}

bool Texture::Unpack(std::vector<PageBuffer>& out) const
{
    out.clear();
    if (mPacked.empty())
        return false;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<uint8_t*>(mPacked.data());
    z.avail_in = static_cast<uInt>(mPacked.size());
    bool ok = true;
    for (unsigned i = 0; ok && i < mPackedLevels; ++i) {
        // Each level is inflated from the same stream straight into a buffer of its size, which it
        // must fill exactly. Only the last level may end the stream.
        out.emplace_back(mLevels[i].size);
        ok = out.back().size() == mLevels[i].size;
        z.next_out = out.back().data();
        z.avail_out = static_cast<uInt>(mLevels[i].size);
        const int result = ok ? inflate(&z, Z_NO_FLUSH) : Z_MEM_ERROR;
        ok = ok && z.avail_out == 0 && (i + 1 == mPackedLevels ? result == Z_STREAM_END : result == Z_OK);
    }
    inflateEnd(&z);
    if (!ok)
        out.clear();
    return ok;
}

bool Texture::MakePlain()
{
    if (mStore == PixelStore::kPlain)
        return true;
    if (mStore == PixelStore::kPacked) {
        std::vector<PageBuffer> unpacked;
        if (!Unpack(unpacked))
            return false;
        // The packed block stays until a write makes it stale.
        for (size_t i = 0; i < mLevels.size(); ++i) {
            if (i < unpacked.size())
                mLevels[i].bytes = std::move(unpacked[i]);
            else
                mLevels[i].bytes = PageBuffer(mLevels[i].size);
            if (mLevels[i].bytes.size() != mLevels[i].size) {
                ReleasePlain();
                return false;
            }
            // Levels past the packed ones are made from the level above, which is already in place
            // because levels are handled in order.
            if (i >= unpacked.size())
                HalveLevel(mLevels[i - 1].bytes.data(), mLevels[i - 1].width, mLevels[i - 1].height,
                           mLevels[i].bytes.data());
            mPlainBytes += mLevels[i].size;
            Counters().textureSystemBytes += mLevels[i].size;
        }
        mStore = PixelStore::kPlain;
        return true;
    }
    // For the backend store, fresh plain levels are read back from the GPU; on failure they are
    // released again.
    if (!gpu || !AllocatePlain() || !gpu->ReadBack(*this)) {
        ReleasePlain();
        return false;
    }
    mStore = PixelStore::kPlain;
    return true;
}

void Texture::DropSystemCopy()
{
    // Both system copies are released, leaving the backend as the only holder of the pixels.
    ReleasePlain();
    ReleasePacked();
    mStore = PixelStore::kBackend;
}

} // namespace d3d
} // namespace plat
