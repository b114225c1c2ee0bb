/*
 * Builds a sprite's frames from the "sprite.shader" and "sprite.roll" keywords of an interface
 * block and draws the current frame as one quad. OnParseBegin empties the list and resets the roll
 * and index before the keywords run, so each shader keyword appends a frame in file order. Render
 * looks the frame up by mCurrentShaderIndex and draws nothing while that index lies past the list.
 */
#include "engine/ui/UISprite.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/ui/UIPixels.h"

namespace zov {

UISprite::UISprite() : mRoll(0), mCurrentShaderIndex(0)
{
    RegisterKeyword("sprite.shader",
                    [this](unsigned int& pos, const std::string& text) { return ReadShader(pos, text); });
    RegisterKeyword("sprite.roll",
                    [this](unsigned int& pos, const std::string& text) { return ReadRoll(pos, text); });
}

UISprite::~UISprite()
{
    mShaderConsts.reset();
    mShaders.clear();
}

int16_t UISprite::DegreesToRoll(float degrees)
{
    // The float nearest 65536/360; 180 degrees lands exactly on 32768, which wraps to -32768.
    const float kUnitsPerDegree = 182.04445f;
    // Truncation goes toward zero: 90 degrees gives 16384.0005, so 16384, and -1 degree gives
    // -182.04, so -182.
    const int32_t units = static_cast<int32_t>(degrees * kUnitsPerDegree);
    // The mask keeps the low 16 bits of the two's-complement value, so a negative count like -182
    // comes back unchanged as an int16_t.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(units) & 0xFFFFu));
}

long UISprite::ReadShader(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    boost::shared_ptr<const Shader> shader = g_shaderCache.Get(name);
    // An unknown name fails the keyword and appends nothing, so every later frame takes an index
    // one lower.
    if (!shader)
        return ZOV_E_CANTLOAD;
    mShaders.push_back(shader);
    return ZOV_OK;
}

long UISprite::ReadRoll(unsigned int& pos, const std::string& text)
{
    float degrees = 0;
    (void)StringToFloat(degrees, pos, text);
    mRoll = DegreesToRoll(degrees);
    return ZOV_OK;
}

Result UISprite::OnParseBegin()
{
    // A block parsed again ends with exactly the frames it lists.
    mShaders.clear();
    mCurrentShaderIndex = 0;
    mRoll = 0;
    return ZOV_OK;
}

Result UISprite::OnParseEnd()
{
    return UIObject::OnParseEnd();
}

void UISprite::SetCurrentShader(unsigned index)
{
    if (index < mShaders.size())
        mCurrentShaderIndex = index;
}

void UISprite::SetShader(unsigned index, const boost::shared_ptr<const Shader>& shader)
{
    if (index < mShaders.size())
        mShaders[index] = shader;
}

void UISprite::Update(int64_t)
{
}

void UISprite::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    if (mCurrentShaderIndex >= mShaders.size())
        return;
    const ARGB c = MultiplyARGB(color, mColor);
    // The passed-in tint times the sprite's own colour; a fully transparent result skips the draw.
    if (c.a == 0)
        return;
    // mWidth and mHeight are half extents, hence the doubling before scaling and conversion to
    // pixels.
    const UIPixels px = UIPixels::Current();
    // An empty frame still queues its quad; a batch without a shader draws nothing.
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(
        px.X(mX, scale.x, offset.x), px.Y(mY, scale.y, offset.y), 2 * mWidth * scale.x * px.kx,
        2 * mHeight * scale.y * px.ky, mRoll, c, boost::const_pointer_cast<Shader>(mShaders[mCurrentShaderIndex]),
        mShaderConsts, 0, 0, 1, 1, 0, 1, false);
}

} // namespace zov
