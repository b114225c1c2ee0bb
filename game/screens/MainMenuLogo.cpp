// The game's two-part logo over the intro and the sparkles that write it.
#include "game/screens/MainMenu.h"

#include "game/screens/MenuDrawing.h"
#include "game/screens/MenuSparkles.h"

#include "engine/core/Random.h"
#include "engine/media/ITexture.h"
#include "engine/media/Shader.h"

namespace {

using namespace menu_draw;

// Sparkles per texel of a logo, in each pass.
constexpr float kLogoSparkleDensity = 0.0025f;

const zov::ITexture* TextureOf(const boost::shared_ptr<zov::Shader>& picture)
{
    if (!picture)
        return nullptr;
    for (const zov::Shader::TextureEntry& entry : picture->GetEntries())
        if (entry.record.texture)
            return entry.record.texture.get();
    return nullptr;
}

struct LogoSizes {
    float w1, h1, w2, h2;
};

LogoSizes SizesOf(const zov::ITexture& first, const zov::ITexture& second)
{
    return LogoSizes{static_cast<float>(first.GetWidth()), static_cast<float>(first.GetHeight()),
                     static_cast<float>(second.GetWidth()), static_cast<float>(second.GetHeight())};
}

} // namespace

// A logo picture without its texture would draw as a blank box: neither is
// drawn then.
bool MainMenu::HasLogo() const
{
    const zov::ITexture* first = TextureOf(mLogoPicture);
    const zov::ITexture* second = TextureOf(mLogo2Picture);
    return first && second && first->GetWidth() > 0 && second->GetWidth() > 0 && second->GetHeight() > 0;
}

// The title stands on the horizontal centre line, three quarters of the
// screen wide; the second part hangs under it at the title's scale.
void MainMenu::DrawLogo(float alpha)
{
    if (!HasLogo())
        return;
    const LogoSizes s = SizesOf(*TextureOf(mLogoPicture), *TextureOf(mLogo2Picture));
    const float bw = BackBufferWidth(), bh = BackBufferHeight();
    const zov::ARGB color = WithAlpha(0xFFFFFFu, alpha);
    const float h1 = 0.75f * bh * s.h1 / s.w1;
    Sprite(bw * 0.5f, bh * 0.5f - h1 * 0.5f, 0.75f * bw, h1, 0, color, mLogoPicture);
    Sprite(bw * 0.5f, bh * 0.5f + 0.375f * bh * s.h2 / s.w2, 0.75f * bw * s.w2 / s.w1, 0.75f * bh * s.h2 / s.w1, 0,
           color, mLogo2Picture);
}

void MainMenu::StartLogoSparkles()
{
    if (!HasLogo())
        return;
    const LogoSizes s = SizesOf(*TextureOf(mLogoPicture), *TextureOf(mLogo2Picture));
    const float sx = PixelsX(), sy = PixelsY(), cx = CentreX(), cy = CentreY();
    const float h1 = 0.75f * BackBufferHeight() * s.h1 / s.w1;
    const int first = static_cast<int>(s.w1 * s.h1 * kLogoSparkleDensity);
    const int second = static_cast<int>(kLogoSparkleDensity * s.w2 * s.h2);
    for (const char* file : menu_sparkles::kPasses) {
        for (int i = 0; i < first; ++i) {
            const float x = (zov::RandomUnit() * 1.5f * cx + 0.25f * cx) * sx;
            const float y = (cy + (2.0f * zov::RandomUnit() - 1.0f) * 0.75f * cy * s.h1 / s.w1) * sy - h1 * 0.5f;
            menu_sparkles::Start(file, x, y);
        }
        for (int i = 0; i < second; ++i) {
            const float x = (cx + (2.0f * zov::RandomUnit() - 1.0f) * 0.75f * cx * s.w2 / s.w1) * sx;
            const float y = (cy + (2.0f * zov::RandomUnit() - 1.0f) * 0.75f * cy * s.h2 / s.w2) * sy +
                            0.75f * cy * sy * s.h2 / s.w1;
            menu_sparkles::Start(file, x, y);
        }
    }
}
