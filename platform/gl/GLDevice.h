// The OpenGL backend of the drawing device: OpenGL 2.1 compatibility through
// SDL, fixed-function pipeline (common stage setups through small programs).
//
// Threads: device state and resources live on the CPU side (D3D8Core.h), so
// any thread may create and fill textures and buffers. GL is called only on
// the thread that created the device (the one its context is current on):
// clear, draw, present, reset and front-buffer reads. Textures are uploaded
// there on first use and again after each unlock that may have written;
// GL names of textures released elsewhere wait in a graveyard until that
// thread deletes them at the next present. Buffers are read from our memory
// at every draw: the device needs their bytes for its checks anyway.
//
// Each picture is held once. After a present, a texture GL holds lets our
// copy go, and one left unchanged since the last present is packed (see
// PixelStore), a few megabytes a present; undrawn ones are packed too,
// oldest first, down to a bound, and the thread making textures packs them
// itself only past a higher one (UndrawnTextures.h). A lock brings the
// pixels back, read from GL where it alone holds them (GLPixelReader.h).
// GL is given the first level alone while the lower ones are its halvings
// and nothing samples them. Resets keep the context and with it every
// texture.
//
// The back buffer is the window's own framebuffer when that has the back
// buffer's size and formats and the swap does not copy: the device draws
// straight into it and Present swaps. Otherwise (the fallback) it is a
// framebuffer object of the back-buffer size with the chosen depth-stencil
// format; Present copies it, scaled when the sizes differ, into the window,
// and then it trades places with the front target (or, for a copying swap,
// is copied into it).
//
// GetFrontBuffer reads the front target: on the fallback the presented
// frame, on the direct path a copy of it that Present makes while someone
// reads presented frames. Without a copy the frame is read from the window
// itself: from its front buffer, or from a single-buffered surface (SDL's
// offscreen driver) that nothing has drawn on since. Not every window system
// gives a window's front buffer back (X's software GL gives black): the
// first presents find out, and where it does not, every present keeps a copy.
//
// Headless (SDL's offscreen driver), a window's GL surface keeps the size
// the window was created with, so the device draws into a surface of its
// own that follows the window's size.
//
// The common texture-stage setups (texture times diffuse and the like, one
// stage, no lighting or fog) draw through small generated shader programs,
// which the software rasteriser runs faster than the same fixed-function
// setup; the rest is fixed function (GLStagePrograms.h).
//
// The depth buffer is cleared only when it may hold something else than the
// value asked for: nothing that wrote depth ran since the last clear.
//
// Windows are made without a depth buffer, so that the direct path has one
// only when something uses it: the software rasteriser takes its faster,
// clip-free path for 2D drawing only into a framebuffer without depth.
// Until a draw tests or writes depth (or stencil), or a clear covers only
// part of it, the depth buffer exists as the value it was cleared to; then
// the device moves to the fallback, whose framebuffer object has a depth
// buffer, with what was drawn and cleared so far, until the next reset
// (GLDepthOnDemand.cpp).
//
// Direct3D conventions carried over: row-vector matrices load unchanged (the
// modelview is world then view); clip depth 0..1 becomes GL's -1..1; pixel
// centres sit on integer coordinates, so everything moves by half a pixel;
// pre-transformed vertices are screen pixels with y downwards and 1/w;
// colours are ARGB words (B, G, R, A in memory); culling names the winding
// as seen on screen with y downwards.
//
// The members are defined by concern: context, draw and garbage in
// GLDevice.cpp; present, reset and front-buffer reads in GLPresent.cpp;
// targets and clears in GLRenderTargets.cpp; render states in
// GLRenderStates.cpp; matrices in GLTransforms.cpp; textures and samplers
// in GLTextureUpload.cpp; texture stages in GLStageCombiner.cpp and
// GLStagePrograms.cpp; vertex arrays and buffers in GLVertexInput.cpp; the
// depth buffer made on demand in GLDepthOnDemand.cpp.
#pragma once

#include "platform/d3d8/detail/D3D8Core.h"
#include "platform/gl/GLApi.h"
#include "platform/gl/GLGraveyard.h"
#include "platform/gl/GLLimits.h"
#include "platform/gl/GLPixelReader.h"
#include "platform/gl/GLStageCombiner.h"
#include "platform/gl/GLStagePrograms.h"
#include "platform/gl/GLStateShadow.h"
#include "platform/win32/detail/WindowSystem.h"

#include <SDL.h>

#include <memory>
#include <thread>
#include <vector>

