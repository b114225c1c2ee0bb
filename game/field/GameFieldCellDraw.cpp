// Where a cell is on the screen and how its passes draw it.
#include "game/field/GameFieldCell.h"

#include "game/effects/EffectMath.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Viewport.h"

namespace {

const zov::ARGB kWhite(0xFFFFFFFF);

// The render target's size in pixels.
void TargetSize(float& width, float& height)
{
    // Read from the device's present parameters on every call, so positions follow the back
    // buffer's current size.
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    width = static_cast<float>(pp.BackBufferWidth);
    height = static_cast<float>(pp.BackBufferHeight);
}

zov::DrawTools& Tools()
{
    return zov::Render::Instance()->GetDrawTools();
}

// The highlight's breathing: 0.75 + 0.25 sin(a) at a 16-bit angle that
// turns about once every two seconds.
float Pulse(uint32_t highlightTime)
{
    // The angle is highlightTime times 3.2767, and the result stays between 0.5 and 1.0; at
    // highlightTime 0 it is 0.75.
    return 0.75f + 0.25f * effect_math::Sin16(static_cast<float>(highlightTime) * 0.0001f * 32767.0f);
}

} // namespace

float GameFieldCell::GetScreenX() const
{
    float w, h;
    TargetSize(w, h);
    // The cell's position is scaled about the target's centre, then moved by the offset: with a
    // 1024-pixel target, mX 612 and scale 0.5 this gives 512 + 0.5 × 100 = 562, plus
    // mPositionOffset.x.
    return mPositionOffset.x + w * 0.5f + mScale.x * (mX - w * 0.5f);
}

float GameFieldCell::GetScreenY() const
{
    float w, h;
    TargetSize(w, h);
    return mPositionOffset.y + h * 0.5f + mScale.y * (mY - h * 0.5f);
}

float GameFieldCell::GetScreenCenterX() const
{
    float w, h, cx, cy;
    TargetSize(w, h);
    // The same mapping as GetScreenX, applied to the whole egg's centre, so a cut wrap copy or
    // edge cell reports where its full egg would be.
    GetWholeEggCenter(cx, cy);
    return mPositionOffset.x + w * 0.5f + mScale.x * (cx - w * 0.5f);
}

float GameFieldCell::GetScreenCenterY() const
{
    float w, h, cx, cy;
    TargetSize(w, h);
    GetWholeEggCenter(cx, cy);
    return mPositionOffset.y + h * 0.5f + mScale.y * (cy - h * 0.5f);
}

void GameFieldCell::GetFullSize(float& fw, float& fh, float& sx, float& sy) const
{
    // A window of no width or height (a wrap copy at drag offset 0) shows
    // nothing of the egg: its own quad is the best guess of the whole.
    const float du = mU2 - mU1;
    const float dv = mV2 - mV1;
    // The full size is the visible size over the visible share of the picture: width 20 with u
    // from 0.75 to 1 gives 80. A window ending at 1 shows the egg's far part, so the cut lies on
    // the near side.
    fw = du != 0.0f ? mWidth / du : mWidth;
    fh = dv != 0.0f ? mHeight / dv : mHeight;
    sx = mU2 >= 1.0f ? 1.0f : -1.0f;
    sy = mV2 >= 1.0f ? 1.0f : -1.0f;
}

void GameFieldCell::GetWholeEggCenter(float& cx, float& cy) const
{
    float fw, fh, sx, sy;
    GetFullSize(fw, fh, sx, sy);
    // The centre sits half the hidden size away from the visible quad, toward the cut: mX 100,
    // width 20, full width 80 and sx +1 give 100 − 30 = 70.
    cx = mX - (fw - mWidth) * sx * 0.5f;
    cy = mY - (fh - mHeight) * sy * 0.5f;
}

void GameFieldCell::GetGlowCenter(float& gx, float& gy) const
{
    // The glow is cut with the egg's window, so its centre moves by the
    // whole hidden width for the visible parts to line up.
    float fw, fh, sx, sy;
    GetFullSize(fw, fh, sx, sy);
    gx = mX + (fw - mWidth) * sx;
    gy = mY + 0.5f * (fh - mHeight) * sy;
}

void GameFieldCell::PushScreenQuad(const boost::shared_ptr<zov::Shader>& picture,
                                   const boost::shared_ptr<zov::ShaderConsts>& consts, float width,
                                   const zov::ARGB& color) const
{
    // Height is always mHeight; only the width is chosen by the caller. The uv window is passed
    // on, so a cut cell shows the matching part of its picture.
    Tools().PushDraw2DSprite(GetScreenX(), GetScreenY(), mScale.x * width, mScale.y * mHeight, 0, color, picture,
                             consts, mU1, mV1, mU2, mV2, 0.0f, 1.0f, false);
}

void GameFieldCell::RenderBonusQuad(const boost::shared_ptr<zov::Shader>& picture) const
{
    RenderBonusQuad(picture, mColorModulator);
}

void GameFieldCell::RenderBonusQuad(const boost::shared_ptr<zov::Shader>& picture, const zov::ARGB& color) const
{
    PushScreenQuad(picture, mConstants, mWidth, color);
}

void GameFieldCell::RenderBonusEffect()
{
    if (mBonusEffect)
        mBonusEffect->Render();
}

void GameFieldCell::RenderBonusQuadOrEgg(const boost::shared_ptr<zov::Shader>& picture)
{
    // The qualified call is not virtual, so a kind that overrides Render and calls this draws the
    // base egg instead of recursing into itself.
    if (mState == ECS_BONUS)
        RenderBonusQuad(picture);
    else
        GameFieldCell::Render();
}

