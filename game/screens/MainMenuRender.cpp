// What the menu draws besides its controls: the land under the menu, the
// high-score table, the background view, the cursor and the fades.
#include "game/screens/MainMenu.h"

#include "game/app/Application.h"
#include "game/app/Highscores.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);
const zov::Vec2 kNoOffset(0.0f, 0.0f);
const zov::Vec2 kUnitScale(1.0f, 1.0f);
const float kTableScale = 0.4f;

// Back-buffer pixels per interface unit.
float PixelsX()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth) /
           static_cast<float>(zov::Viewport::Instance()->GetWidth());
}

float PixelsY()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight) /
           static_cast<float>(zov::Viewport::Instance()->GetHeight());
}

float CentreX()
{
    return static_cast<float>(zov::Viewport::Instance()->GetWidth()) * 0.5f;
}

float CentreY()
{
    return static_cast<float>(zov::Viewport::Instance()->GetHeight()) * 0.5f;
}

void PushSprite(float x, float y, float width, float height, zov::ARGB color,
                const boost::shared_ptr<zov::Shader>& shader)
{
    static const boost::shared_ptr<zov::ShaderConsts> none;
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, 0, color, shader, none, 0.0f,
                                                             0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}

void PushText(const zov::Font& font, float x, float y, float scaleX, float scaleY, const std::wstring& text)
{
    static const boost::shared_ptr<zov::ShaderConsts> none;
    zov::Render::Instance()->GetDrawTools().PushDraw2DText(font, x, y, scaleX, scaleY, text, kWhite, none, 0.0f,
                                                           1.0f);
}

float TextWidth(const zov::Font& font, const std::wstring& text)
{
    float width = 0.0f, height = 0.0f;
    (void)font.FormatString(text, text.size(), zov::Font::ExtentSink(width, height), -1.0f);
    return width;
}

std::wstring Number(const char* format, int n)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, n);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

zov::ARGB BlackAlpha(float fraction)
{
    const uint32_t alpha = static_cast<uint32_t>(fraction * 255.0f) & 0xFFu;
    return zov::ARGB(alpha << 24);
}

} // namespace

bool MainMenu::DrawsScene() const
{
    switch (mSubState) {
    case kHighscoresRoom:
    case kBackgroundsRoom:
    case kTrophiesRoom:
    case kCreditsRoom: return false;
    case kEnteringRoom: return mTime < 20000;
    case kLeavingRoom: return mTime > 20000;
    default: return true;
    }
}

void MainMenu::Render()
{
    if (DrawsScene())
        DrawLand();
}

// The scene's painting, stretched over the menu's 640 x 480 units.
void MainMenu::DrawLand()
{
    const float sx = PixelsX(), sy = PixelsY();
    PushSprite(CentreX() * sx, CentreY() * sy, 640.0f * sx, 480.0f * sy, kWhite, mLandPicture);
}

void MainMenu::RenderInterface()
{
    mInterface.Render(kNoOffset, kUnitScale);
    if (mPanels[0] && mPanels[0]->GetRender())
        RenderHighscores();
    if (mSubState == kViewOpen || mSubState == kViewClosing)
        RenderBackgroundView();
}

void MainMenu::RenderHighscores()
{
    boost::shared_ptr<Highscores> highscores = mHighscores;
    if (!highscores && Application::Instance())
        highscores = Application::Instance()->GetHighscores();
    if (!highscores || !mTableFont)
        return;
    const zov::Font& font = *mTableFont;
    const float sx = PixelsX(), sy = PixelsY();
    const Highscores::Table& table = highscores->GetTable(mHighscoresMode);
    for (int i = 0; i < Highscores::kEntries; ++i) {
        const float y = (70.0f + 24.0f * static_cast<float>(i + 1)) * sy;
        PushText(font, 170.0f * sx, y, kTableScale * sx, kTableScale * sy, Number("%d.", i + 1));
        PushText(font, 194.0f * sx, y, kTableScale * sx, kTableScale * sy, table[i].player_name);
        const std::wstring score = Number("%d", table[i].score);
        const float w = TextWidth(font, score);
        PushText(font, (470.0f - kTableScale * w) * sx, y, kTableScale * sx, kTableScale * sy, score);
    }
}

void MainMenu::RenderBackgroundView()
{
    float a = static_cast<float>(mTime) * 0.00003f;
    if (mSubState == kViewClosing)
        a = std::max(1.3f - a, 0.0f);
    const float e = 1.0f - (1.0f - std::min(a, 1.0f)) * (1.0f - std::min(a, 1.0f));
    const float j = 1.0f - e;
    const boost::shared_ptr<zov::UISprite>& button = mBackgroundButtons[mSelectedBackground];
    if (!button)
        return;
    const float sx = PixelsX(), sy = PixelsY();
    const float bx = button->GetX(), by = button->GetY(), bw = button->GetWidth(), bh = button->GetHeight();
    PushSprite((CentreX() + j * bx) * sx, (CentreY() - j * by) * sy, (2.0f * bw * j + 640.0f * e) * sx,
               (2.0f * bh * j + 480.0f * e) * sy, kWhite, mViewPicture);
    if (a > 1.0f && mBackgroundsFrame) {
        const float k = std::min((a - 1.0f) * 3.0f, 1.0f);
        const uint32_t alpha = static_cast<uint32_t>(k * 255.0f) & 0xFFu;
        mBackgroundsFrame->Render(zov::ARGB((alpha << 24) | 0x00FFFFFFu), kNoOffset, kUnitScale);
    }
}

void MainMenu::RenderPost()
{
    if (mCursor)
        mCursor->Render(kWhite, kNoOffset, kUnitScale);
    if (mSubState >= kLeavingForMap && mSubState <= kLeavingRoom)
        DrawFade();
}

void MainMenu::DrawFade()
{
    float a = static_cast<float>(mTime) * 0.00005f;
    if (mSubState == kReturning)
        a = 1.0f - a;
    else if ((mSubState == kEnteringRoom || mSubState == kLeavingRoom) && a > 1.0f)
        a = 2.0f - a;
    a = std::min(std::max(a, 0.0f), 1.0f);
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    const float w = static_cast<float>(pp.BackBufferWidth), h = static_cast<float>(pp.BackBufferHeight);
    PushSprite(w * 0.5f, h * 0.5f, w, h, BlackAlpha(a), mFadePicture);
}
