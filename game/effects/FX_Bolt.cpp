/*
 * Draws a bolt made of three jittering strands that follow a curved path. Init lays the kPoints
 * curve points along a Hermite curve from start to end, bent toward a control point off the
 * midpoint in a random direction. Update rebuilds the strands from the curve at most every
 * kRebuildPeriod ticks, calls the callback once after a quarter of mTotalTime, and reports
 * finished after mTotalTime. Render shows a growing prefix of the points in the first quarter, the
 * whole bolt until three quarters, then fades it, each strand drawn as two-triangle quads.
 */
#include "game/effects/FX_Bolt.h"

#include "game/effects/EffectMath.h"

#include "engine/core/FastSqrt.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/ShaderConsts.h"

#include "platform/d3d8/D3DX8.h"

#include <algorithm>
#include <cmath>
#include "platform/host/Platform.h"

namespace {

// The three strands jitter at their own speeds.
const float kPhaseSpeeds[3] = {0.0001f, 0.001f, 0.002f};
// The erase-colour bolt's segments widen to this half-width at its end.
const float kWideningHalfWidth = 15.0f;
const float kGlowSize = 50.0f;
const float kTipSize = 25.0f;

// The left-hand perpendicular of the segment, scaled to halfWidth, giving the offset for both
// edges of a strip.
zov::Vec2 Normal(const zov::Vec2& from, const zov::Vec2& to, float halfWidth)
{
    const zov::Vec2 d = (to - from).GetNormalized();
    return zov::Vec2(-d.y, d.x) * halfWidth;
}

} // namespace

// mUpdateTime starts above kRebuildPeriod, so the first Update builds the strands at once.
FX_Bolt::FX_Bolt(const Style& style)
    : mStyle(style), mLocalTime(0), mUpdateTime(10000), mNumPoints(kPoints), mTotalTime(style.totalTime)
{
    mCurve.resize(mNumPoints);
    for (std::vector<zov::Vec2>& strand : mStrands)
        strand.resize(mNumPoints);
}

void FX_Bolt::Init(const EffectParams& params)
{
    zov::Vec2 start, end;
    (void)ReadEffectParam(params, "start_point", start);
    (void)ReadEffectParam(params, "end_point", end);
    (void)ReadEffectParam(params, "callback", mCallback);
    const float length = (end - start).Length();
    // x is drawn first.
    const float rx = static_cast<float>(plat::rand()) - 16383.5f;
    const float ry = static_cast<float>(plat::rand()) - 16383.5f;
    const zov::Vec2 r = zov::Vec2(rx, ry).GetNormalized();
    const zov::Vec2 control = (start + end) * 0.5f + r * (length * mStyle.bend);
    const D3DXVECTOR2 p1 = {start.x, start.y};
    // The start tangent points at the control point and the end tangent is zero, so the curve
    // leaves start heading toward the control point and arrives at end with no tangent pull.
    const D3DXVECTOR2 t1 = {control.x - start.x, control.y - start.y};
    const D3DXVECTOR2 p2 = {end.x, end.y};
    const D3DXVECTOR2 t2 = {0.0f, 0.0f};
    for (int32_t i = 0; i < mNumPoints; ++i) {
        D3DXVECTOR2 point;
        // The parameter runs from 0 to 1 over the points, so the first point is exactly start and
        // the last exactly end.
        D3DXVec2Hermite(&point, &p1, &t1, &p2, &t2, static_cast<float>(i) / static_cast<float>(mNumPoints - 1));
        mCurve[i] = zov::Vec2(point.x, point.y);
    }
    // Until the first update builds them, the strands lie on the curve.
    for (std::vector<zov::Vec2>& strand : mStrands)
        strand = mCurve;
}

void FX_Bolt::BuildStrands()
{
    using effect_math::Sin16;
    const float n1 = static_cast<float>(mNumPoints - 1);
    for (int j = 0; j < 3; ++j) {
        // Each strand gets its own phase from kPhaseSpeeds, so the three move apart over time.
        const float s = Sin16(kPhaseSpeeds[j] * static_cast<float>(mLocalTime) * 32767.0f);
        const float px = s * 32767.0f * 1.3f;
        const float py = s * 32767.0f * 2.7f;
        for (int32_t i = 0; i < mNumPoints; ++i) {
            const zov::Vec2& b = mCurve[i];
            // A loaded bolt may hold a single point.
            const float u = n1 > 0.0f ? static_cast<float>(i) / n1 : 0.0f;
            // 0 at both ends, so the strands meet the curve there.
            const float w = zov::FastSqrt(2.0f * (0.5f - std::fabs(u - 0.5f)));
            const float a = Sin16((b.y * 2.2f + b.x) * mStyle.frequencies[j][0] + px);
            const float c = Sin16((b.y + b.x * 1.3f) * mStyle.frequencies[j][1] + py);
            mStrands[j][i] = b + zov::Vec2(Sin16(16383.5f * a * w), Sin16(16383.5f * c * w)) * mStyle.amplitudes[j];
        }
    }
}

