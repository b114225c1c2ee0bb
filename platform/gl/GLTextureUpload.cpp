#include "platform/gl/GLDevice.h"

#include "platform/d3d8/detail/LevelChain.h"
#include "platform/d3d8/detail/PagePool.h"
#include "platform/gl/GLEnums.h"
#include "platform/gl/GLTexture.h"

#include <malloc.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace plat {
namespace gl {

GlTexture* Device::Adopt(d3d::Texture* t)
{
    std::unique_ptr<d3d::GpuObject> fresh(new GlTexture(mGrave, mReader, t));
    GlTexture* g = static_cast<GlTexture*>(fresh.get());
    std::unique_ptr<d3d::GpuObject> old;
    {
        std::lock_guard<std::mutex> lock(t->Data().mutex);
        // Pixels another device alone held come back through it first.
        if (t->Store() == d3d::PixelStore::kBackend && !t->MakePlain())
            std::fprintf(stderr, "A texture's pixels could not be read back from another OpenGL device.\n");
        old = std::move(t->gpu);
        t->gpu = std::move(fresh);
    }
    old.reset();
    static_cast<void>(MakeCurrent());
    return g;
}

GLuint Device::TextureName(d3d::Texture* t, int u)
{
    // Binding goes to the active unit, whose binding mShadow.bound[u] tracks.
    assert(t && u >= 0 && u < mUnits && mShadow.activeUnit == u);
    // Only this thread replaces a texture's GL side: it reads it unlocked.
    GlTexture* g = dynamic_cast<GlTexture*>(t->gpu.get());
    if (!g || g->grave != mGrave)
        g = Adopt(t);
    if (!g->name) {
        gl.GenTextures(1, &g->name);
        gl.BindTexture(GL_TEXTURE_2D, g->name);
        mShadow.bound[u] = g->name;
    } else if (Differs(mShadow.bound[u], g->name)) {
        gl.BindTexture(GL_TEXTURE_2D, g->name);
    }
    d3d::ResourceData& data = t->Data();
    std::lock_guard<std::mutex> lock(data.mutex);
    if (data.locks == 0 && data.version != g->uploaded && t->Store() != d3d::PixelStore::kBackend)
        UploadPixels(t, g, u);
    return g->name;
}

void Device::UploadPixels(d3d::Texture* t, GlTexture* g, int u)
{
    const std::vector<d3d::Texture::Level>& levels = t->Levels();
    // A packed texture gives the levels it packed; a plain one whose lower
    // levels are halvings of the first gives the first alone. The others
    // wait until something samples them.
    std::vector<d3d::PageBuffer> unpacked;
    const bool packed = t->Store() == d3d::PixelStore::kPacked;
    if (packed && !t->Unpack(unpacked)) {
        std::fprintf(stderr, "A packed texture could not be unpacked; it is not drawn.\n");
        return;
    }
    const bool follow =
        !packed && levels.size() > 1 && t->Format().format == D3DFMT_A8R8G8B8 && d3d::LevelsFollowFirst(levels);
    const unsigned count = packed ? static_cast<unsigned>(unpacked.size()) : follow ? 1u : levels.size();
    if (g->uploaded != 0 && g->levels != count) {
        // GL would keep the levels no longer given: a new texture instead.
        Forget(g);
        gl.GenTextures(1, &g->name);
        gl.BindTexture(GL_TEXTURE_2D, g->name);
        mShadow.bound[u] = g->name;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count) - 1);
    Upload up = {};
    UploadFormat(t->Format().format, up);
    size_t bytes = 0;
    for (unsigned i = 0; i < count; ++i) {
        const d3d::Texture::Level& l = levels[i];
        const uint8_t* pixels = packed ? unpacked[i].data() : l.bytes.data();
        if (up.compressed)
            gl.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), up.internal,
                                    static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                                    static_cast<GLsizei>(l.size), pixels);
        else
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(up.internal),
                          static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0, up.format, up.type,
                          pixels);
        bytes += l.size;
    }
    g->levels = count;
    g->uploaded = t->Data().version;
    g->samplerSet = false;
    g->SetBytes(bytes);
    // Our copy goes when the frame is presented (Settle), once GL has surely
    // taken it and another thread could read it back.
    mReaderWanted = mReaderWanted || ReadsBackExactly(t->Format().format);
}