namespace plat {
namespace gl {

struct GlTexture;

class Device : public d3d::DeviceCore {
public:
    Device(IDirect3D8* d3d, const D3DCAPS8& caps, const D3DDEVICE_CREATION_PARAMETERS& creation,
           const D3DPRESENT_PARAMETERS& params, HWND hwnd, SDL_GLContext context, const Api& api,
           const Limits& limits);
    ~Device() override;

    // The first setup after creation; false when the targets cannot be made.
    [[nodiscard]] bool Init();

    [[nodiscard]] bool DrawsIntoWindow() const { return mDirect; }
    // Presents leave the settling of textures to SettleForCaller.
    void LeaveSettlingToCaller() { mCallerSettles = true; }
    void SettleForCaller()
    {
        if (!Usable())
            return;
        // The frame is finished before the next one begins. A software
        // rasteriser whose threads fall behind (a loaded machine) would
        // otherwise queue frame after frame, each with its own copy of the
        // frame's data: the peak resident memory wandered from 250 to 390 MB
        // with the machine's load, and finished it stays at about 246.
        // Done here, out of the render lock, loading never waits on it.
        gl.Finish();
        Settle();
    }

protected:
    bool BackendHoldsFormat(D3DFORMAT f) const override;
    HRESULT BackendReset(const D3DPRESENT_PARAMETERS& params) override;
    HRESULT BackendPresent() override;
    HRESULT BackendClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) override;
    HRESULT BackendFrontBuffer(d3d::Surface* dest) override;
    HRESULT BackendDraw(const d3d::DrawRequest& draw) override;

private:
    // Context and thread
    [[nodiscard]] bool MakeCurrent();
    // GL work is possible: on the context's thread, with its window alive.
    [[nodiscard]] bool Usable();
    void CollectGarbage();
    // State that no Direct3D state changes.
    void SetFixedState();

    // Present and reset
    [[nodiscard]] bool ApplyDisplayMode(const D3DPRESENT_PARAMETERS& params);
    void PresentDirect();
    void PresentThroughTargets();
    // After a present: the surface and the path follow a window whose size changed.
    void FollowWindow();
    // After a reset to a new size on the direct path: the window's buffers
    // take their new size at a swap.
    void SettleWindowBuffers();
    // The presented frame, still in the window, copied to the front target.
    void KeepWindowFrame();
    // After a present that kept a copy: compares the window's front buffer
    // with the copy to learn whether the window gives its frames back.
    void ProbeFrontReads();
    // The window's back-buffer-sized colour copied into target; the back
    // buffer bound again.
    void CopyWindowInto(GLuint target);
    // The crash report's copy of the frame about to be presented: read back
    // into a pixel buffer at most once a second, taken out a present later
    // so that nothing waits for the read.
    void KeepCrashFrame();
    void ReleaseCrashFrame();

    // Render targets
    [[nodiscard]] bool CreateTargets();
    void DestroyTargets();
    // The back buffer: the window's framebuffer (direct) or a framebuffer
    // object, and its depth buffer.
    [[nodiscard]] bool MakeBack(bool direct);
    void DestroyBack();
    // Clears a new back buffer to black and its depth to the far end.
    void ClearNewBack();
    // The memory report's figure of the targets made.
    void CountTargets();

    // Window surface
    // Headless: a surface of the window's size, made current.
    [[nodiscard]] bool EnsureSurface();
    void ReadWindowFormat();
    // The window's framebuffer can be the back buffer.
    [[nodiscard]] bool DirectPossible();

    // Render states
    void SetCap(StateShadow::Cap cap, bool on);
    void ApplyRenderStates(const d3d::VertexLayout& layout);

    // Transforms
    void ApplyTransforms(bool transformed);
    void TextureMatrixFor(int stage, int size, GLfloat out[16]);

    // Textures (GLTextureUpload.cpp)
    // The texture's GL name, bound on the active unit u and up to date.
    GLuint TextureName(d3d::Texture* t, int u);
    // A GL side of this device for the texture, which had none or another
    // device's.
    GlTexture* Adopt(d3d::Texture* t);
    // The texture's pixels to GL, from the plain or the packed store; the
    // caller holds its data mutex and bound it on the active unit u.
    void UploadPixels(d3d::Texture* t, GlTexture* g, int u);
    // The lower levels GL left out, given once something samples them.
    void CompleteLevels(d3d::Texture* t, GlTexture* g);
    // The GL texture deleted; nothing of it is held any more.
    void Forget(GlTexture* g);
    // The pixels of a texture GL alone holds, read on this thread.
    bool ReadOnThread(GlTexture& g, d3d::Texture& t);
    // After a present: textures GL holds let our copies go, undrawn ones
    // past their bound and plain ones left unchanged since the last present
    // are packed.
    void Settle();
    void ApplySampler(d3d::Texture* t, int stage);

