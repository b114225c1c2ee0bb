/*
 * Draws a progress bar as one sprite cut from its picture: the covered fraction of the box and the
 * same fraction of the texture, held against the left edge or, when vertical, the bottom edge. The
 * keys progress.shader, progress.value and progress.vertical set the shader, level and direction;
 * parsing then ends as for any control.
 */
#include "engine/ui/UIProgress.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/ui/UIPixels.h"

namespace zov {

UIProgress::UIProgress() : mProgressValue(1.0f), mVertical(false)
{
    RegisterKeyword("progress.shader",
                    [this](unsigned int& pos, const std::string& text) { return ReadShader(pos, text); });
    RegisterKeyword("progress.value",
                    [this](unsigned int& pos, const std::string& text) { return ReadValue(pos, text); });
    RegisterKeyword("progress.vertical",
                    [this](unsigned int& pos, const std::string& text) { return ReadVertical(pos, text); });
}

UIProgress::~UIProgress()
{
    mShaderConsts.reset();
    mShader.reset();
}

long UIProgress::ReadShader(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    mShader = g_shaderCache.Get(name);
    // The parse result for the name is dropped; the key fails only when the cache yields no shader
    // for it.
    return mShader ? ZOV_OK : ZOV_E_CANTLOAD;
}

long UIProgress::ReadValue(unsigned int& pos, const std::string& text)
{
    return StringToFloat(mProgressValue, pos, text);
}

long UIProgress::ReadVertical(unsigned int& pos, const std::string& text)
{
    int32_t value = 0;
    long r = StringToInt(value, pos, text);
    mVertical = value != 0;
    return r;
}

Result UIProgress::OnParseBegin()
{
    // A block without a level shows a half-full bar.
    mShader.reset();
    mProgressValue = 0.5f;
    return ZOV_OK;
}

Result UIProgress::OnParseEnd()
{
    return UIObject::OnParseEnd();
}

void UIProgress::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    const ARGB c = MultiplyARGB(color, mColor);
    // Nothing is drawn when the inherited colour times the control's colour is fully transparent.
    if (c.a == 0)
        return;
    const float v = mProgressValue;
    // The filled part keeps the left (or bottom) edge of the control.
    float xc = mX, yc = mY, w = mWidth, h = mHeight;
    float u0 = 0, v0 = 0;
    const float u1 = mVertical ? 1.0f : v, v1 = 1.0f;
    if (mVertical) {
        h = mHeight * v;
        yc = (mY - mHeight) + h;
        v0 = 1.0f - v; // the bottom part of the picture
    } else {
        // Example: mX 0, mWidth 100, level 0.25: w is 25 and xc is -100 + 25 = -75, so the fill
        // spans -100 to -50 and takes u from 0 to 0.25.
        w = mWidth * v;
        xc = (mX - mWidth) + w;
    }
    const UIPixels px = UIPixels::Current();
    // Sizes are doubled because w and h are half extents; positions go through UIPixels with the
    // passed scale and offset.
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(px.X(xc, scale.x, offset.x),
                                                             px.Y(yc, scale.y, offset.y), 2 * w * scale.x * px.kx,
                                                             2 * h * scale.y * px.ky, 0, c,
                                                             boost::const_pointer_cast<Shader>(mShader),
                                                             mShaderConsts, u0, v0, u1, v1, 0, 1, false);
}

} // namespace zov
