/*
 * Draws the play field's layers and queues its assets for loading. RenderBackground lays the
 * location picture and a faint checkerboard. RenderCells draws the eggs in three passes, then link
 * effects and runes. RenderHint draws a pulsing arrow at the edge a hinted line is pushed from,
 * and RenderShuffle draws a sliding blur strip over each spinning row. Each method places quads
 * from GetScreenFrame and the viewport size and pushes them through PushQuad.
 */
#include "game/field/GameField.h"

#include "game/base/PrecacheTaskMakers.h"
#include "game/effects/EffectMath.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include <algorithm>
#include <cstdlib>

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);
// The checkerboard is only a breath of light over the background.
const zov::ARGB kChecker(0x06FFFFFFu);
// A hint shows this long after the play screen restarts its clock.
const float kHintLength = 30000.0f;
const float kHintArrowSize = 75.0f;
const float kHintGlowSize = 450.0f;
// The arrow stands this far inside the field's edge, and swings as far again.
const float kHintInset = 50.0f;
// Arrow angles: it points up at 0; a quarter turn is 16384.
const int32_t kPointRight = 16383;
const int32_t kPointLeft = -16384;
const int32_t kPointDown = 32767;
const int32_t kPointUp = 0;

zov::DrawTools& Tools()
{
    return zov::Render::Instance()->GetDrawTools();
}

// Every caller passes x and y as the sprite's centre, such as a cell's left edge plus half its
// width. Only u1 and u2 vary between calls; RenderShuffle moves both by the same amount to slide a
// strip's texture sideways.
void PushQuad(float x, float y, float width, float height, int32_t angle, const zov::ARGB& color,
              const boost::shared_ptr<zov::Shader>& shader, float u1 = 0.0f, float u2 = 1.0f)
{
    static const boost::shared_ptr<zov::ShaderConsts> noConstants;
    Tools().PushDraw2DSprite(x, y, width, height, angle, color, shader, noConstants, u1, 0.0f, u2, 1.0f, 0.0f, 1.0f,
                             false);
}

// Keeps the low 24 bits of rgb and puts alpha in the top byte: WithAlpha(0xFFFFFF, 63) gives
// 0x3FFFFFFF.
zov::ARGB WithAlpha(uint32_t rgb, uint32_t alpha)
{
    return zov::ARGB((alpha << 24) | (rgb & 0xFFFFFFu));
}

} // namespace

// mRect holds the field's edges as offsets from the screen centre, with mRect[1] the top edge
// above mRect[3]. The picture's centre is w/2 plus the mean of mRect[0] and mRect[2] across, and
// h/2 minus the mean of mRect[1] and mRect[3] down, all scaled by kx and ky.
void GameField::RenderBackground()
{
    const ScreenFrame f = GetScreenFrame();
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // Without its picture the location shows the scene behind: a white
    // sheet would hide it.
    if (mBackgroundShader)
        PushQuad((w + mRect[0] + mRect[2]) / 2 * f.kx, (h - mRect[1] - mRect[3]) / 2 * f.ky,
                 (mRect[2] - mRect[0]) * f.kx, (mRect[1] - mRect[3]) * f.ky, 0, kWhite, mBackgroundShader);
    // Each row starts one column later than the row above: row 0 lights columns 1, 3, 5 and row 1
    // lights columns 0, 2, 4, so only cells whose row plus column is odd get a square.
    for (int r = 0; r < mStageConfig.rows; ++r)
        for (int c = (r + 1) % 2; c < mStageConfig.columns; c += 2)
            PushQuad(f.left + f.cellWidth * (static_cast<float>(c) + 0.5f),
                     f.top + f.cellHeight * (static_cast<float>(r) + 0.5f), f.cellWidth, f.cellHeight, 0, kChecker,
                     mCheckerShader);
}