    // Texture stages
    void SelectUnit(int u);
    void ConfigureCombiner(const StageKey& k);
    // The stage's texture environment: a plain mode where one computes the
    // same, else the combiner; GL is only told what changed.
    void ApplyEnvironment(int u, const StageKey& key, Base base);
    void ApplyStages(const d3d::VertexLayout& layout);
    // The generated program standing in for the stages and states just
    // applied, or none (fixed function).
    void ApplyProgram(const d3d::VertexLayout& layout);

    // Vertex input
    void SelectClientUnit(int u);
    void SetArray(StateShadow::Array a, GLenum array, bool on);
    void BindVertices(const d3d::DrawRequest& draw);

    // Depth on demand
    // The draw about to run tests or writes depth or stencil.
    [[nodiscard]] bool DrawNeedsDepth() const;
    // Moves from the window to the fallback's framebuffer object, carrying
    // the colour drawn so far and the depth and stencil values cleared to.
    void TakeDepthBuffer();

    // What the window's framebuffer holds.
    struct WindowFormat {
        GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
        bool doubleBuffered = true;
    };
    // Where the presented frame is: the front target, or still the window.
    enum class Front { kTarget, kWindow };
    // Presents that keep a copy of their frame after a front-buffer read.
    static constexpr int kCaptureFrames = 2;
    // Whether a double-buffered window's front buffer reads back what was
    // presented. Not every window system does (X's software GL gives
    // black), and the first read of a frame must not come back black: until
    // a frame with something in it has told, and for good when the window
    // gives black, every present keeps a copy.
    enum class FrontReads { kUnknown, kWork, kFail };
    // Probes that met a black frame before giving up and keeping copies.
    static constexpr int kFrontProbes = 600;

    HWND mHwnd;
    SDL_Window* mWindow;
    SDL_GLContext mContext;
    // The window whose GL surface the device draws into: mWindow, or one of
    // its own when headless (mOwnSurface).
    SDL_Window* mSurface = nullptr;
    bool mOwnSurface = false;
    int mWindowWidth = 0, mWindowHeight = 0; // the window's drawable size the targets were made for
    WindowFormat mWindowFormat;
    bool mDirect = false;
    Front mFront = Front::kTarget;
    int mCaptureFrames = 0;
    FrontReads mFrontReads = FrontReads::kUnknown;
    int mFrontProbesLeft = kFrontProbes;
    bool mHasDepth = false;
    bool mDepthKnown = false; // the whole depth buffer holds mDepthValue
    float mDepthValue = 1.0f;
    // The back buffer is a window without depth buffer: one is made when needed.
    bool mDepthOnDemand = false;
    DWORD mStencilValue = 0; // what a stencil buffer made on demand starts with
    Api gl;
    const Limits& mLimits;
    std::thread::id mOwner;
    std::shared_ptr<Graveyard> mGrave;
    std::shared_ptr<PixelReader> mReader;
    bool mReaderWanted = false; // a texture GL can give back was uploaded
    bool mReaderTried = false;
    bool mCallerSettles = false;
    // The plain bytes packed at most after one present.
    static constexpr size_t kPackPerPresent = 8u << 20;
    // Milliseconds at least between two returns of the heap's freed memory,
    // and between two looks at it while no picture changes hands; the freed
    // bytes the heap may keep.
    static constexpr uint32_t kTrimEvery = 2000, kTrimIdle = 10000;
    static constexpr size_t kKeptFree = 32u << 20;
    uint32_t mLastTrim = 0;
    // When the level pages kept for reuse were last trimmed (PagePool).
    uint32_t mLastPageTrim = 0;
    int mUnits = 1;
    bool mWarnedThread = false;
    GLuint mBackFbo = 0, mFrontFbo = 0, mBackColor = 0, mFrontColor = 0, mDepth = 0, mWhite = 0;
    StateShadow mShadow;
    StagePrograms mPrograms{gl};
    std::vector<float> mScratch;
    GLuint mCrashPixels = 0;
    unsigned mCrashWidth = 0, mCrashHeight = 0;
    bool mCrashReadPending = false;
    bool mCrashReadDone = false; // one read happened: the next waits its second
    uint32_t mCrashReadTime = 0;
};

} // namespace gl
} // namespace plat
