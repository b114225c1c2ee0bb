// The picture game's frame: the check for a whole picture, its glide up,
// the colour wipe and the zoom, and the drawing of each.
#include "game/process/AssembleImageGame.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/process/PictureFrame.h"
#include "game/process/Piece.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ShaderConsts.h"
#include "engine/ui/UIObject.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/host/Platform.h"

#include <algorithm>

namespace {

// Particle script for the colour sparks; StartColourEmitters gives it to every emitter it creates.
const char* const kColourSparks = "resources\\effects\\fx_colorize_image.ps";
// The wipe front runs between neighbouring strips, so there is one segment fewer than there are
// strips. GetWipeFront samples each segment kSamplesPerSegment times after its start point.
const int kSegments = AssembleImageGame::kStrips - 1;
const float kSegmentWidth = 24.0f;
const int kSamplesPerSegment = 4;
// Full-alpha white, so the wipe vertices and the finished sprite draw the colour texture untinted.
const uint32_t kWhite = 0xFFFFFFFF;

// How far the finished picture's zoom has run, 0 .. 1 and on past 1 while
// the shown image fades in.
float FinishedPhase(uint32_t stateTime)
{
    // The phase reaches 1 once stateTime passes about 33334 (1 / 0.00003). RenderFinished clamps
    // it for the zoom and uses the part past 1 to fade in the shown image.
    return static_cast<float>(stateTime) * 0.00003f;
}

} // namespace

void AssembleImageGame::Update(uint32_t dt)
{
    // mStateTime counts the time spent in the current state. The handlers below read it before any
    // reset.
    mStateTime += dt;
    const EAssembleImageState before = mState;
    switch (mState) {
    case EAIS_ASSEMBLE:
        CheckComplete();
        break;
    case EAIS_COLORIZE:
        UpdateColorize();
        break;
    case EAIS_WIPE:
        UpdateColourWipe(dt);
        break;
    case EAIS_FINISHED:
        UpdateFinished(dt);
        break;
    }
    // A handler that changed the state restarts the clock, so the new state reads its time from 0
    // on the next tick.
    if (mState != before)
        mStateTime = 0;
    // Piece emitters are ticked in every state, the reveal states included.
    for (Piece& piece : mPieces)
        piece.UpdateEmitters(dt);
}

// The reveal starts only when the group reached from piece 0 covers every piece. Piece 0's offset
// from its home is then kept as the start of the rise.
void AssembleImageGame::CheckComplete()
{
    const int n = static_cast<int>(mPieces.size());
    if (n == 0)
        return;
    // Shifting a 64-bit one by 64 is undefined in C++, so a full set of kMaxPieces uses all ones.
    // For n = 3 the mask is 0b111.
    const uint64_t all = n == kMaxPieces ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    if (CollectGroup(0) != all)
        return;
    PlaySample(ES_COLORIZE);
    mState = EAIS_COLORIZE;
    mGrabOffset = mPieces[0].GetPosition() - mPieces[0].GetHome();
    ClearLit();
}

void AssembleImageGame::UpdateColorize()
{
    // b = mStateTime × 0.000025, so it reaches 1 after 40000. The state then moves to the wipe and
    // the sparks start, while this tick still places the pieces at b = 1.
    float b = static_cast<float>(mStateTime) * 0.000025f;
    if (b > 1.0f) {
        b = 1.0f;
        mState = EAIS_WIPE;
        StartColourEmitters();
    }
    // Ease-out over 4 s from where the last drop left it to 70 units above home.
    const float rest = 1.0f - b;
    // c falls from 1 to 0 as the fourth power of what remains. At b = 0.5, c = 0.0625, so the
    // pieces are about 94% of the way to the risen position.
    const float c = rest * rest * rest * rest;
    for (Piece& piece : mPieces)
        piece.SetPosition(piece.GetHome() + mGrabOffset * c + zov::Vec2(0.0f, kRiseY) * (1.0f - c));
}