void GameField::RenderCells()
{
    // Bursts under every egg, eggs, then overlays over every egg.
    void (GameFieldCell::*const passes[3])() = {&GameFieldCell::RenderBoomEffect, &GameFieldCell::Render,
                                                &GameFieldCell::RenderOverlay};
    // Each pass covers every grid cell and then every wrap cell before the next pass begins, so no
    // burst lies over an egg and no egg over an overlay.
    for (auto pass : passes) {
        for (int r = 0; r < mStageConfig.rows; ++r)
            for (int c = 0; c < mStageConfig.columns; ++c)
                if (const CellPtr& cell = mCells[Slot(c, r)])
                    ((*cell).*pass)();
        for (const CellPtr& wrap : mWrapCells)
            if (wrap)
                ((*wrap).*pass)();
    }
    for (const CellLink& link : mLinks)
        if (link.effect)
            link.effect->Render();
    for (int r = 0; r < mStageConfig.rows; ++r)
        for (int c = 0; c < mStageConfig.columns; ++c)
            if (const CellPtr& cell = mCells[Slot(c, r)])
                cell->RenderRune();
}

// t runs from 0 to 1 as mHintTime nears kHintLength. The fade climbs over the first tenth, holds
// at 1, and falls over the last quarter: t = 0.05 gives 0.5 and t = 0.9 gives 0.4. The pulse's
// sine argument is zero at t = 0.1, where the fade-in ends.
void GameField::RenderHint()
{
    if (static_cast<float>(mHintTime) >= kHintLength || mHintAxis == EDA_NONE)
        return;
    const float t = static_cast<float>(mHintTime) / kHintLength;
    const float pulse = 0.75f + 0.25f * effect_math::Sin16((t - 0.1f) * 4.0f * 32767.0f);
    float fade = 1.0f;
    if (t < 0.1f)
        fade = 10.0f * t;
    else if (t > 0.75f)
        fade = 4.0f * (1.0f - t);
    const uint32_t alpha = static_cast<uint32_t>(fade * 255.0f);

    const ScreenFrame f = GetScreenFrame();
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // The arrow stands kHintInset times (1 + pulse) inside the edge, so a pulse of 0.5 puts it 75
    // in.
    const float swing = kHintInset + kHintInset * pulse;
    float x, y;
    int32_t angle;
    if (mHintAxis == EDA_ROW) {
        y = f.top + f.cellHeight * (static_cast<float>(mHintLine) + 0.5f);
        // The arrow stands at the edge the line is pushed from.
        x = (mHintOffset > 0 ? w / 2 + mRect[0] + swing : w / 2 + mRect[2] - swing) * f.kx;
        angle = mHintOffset > 0 ? kPointRight : kPointLeft;
    } else {
        x = f.left + f.cellWidth * (static_cast<float>(mHintLine) + 0.5f);
        // With a positive offset the arrow stands under the top edge mRect[1] and points down;
        // otherwise it stands above mRect[3] and points up.
        y = (mHintOffset > 0 ? h / 2 - mRect[1] + swing : h / 2 - mRect[3] - swing) * f.ky;
        angle = mHintOffset > 0 ? kPointDown : kPointUp;
    }
    // The glow is pushed at a quarter of the alpha, then a dark shadow at half, shifted 2 left and
    // 2 down, then the arrow at full alpha, queued last.
    PushQuad(x, y, kHintGlowSize * f.kx, kHintGlowSize * f.ky, angle, WithAlpha(0xFFFFFF, alpha >> 2),
             mHintGlowShader);
    PushQuad(x - 2.0f, y + 2.0f, kHintArrowSize * f.kx, kHintArrowSize * f.ky, angle, WithAlpha(0, alpha >> 1),
             mHintArrowShader);
    PushQuad(x, y, kHintArrowSize * f.kx, kHintArrowSize * f.ky, angle, WithAlpha(0xFFFFFF, alpha),
             mHintArrowShader);
}