void GameFieldCell::RenderEggUnlessBonus()
{
    if (mState != ECS_BONUS)
        GameFieldCell::Render();
}

void GameFieldCell::RenderGlowOverlay()
{
    // The base overlay is also called by its qualified name, so the highlight glow is pushed
    // before the bonus glow.
    GameFieldCell::RenderOverlay();
    if (mState == ECS_BONUS)
        RenderBonusEffect();
}

void GameFieldCell::RenderOverlayQuad(const boost::shared_ptr<zov::Shader>& picture)
{
    GameFieldCell::RenderOverlay();
    if (mState == ECS_BONUS) {
        // The glow effect is pushed before the quad, so the bonus picture lies on top of its glow.
        RenderBonusEffect();
        RenderBonusQuad(picture);
    }
}

void GameFieldCell::RenderBoomEffect()
{
    if (mBoomEffect)
        mBoomEffect->Render();
}

void GameFieldCell::Render()
{
    // Idle and highlight states draw with mStillConstants, the others with mConstants; ECS_BONUS
    // falls to the default case here.
    switch (mState) {
    case ECS_DEAD:
        return;
    case ECS_HIGHLIGHT_ON:
    case ECS_HIGHLIGHTED:
    case ECS_HIGHLIGHT_OFF:
        // Under its glow the egg stands still, unmoved and untinted.
        Tools().PushDraw2DSprite(mX, mY, mWidth, mHeight, 0, kWhite, mPictures[EP_DEFAULT], mStillConstants, mU1,
                                 mV1, mU2, mV2, 0.0f, 1.0f, false);
        return;
    case ECS_IDLE:
        PushScreenQuad(mPictures[EP_DEFAULT], mStillConstants, mWidth, zov::MultiplyARGB(kWhite, mColorModulator));
        return;
    case ECS_BLINK:
        PushScreenQuad(mPictures[EP_BLINK], mConstants, mWidth, zov::MultiplyARGB(kWhite, mColorModulator));
        return;
    case ECS_DESTROY: {
        // Opaque for the first half of the animation, fading in the second.
        // A picture without animation has no length: it is over at once.
        const float p =
            mStateEndTime > 0 ? static_cast<float>(mStateTime) / static_cast<float>(mStateEndTime) : 1.0f;
        // For example, mStateTime 750 of 1000 gives p 0.75, f 0.5 and alpha 255 − 127 = 128.
        const float f = p < 0.5f ? 0.0f : (p - 0.5f) * 2.0f;
        const zov::ARGB color(static_cast<uint8_t>(255 - static_cast<int>(255.0f * f)), 255, 255, 255);
        // Only the width grows, by kDestroyWidthScale; the height stays the cell's.
        PushScreenQuad(mPictures[EP_DESTROY], mConstants, mWidth * kDestroyWidthScale,
                       zov::MultiplyARGB(color, mColorModulator));
        return;
    }
    default:
        PushScreenQuad(mPictures[EP_DEFAULT], mConstants, mWidth, zov::MultiplyARGB(kWhite, mColorModulator));
        return;
    }
}

void GameFieldCell::RenderOverlay()
{
    uint32_t base;
    // The fade takes the state's clock as a share of its length; the 64-bit product keeps
    // mStateTime × 255 from overflowing 32 bits. Any other state draws no glow.
    if (mState == ECS_HIGHLIGHT_ON)
        base = static_cast<uint32_t>(static_cast<uint64_t>(mStateTime) * 255 / mStateEndTime);
    else if (mState == ECS_HIGHLIGHTED)
        base = 255;
    else if (mState == ECS_HIGHLIGHT_OFF)
        base = 255 - static_cast<uint32_t>(static_cast<uint64_t>(mStateTime) * 255 / mStateEndTime);
    else
        return;
    const float f = Pulse(mHighlightTime);
    // The pulse is squared, so at full highlight alpha swings between 63 and 255; base 255 with
    // pulse 0.75 gives 143.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(base) * f * f);
    float gx, gy;
    GetGlowCenter(gx, gy);
    // The glow is drawn at its own centre in unscaled cell coordinates, without the position
    // offset or scale, and is cut by the egg's uv window.
    Tools().PushDraw2DSprite(gx, gy, kGlowWidthScale * mWidth, kGlowHeightScale * mHeight, 0,
                             zov::ARGB(static_cast<uint8_t>(alpha), 255, 255, 255), mPictures[EP_HIGHLIGHT],
                             mStillConstants, mU1, mV1, mU2, mV2, 0.0f, 1.0f, false);
}

void GameFieldCell::RenderRune()
{
    // Without a rune effect, the paper is not drawn either.
    if (!mRuneEffect)
        return;
    float w, h;
    TargetSize(w, h);
    const zov::Viewport* viewport = zov::Viewport::Instance();
    // The paper's interface size is turned into pixels by the ratio of target to viewport: a
    // 1600-pixel target over an 800-unit viewport makes it 71.5 pixels wide.
    const float width = kRunePaperWidth * w / static_cast<float>(viewport->GetWidth());
    const float height = kRunePaperHeight * h / static_cast<float>(viewport->GetHeight());
    // The paper is drawn whole (uv 0 to 1) at the whole egg's screen centre, beneath the rune
    // effect rendered next.
    Tools().PushDraw2DSprite(GetScreenCenterX(), GetScreenCenterY(), width, height, 0, kWhite, mRunePaper,
                             boost::shared_ptr<zov::ShaderConsts>(), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    mRuneEffect->Render();
}
