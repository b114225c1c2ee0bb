#include "platform/gl/GLDevice.h"

#include "platform/gl/GLEnums.h"

#include <malloc.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat {
namespace gl {

namespace {

// Mesa's software rasteriser takes its per-frame command blocks from the
// heap and frees them when the frame is drawn. With the C library's default
// trim threshold the freed top of the heap goes back to the system after
// every frame and comes back page fault by page fault during the next,
// which cost more than the drawing itself (3 to 20 ms of the main thread a
// frame with many texture changes). So freed memory up to these sizes stays.
void KeepFreedHeap()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

} // namespace

Device::Device(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
               const D3DPRESENT_PARAMETERS& params, HWND hwnd, SDL_GLContext context, const Api& api,
               const Limits& limits)
    : DeviceCore(d3d, caps, creation, params), mHwnd(hwnd), mWindow(hwnd->sdl), mContext(context), gl(api),
      mLimits(limits), mOwner(std::this_thread::get_id()), mGrave(std::make_shared<Graveyard>()),
      mReader(std::make_shared<PixelReader>(api, mOwner,
                                            [this](GlTexture& g, d3d::Texture& t) { return ReadOnThread(g, t); }))
{
    mUnits = std::min(8, limits.textureUnits);
    const char* driver = SDL_GetCurrentVideoDriver();
    mOwnSurface = driver && std::strcmp(driver, "offscreen") == 0;
    mSurface = mOwnSurface ? nullptr : mWindow;
}

Device::~Device()
{
    // Resources may outlive the device: their names die with the context.
    {
        std::lock_guard<std::mutex> lock(mGrave->mutex);
        mGrave->alive = false;
    }
    if (std::this_thread::get_id() != mOwner) {
        std::fprintf(stderr, "The OpenGL device was released off its thread; its context is left behind.\n");
        mReader->Close();
        return;
    }
    // Textures that outlive the device take their pixels back first.
    if (mHwnd->sdl == mWindow && MakeCurrent()) {
        mReader->Close();
        static_cast<void>(MakeCurrent());
        DestroyTargets();
        mPrograms.Release();
        if (mWhite)
            gl.DeleteTextures(1, &mWhite);
    } else {
        mReader->Close();
    }
    SDL_GL_DeleteContext(mContext);
    if (mOwnSurface && mSurface)
        SDL_DestroyWindow(mSurface);
}

bool Device::Init()
{
    KeepFreedHeap();
    // A display mode the window system refuses leaves the window as it is;
    // the device works in it all the same.
    static_cast<void>(ApplyDisplayMode(mParams));
    // A window's framebuffer never changes; a surface of the device's own is
    // read when it is made.
    if (!mOwnSurface)
        ReadWindowFormat();
    if (!CreateTargets())
        return false;
    gl.GenTextures(1, &mWhite);
    gl.BindTexture(GL_TEXTURE_2D, mWhite);
    const uint32_t white = 0xFFFFFFFF;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    SetFixedState();
    return gl.GetError() == GL_NO_ERROR;
}

bool Device::BackendHoldsFormat(D3DFORMAT f) const
{
    Upload u;
    return UploadFormat(f, u) && (!u.compressed || mLimits.s3tc);
}

HRESULT Device::BackendDraw(const d3d::DrawRequest& draw)
{
    if (!Usable())
        return D3DERR_INVALIDCALL;
    assert(draw.layout && draw.layout->valid && (!draw.indices || draw.indexSize == 2 || draw.indexSize == 4));
    const d3d::VertexLayout& layout = *draw.layout;
    if (mDepthOnDemand && DrawNeedsDepth())
        TakeDepthBuffer();
    ApplyRenderStates(layout);
    // A draw that may write depth leaves the depth buffer's cleared value behind.
    if (mShadow.cap[StateShadow::kDepthTest] == 1 && mShadow.depthMask == 1)
        mDepthKnown = false;
    ApplyTransforms(layout.transformed);
    ApplyStages(layout);
    ApplyProgram(layout);
    BindVertices(draw);
    const GLenum mode = PrimitiveMode(draw.type);
    if (!draw.indices) {
        gl.DrawArrays(mode, 0, static_cast<GLsizei>(draw.vertexCount));
    } else {
        const GLenum type = draw.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // The range is known already: GL need not look for it in the indices.
        gl.DrawRangeElements(mode, draw.minVertex, draw.maxVertex, static_cast<GLsizei>(draw.vertexCount), type,
                             draw.indices);
    }
    return D3D_OK;
}

bool Device::MakeCurrent()
{
    SDL_Window* surface = mSurface ? mSurface : mWindow;
    if (SDL_GL_GetCurrentContext() == mContext && SDL_GL_GetCurrentWindow() == surface)
        return true;
    return SDL_GL_MakeCurrent(surface, mContext) == 0;
}

bool Device::Usable()
{
    if (std::this_thread::get_id() != mOwner) {
        if (!mWarnedThread)
            std::fprintf(stderr, "The OpenGL device was used off its thread; the call was refused.\n");
        mWarnedThread = true;
        return false;
    }
    return mHwnd->sdl == mWindow && MakeCurrent();
}

void Device::CollectGarbage()
{
    std::vector<GLuint> textures, buffers;
    {
        std::lock_guard<std::mutex> lock(mGrave->mutex);
        textures.swap(mGrave->textures);
        buffers.swap(mGrave->buffers);
    }
    if (!textures.empty())
        gl.DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!buffers.empty())
        gl.DeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    // Deleted names may come back for new objects: forget the bindings.
    if (!textures.empty())
        for (auto& b : mShadow.bound)
            b = ~0u;
}

void Device::SetFixedState()
{
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.FrontFace(GL_CCW);
    if (gl.ProvokingVertex)
        gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    const GLfloat zero[4] = {0, 0, 0, 0};
    gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
    gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, zero);
    gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    gl.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mBackFbo);
}

} // namespace gl

bool DrawsIntoWindow(IDirect3DDevice8* device)
{
    const gl::Device* d = dynamic_cast<const gl::Device*>(device);
    return d && d->DrawsIntoWindow();
}

void LeaveSettlingToCaller(IDirect3DDevice8* device)
{
    if (gl::Device* d = dynamic_cast<gl::Device*>(device))
        d->LeaveSettlingToCaller();
}

void SettleDevice(IDirect3DDevice8* device)
{
    if (gl::Device* d = dynamic_cast<gl::Device*>(device))
        d->SettleForCaller();
}

} // namespace plat