// Each row spins for mShuffleRowTime, starting a tenth of that length later for each row it lies
// from mShuffleRow. With a length of 1000 and mShuffleRow 2, row 5 shows while mShuffleTime runs
// from 300 to 1300; rows outside their window draw nothing.
void GameField::RenderShuffle()
{
    if (mState != EFS_SHUFFLE)
        return;
    const ScreenFrame f = GetScreenFrame();
    const float w = static_cast<float>(zov::Viewport::Instance()->GetWidth());
    const int64_t length = mShuffleRowTime;
    for (int r = 0; r < mStageConfig.rows; ++r) {
        const int64_t elapsed = static_cast<int64_t>(mShuffleTime) - std::abs(r - mShuffleRow) * length / 10;
        if (elapsed < 0 || elapsed > length)
            continue;
        const float q = static_cast<float>(elapsed) / static_cast<float>(length);
        // Most opaque at the row's middle, when it spins fastest.
        const float edge = q > 0.5f ? 1.0f - q : q;
        // The alpha is 2.4 times the distance from q to the nearer end, capped at 1. For example,
        // q = 0.25 gives 0.6, which is alpha 153, and the strip is fully opaque for q between
        // about 0.42 and 0.58.
        const uint32_t alpha = static_cast<uint32_t>(std::min(2.0f * edge * 1.2f, 1.0f) * 255.0f);
        const float scroll = 5.0f - 5.0f * effect_math::Cos16(static_cast<float>(static_cast<int32_t>(q * 32767.0f)));
        // Adding the row to mShuffleSeed cycles through the three blur shaders, so neighbouring
        // rows use different ones.
        PushQuad((w + mRect[0] + mRect[2]) / 2 * f.kx, f.top + f.cellHeight * (static_cast<float>(r) + 0.5f),
                 (mRect[2] - mRect[0]) * f.kx, f.cellHeight, 0, WithAlpha(0xFFFFFF, alpha),
                 mShuffleBlurShaders[(mShuffleSeed + r) % 3], -scroll, 1.0f - scroll);
    }
}

void GameField::Preload(PrecacheTaskList& tasks)
{
    for (const char* shader :
         {"textures\\system\\white_alpha.shader", "textures\\interface\\hint_arrow.shader",
          "textures\\sfx\\basic_blur_add.shader", "textures\\sfx\\row_motion_blur_alpha.shader",
          "textures\\sfx\\row_motion_blur2_alpha.shader", "textures\\sfx\\row_motion_blur3_alpha.shader"})
        tasks.push_back(MakeShaderPrecacheTask(shader));
    // The stone's own burst loads on first use.
    for (const char* particles :
         {"resources\\effects\\fx_recolor_egg.ps", "resources\\effects\\fx_recolor_trail.ps",
          "resources\\effects\\fx_power_egg.ps", "resources\\effects\\fx_stone_destroy.ps",
          "resources\\effects\\fx_stone_cell_destroy.ps", "resources\\effects\\fx_glorus_power_destroy.ps",
          "resources\\effects\\fx_glorus_cell_destroy.ps", "resources\\effects\\fx_erase_color.ps",
          "resources\\effects\\fx_bad_bonus_trail_boom.ps", "resources\\effects\\fx_good_bonus_trail_boom.ps",
          "resources\\effects\\fx_power_bonus_trail_boom.ps"})
        tasks.push_back(MakeParticlePrecacheTask(particles));
    for (const char* sample :
         {"sounds\\egg_pop3.sample", "sounds\\egg_pop6.sample", "sounds\\egg_popN.sample",
          "sounds\\egg_block_lock_start.sample", "sounds\\egg_block_lock_loop.sample",
          "sounds\\egg_block_lock_end.sample", "sounds\\egg_block_link_start.sample",
          "sounds\\egg_block_link_loop.sample", "sounds\\egg_block_link_end.sample", "sounds\\egg_power.sample",
          "sounds\\egg_recolor.sample", "sounds\\hint_show.sample"})
        tasks.push_back(MakeSamplePrecacheTask(sample));
    GameFieldCell::Preload(tasks);
}