void AssembleImageGame::StartColourEmitters()
{
    // Spaces the sparks evenly along the top edge of the risen picture, the first at its left edge
    // and the last at its right edge.
    const PictureFrame frame = PictureFrame::Current();
    const float left = frame.width / 2 - kWidth / 2;
    const float top = frame.height / 2 - kHeight / 2 + kRiseY;
    for (int k = 0; k < kColourEmitters; ++k) {
        // The old emitter is dropped first, so a failed Create leaves an empty slot, which later
        // loops skip.
        mColourEmitters[k].reset();
        const boost::shared_ptr<Effect> emitter = EffectsManager::Instance()->Create("fx_particle_system");
        if (!emitter)
            continue;
        const zov::Vec2 at = frame.ToPixels(zov::Vec2(left + k * kWidth / (kColourEmitters - 1), top));
        EffectParams params;
        params["ps_file"] = std::string(kColourSparks);
        params["post_interface_render"] = true;
        params["emitter_position"] = zov::Vec3(at.x, at.y, 0.0f);
        emitter->Init(params);
        // The same parameters go to both Init and SetParams.
        emitter->SetParams(params);
        EffectsManager::Instance()->Add(emitter);
        mColourEmitters[k] = emitter;
    }
}

void AssembleImageGame::StopColourEmitters()
{
    // Stops each live emitter and releases the reference; empty slots are only reset.
    for (boost::shared_ptr<Effect>& emitter : mColourEmitters) {
        if (emitter)
            emitter->Stop();
        emitter.reset();
    }
}

void AssembleImageGame::GetWipeFront(zov::Vec2 (&front)[kColourEmitters + 1]) const
{
    // The front is in unrisen picture coordinates, and callers add kRiseY. Point 0 is strip 0's
    // top. The Hermite curve from strip i's top to strip i+1's top fills points i×4+1 to i×4+4,
    // and the last of these lands on strip i+1's top, so the segments join.
    const PictureFrame frame = PictureFrame::Current();
    const float left = frame.width / 2 - kWidth / 2;
    const float top = frame.height / 2 - kHeight / 2;
    const float bottom = frame.height / 2 + kHeight / 2;
    front[0] = zov::Vec2(left, std::min(top + mStrips[0].height, bottom));
    for (int i = 0; i < kSegments; ++i) {
        const float x = left + kSegmentWidth * static_cast<float>(i);
        const float h0 = mStrips[i].height, h1 = mStrips[i + 1].height;
        // The last segment ends flat.
        const float h2 = i + 2 < kStrips ? mStrips[i + 2].height : h1;
        const D3DXVECTOR2 p1 = {x, top + h0}, t1 = {kSegmentWidth, h1 - h0};
        // The end tangent takes strip i+2's height, so each curve leaves toward the next step. Its
        // x component is 6 against kSegmentWidth at the start.
        const D3DXVECTOR2 p2 = {x + kSegmentWidth, top + h1}, t2 = {6.0f, h2 - h1};
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            D3DXVECTOR2 out;
            D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, static_cast<float>(k) / kSamplesPerSegment);
            // Clamped at the picture's bottom, which UpdateColourWipe reads as that column being
            // done.
            front[i * kSamplesPerSegment + k] = zov::Vec2(out.x, std::min(out.y, bottom));
        }
    }
}

void AssembleImageGame::UpdateColourWipe(uint32_t dt)
{
    int done = 0;
    for (WipeStrip& strip : mStrips) {
        // Each strip grows by the speed drawn on the previous tick and then draws a new speed of
        // 10 plus up to 100. For example, speed 50 with dt 16 adds 0.08.
        strip.height += strip.speed * 0.0001f * static_cast<float>(dt);
        strip.speed = static_cast<float>(plat::rand()) / 32767.0f * 100.0f + 10.0f;
        // A strip stops at kHeight, and the wipe ends only once all kStrips strips are full.
        if (strip.height >= kHeight) {
            strip.height = kHeight;
            ++done;
        }
    }
    const PictureFrame frame = PictureFrame::Current();
    const float bottom = frame.height / 2 + kHeight / 2;
    zov::Vec2 front[kColourEmitters + 1];
    GetWipeFront(front);
    // Each spark sits where its column starts on the front, and goes out
    // once the front has reached the bottom there.
    for (int c = 0; c < kColourEmitters; ++c) {
        const boost::shared_ptr<Effect>& emitter = mColourEmitters[c];
        if (!emitter)
            continue;
        if (front[c].y >= bottom) {
            emitter->Stop();
            continue;
        }
        const zov::Vec2 at = frame.ToPixels(front[c] + zov::Vec2(0.0f, kRiseY));
        EffectParams params;
        params["emitter_position"] = zov::Vec3(at.x, at.y, 0.0f);
        emitter->SetParams(params);
    }
    // Finishing stops and drops every spark, including those already stopped above.
    if (done == kStrips) {
        mState = EAIS_FINISHED;
        StopColourEmitters();
    }
}