bool FX_Bolt::Update(uint32_t dt)
{
    mLocalTime += dt;
    mUpdateTime += dt;
    // The timer is reset to 0, not reduced by the period, so the remainder past 250 is dropped.
    if (mUpdateTime > kRebuildPeriod) {
        mUpdateTime = 0;
        BuildStrands();
    }
    // In 64 bits, 4·local > total means past a quarter of the time with no division and no 32-bit
    // overflow; e.g. total 10000 fires once local exceeds 2500.
    if (4ull * mLocalTime > mTotalTime && mCallback) {
        // Emptied before the call: the callback may run only once.
        boost::function0<void> callback;
        callback.swap(mCallback);
        callback();
    }
    return mLocalTime > mTotalTime;
}

void FX_Bolt::DrawStrand(int j, int m, float frac, uint8_t alpha) const
{
    const std::vector<zov::Vec2>& p = mStrands[j];
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const zov::ARGB color((mStyle.colors[j] & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24));
    zov::ARGB farColor = color;
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    // Called only inside the segment loop, which needs m ≥ 2, so m − 1 is never 0; e.g. with m 20
    // the half-width grows from 0 at point 0 to 15 at point 19.
    auto halfWidth = [this, m](int i) {
        return mStyle.halfWidth > 0.0f ? mStyle.halfWidth
                                       : kWideningHalfWidth * static_cast<float>(i) / static_cast<float>(m - 1);
    };
    for (int i = 0; i + 1 < m; ++i) {
        const bool last = i == m - 2;
        const zov::Vec2 n = Normal(p[i], p[i + 1], halfWidth(i));
        // The far edge uses the next segment's normal so that adjoining quads share an edge; the
        // last segment has no next and reuses its own.
        const zov::Vec2 next = last ? n : Normal(p[i + 1], p[i + 2], halfWidth(i + 1));
        // The last segment's far end takes frac of the alpha; a bolt at full length has frac 0, so
        // that end fades to clear.
        if (last)
            farColor.a = static_cast<uint8_t>(static_cast<float>(alpha) * frac);
        const zov::Vec2 a = p[i] + n, b = p[i] - n, c = p[i + 1] + next, d = p[i + 1] - next;
        // Two triangles, (a, b, c) and (c, b, d), with texture v 0 along the plus side and 1 along
        // the minus side.
        const zov::DrawTools::TriVertex v[6] = {
            {a.x, a.y, 0.0f, color.value, 0.0f, 0.0f},    {b.x, b.y, 0.0f, color.value, 0.0f, 1.0f},
            {c.x, c.y, 0.0f, farColor.value, 0.0f, 0.0f}, {c.x, c.y, 0.0f, farColor.value, 0.0f, 0.0f},
            {b.x, b.y, 0.0f, color.value, 0.0f, 1.0f},    {d.x, d.y, 0.0f, farColor.value, 0.0f, 1.0f}};
        tools.PushDrawTris(2, v, mStrandShader, noConsts);
    }
}

void FX_Bolt::DrawGlows(int m, float frac, const zov::ARGB& color) const
{
    const float sx = effect_math::ScaleX(), sy = effect_math::ScaleY();
    zov::DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<zov::ShaderConsts> noConsts;
    zov::ARGB glow = color;
    glow.a = static_cast<uint8_t>(color.a >> 1);
    // Glows sit on the visible curve points from the fourth on, at half the strand's alpha.
    for (int i = 3; i < m; ++i)
        tools.PushDraw2DSprite(mCurve[i].x * sx, mCurve[i].y * sy, kGlowSize * sx, kGlowSize * sy, 0, glow,
                               mGlowShader, noConsts, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    // The tip shows only while growing, placed frac of the way from the second-last visible point
    // to the last.
    if (4ull * mLocalTime < mTotalTime && m > 1) {
        const zov::Vec2 tip = mCurve[m - 2] * (1.0f - frac) + mCurve[m - 1] * frac;
        tools.PushDraw2DSprite(tip.x * sx, tip.y * sy, kTipSize * sx, kTipSize * sy, 0, color, mTipShader,
                               noConsts, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
    }
}

void FX_Bolt::Render()
{
    // In double: a bolt at 1300 of 10000 shows 10.4 points, not 10.3999996.
    const double t = static_cast<double>(mLocalTime) / static_cast<double>(mTotalTime);
    double f = 1.0;
    float q = 1.0f;
    // Example with total 10000: at 1300, f is 0.52, nf 10.4, m 10, frac 0.4; at 8500, q = 1 −
    // (0.85 − 0.75) × 4 = 0.6; in between, f and q stay 1, so m equals mNumPoints.
    if (4ull * mLocalTime > 3ull * mTotalTime)
        q = std::max(0.0f, 1.0f - (static_cast<float>(t) - 0.75f) * 4.0f);
    else if (4ull * mLocalTime < mTotalTime)
        f = 4.0 * t;
    const double nf = static_cast<double>(mNumPoints) * f;
    const int m = static_cast<int>(nf);
    const float frac = static_cast<float>(nf - static_cast<double>(m));
    uint8_t alphas[3];
    for (int j = 0; j < 3; ++j) {
        // Each strand's alpha is its style colour's top byte scaled by the fade q.
        alphas[j] = static_cast<uint8_t>(static_cast<float>(mStyle.colors[j] >> 24) * q);
        DrawStrand(j, m, frac, alphas[j]);
    }
    if (mStyle.glows)
        DrawGlows(m, frac, zov::ARGB((mStyle.colors[0] & 0x00FFFFFFu) | (static_cast<uint32_t>(alphas[0]) << 24)));
}