void Device::Forget(GlTexture* g)
{
    gl.DeleteTextures(1, &g->name);
    g->name = 0;
    g->uploaded = 0;
    g->levels = 0;
    g->samplerSet = false;
    g->SetBytes(0);
    // The name may come back for another texture: no unit is known to hold it.
    for (auto& b : mShadow.bound)
        b = ~0u;
}

void Device::CompleteLevels(d3d::Texture* t, GlTexture* g)
{
    // TextureName bound the texture on the active unit.
    d3d::ResourceData& data = t->Data();
    std::lock_guard<std::mutex> lock(data.mutex);
    std::vector<d3d::Texture::Level>& levels = t->Levels();
    if (g->levels == 0 || g->levels >= levels.size())
        return;
    // Without our copy, the first level comes back from GL and the others
    // are made from it, as they were made before.
    d3d::PageBuffer above, level;
    const bool plain = t->Store() == d3d::PixelStore::kPlain;
    if (!plain) {
        above = d3d::PageBuffer(levels[0].size);
        gl.GetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, above.data());
    }
    size_t bytes = g->bytes;
    for (size_t i = 1; i < levels.size(); ++i) {
        const d3d::Texture::Level& l = levels[i];
        const uint8_t* pixels = l.bytes.data();
        if (!plain) {
            level = d3d::PageBuffer(l.size);
            d3d::HalveLevel(above.data(), levels[i - 1].width, levels[i - 1].height, level.data());
            pixels = level.data();
        }
        if (i >= g->levels) {
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(l.width),
                          static_cast<GLsizei>(l.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            bytes += l.size;
        }
        if (!plain)
            above = std::move(level);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    g->levels = static_cast<unsigned>(levels.size());
    g->samplerSet = false;
    g->SetBytes(bytes);
}

bool Device::ReadOnThread(GlTexture& g, d3d::Texture& t)
{
    if (!Usable())
        return false;
    // Unit 0 of the pack target: nothing else is bound there between draws.
    SelectUnit(0);
    gl.BindTexture(GL_TEXTURE_2D, g.name);
    mShadow.bound[0] = g.name;
    return PixelReader::ReadLevels(gl, g, t);
}

void Device::Settle()
{
    // Textures let their copies go only once any thread can read them back.
    if (mReaderWanted && !mReaderTried) {
        mReaderTried = true;
        static_cast<void>(mReader->Open());
        static_cast<void>(MakeCurrent());
    }
    // Undrawn textures made since (loading) are packed oldest first, as many
    // as it takes: packing here spares the thread that makes them.
    mShared->undrawn.KeepWithin(d3d::UndrawnTextures::kAfterPresent);
    // The textures are held while they are looked at, so that packing one
    // never keeps another thread from making or dropping textures.
    std::vector<d3d::Texture*> textures;
    {
        std::lock_guard<std::mutex> all(mShared->texturesMutex);
        textures.reserve(mShared->managedTextures.size());
        for (d3d::Texture* t : mShared->managedTextures)
            if (t->TryAddRef())
                textures.push_back(t);
    }
    size_t packed = 0;
    bool moved = false;
    for (d3d::Texture* t : textures) {
        // One being written is looked at again at the next present.
        std::unique_lock<std::mutex> lock(t->Data().mutex, std::try_to_lock);
        if (!lock.owns_lock() || t->Data().locks > 0 || t->Store() == d3d::PixelStore::kBackend)
            continue;
        const unsigned version = t->Data().version;
        if (t->gpu && t->gpu->Holds(version)) {
            t->DropSystemCopy();
            moved = true;
            continue;
        }
        // A plain texture unchanged since the last present is packed, as
        // much of them a present as keeps the frame short.
        if (t->Store() != d3d::PixelStore::kPlain || packed >= kPackPerPresent)
            continue;
        if (version != t->seenVersion) {
            t->seenVersion = version;
            continue;
        }
        GlTexture* g = dynamic_cast<GlTexture*>(t->gpu.get());
        if (g && g->grave == mGrave) {
            // GL holds these pixels: our copy stays only for want of a
            // second context. Pixels of an older version would be a stale copy.
            if (g->uploaded == version)
                continue;
            if (g->name)
                Forget(g);
        }
        packed += t->SystemBytes();
        moved = true;
        if (!t->Pack())
            std::fprintf(stderr, "A texture could not be packed; it stays as it is.\n");
    }
    for (d3d::Texture* t : textures)
        t->Release();
    // What loading, uploading and the rasteriser's work left freed in the
    // heap goes back to the system once pictures have changed hands, or
    // when it has grown large, at most every few seconds: the heap keeps
    // freed memory for the rasteriser's frames (KeepFreedHeap).
    const uint32_t now = SDL_GetTicks();
    if (now - mLastTrim >= kTrimEvery && (moved || now - mLastTrim >= kTrimIdle)) {
        mLastTrim = now;
        if (moved || mallinfo2().fordblks > kKeptFree)
            malloc_trim(0);
    }
    // Level pages kept for reuse go back within two rounds once loading
    // stops letting go of levels, whether or not pictures changed hands.
    if (now - mLastPageTrim >= kTrimEvery) {
        mLastPageTrim = now;
        d3d::PagePool::Shared().Trim();
    }
}

void Device::ApplySampler(d3d::Texture* t, int stage)
{
    // TextureName made the GL side and bound it.
    assert(t && dynamic_cast<GlTexture*>(t->gpu.get()) && mShadow.activeUnit == stage);
    GlTexture* g = static_cast<GlTexture*>(t->gpu.get());
    const DWORD* s = mStageStates[stage];
    const bool levels = t->Levels().size() > 1;
    // Sampling below the first level needs the levels GL may not hold yet.
    if (levels && g->levels < t->Levels().size() &&
        (s[D3DTSS_MIPFILTER] != D3DTEXF_NONE || s[D3DTSS_MAXMIPLEVEL] > 0))
        CompleteLevels(t, g);
    SamplerKey key = {{s[D3DTSS_MAGFILTER], s[D3DTSS_MINFILTER], s[D3DTSS_MIPFILTER], s[D3DTSS_ADDRESSU],
                       s[D3DTSS_ADDRESSV], s[D3DTSS_BORDERCOLOR], s[D3DTSS_MIPMAPLODBIAS], s[D3DTSS_MAXMIPLEVEL],
                       s[D3DTSS_MAXANISOTROPY]}};
    if (g->samplerSet && g->sampler == key)
        return;
    g->samplerSet = true;
    g->sampler = key;
    const GLenum mag = s[D3DTSS_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    const bool minLinear = s[D3DTSS_MINFILTER] != D3DTEXF_POINT;
    GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
    if (levels && s[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
        min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (levels && s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
        min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    auto wrap = [&](DWORD a) -> GLint {
        switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return mLimits.mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(s[D3DTSS_ADDRESSU]));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(s[D3DTSS_ADDRESSV]));
    GLfloat border[4];
    ColorOf(s[D3DTSS_BORDERCOLOR], border);
    gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, Float(s[D3DTSS_MIPMAPLODBIAS]));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                     static_cast<GLint>(std::min<size_t>(s[D3DTSS_MAXMIPLEVEL], g->levels - 1)));
    if (mLimits.maxAnisotropy > 1.0f) {
        const bool anisotropic =
            s[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        const float wanted = std::max(1.0f, static_cast<float>(s[D3DTSS_MAXANISOTROPY]));
        const float amount = anisotropic ? std::min(mLimits.maxAnisotropy, wanted) : 1.0f;
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
}

} // namespace gl
} // namespace plat