void AssembleImageGame::UpdateFinished(uint32_t dt)
{
    // The shown image ticks only after the zoom ends, which is when RenderFinished starts drawing
    // it.
    if (FinishedPhase(mStateTime) > 1.0f && mShowImage)
        mShowImage->Update(dt);
}

void AssembleImageGame::Render(const boost::shared_ptr<zov::Shader>& paper,
                               const boost::shared_ptr<zov::Shader>& colour)
{
    // The finished picture replaces the pieces entirely.
    if (mState == EAIS_FINISHED) {
        RenderFinished(colour);
        return;
    }
    // mOrder gives the drawing order, so later indices draw over earlier ones.
    for (int index : mOrder)
        mPieces[index].Render(paper);
    // The colour overlay draws on top of the paper pieces.
    if (mState == EAIS_WIPE)
        RenderWipe(colour);
}

void AssembleImageGame::RenderWipe(const boost::shared_ptr<zov::Shader>& colour)
{
    const PictureFrame frame = PictureFrame::Current();
    const float left = frame.width / 2 - kWidth / 2;
    const float top = frame.height / 2 - kHeight / 2;
    zov::Vec2 front[kColourEmitters + 1];
    GetWipeFront(front);
    zov::DrawTools::TriVertex v[kColourEmitters * 6];
    // Each vertex is lifted by kRiseY, like the risen pieces. u and v map the point into the
    // picture: x = left + kWidth/2 gives u = 0.5, so the colour texture lines up with the paper.
    const auto vertex = [&](float x, float y) {
        return zov::DrawTools::TriVertex{x, y + kRiseY, 0.0f, kWhite, (x - left) / kWidth, (y - top) / kHeight};
    };
    // Each column between front points c and c+1 becomes a quad from the picture's top down to the
    // front. Its two triangles share the edge from (b.x, top) to (a.x, a.y).
    for (int c = 0; c < kColourEmitters; ++c) {
        const zov::Vec2 a = front[c], b = front[c + 1];
        zov::DrawTools::TriVertex* q = &v[c * 6];
        q[0] = vertex(a.x, top);
        q[1] = vertex(b.x, top);
        q[2] = vertex(a.x, a.y);
        q[3] = q[2];
        q[4] = q[1];
        q[5] = vertex(b.x, b.y);
    }
    zov::Render::Instance()->GetDrawTools().PushDrawTris(kColourEmitters * 2, v, colour,
                                                         boost::shared_ptr<zov::ShaderConsts>());
}

void AssembleImageGame::RenderFinished(const boost::shared_ptr<zov::Shader>& colour)
{
    const PictureFrame frame = PictureFrame::Current();
    const float phase = FinishedPhase(mStateTime);
    // k stays 0 for the first fifth of the phase and then eases out to 1. At d = 0.6, rest = 0.5
    // and k = 0.75.
    const float d = std::min(phase, 1.0f);
    float k = 0.0f;
    if (d > 0.2f) {
        const float rest = 1.0f - (d - 0.2f) / 0.8f;
        k = 1.0f - rest * rest;
    }
    // Up to 640 x 480 at the screen's centre.
    const float scale = 1.0f + k * 280.0f / 360.0f;
    // As k goes to 1, the centre moves from the risen spot to the screen's middle while the scale
    // grows to 640/360.
    const zov::Vec2 centre = frame.ToPixels(zov::Vec2(frame.width / 2, frame.height / 2 + kRiseY * (1.0f - k)));
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(
        centre.x, centre.y, kWidth * scale * frame.kx, kHeight * scale * frame.ky, 0, zov::ARGB(kWhite), colour,
        boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    if (phase > 1.0f && mShowImage) {
        // Alpha rises over a third of a phase: at phase 1.2 it is 0.6 × 255 = 153, and it is full
        // from about 1.333 on. It goes in the top byte, over white.
        const int alpha = static_cast<int>(std::min((phase - 1.0f) * 3.0f, 1.0f) * 255.0f);
        mShowImage->Render(zov::ARGB((static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu), zov::Vec2(0.0f, 0.0f),
                           zov::Vec2(1.0f, 1.0f));
    }
}
