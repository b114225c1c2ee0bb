// What the menu draws over its controls: the high-score table, the
// background view, the cursor and the fades.
#include "game/screens/MainMenu.h"

#include "game/base/AppCalls.h"
#include "game/player/Highscores.h"
#include "game/screens/MenuDrawing.h"

#include "engine/media/Font.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace menu_draw;

const zov::ARGB kWhite(0xFFFFFFFFu);
const zov::Vec2 kNoOffset(0.0f, 0.0f);
const zov::Vec2 kUnitScale(1.0f, 1.0f);
const float kTableScale = 0.4f;
// The table's columns, in interface units from the left: the ranks end a
// little before the names, so that "10." stays clear of its name, and the
// scores end at the right.
const float kRankEnd = 188.0f;
const float kNameX = 194.0f;
const float kScoreEnd = 470.0f;
// A name keeps this much clear of its row's score.
const float kNameGap = 8.0f;

// Formats n with a printf format into a narrow buffer and widens it char by char, which holds for
// the digits and dot these formats give: ("%d.", 3) gives L"3.".
std::wstring Number(const char* format, int n)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, n);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

} // namespace

// Controls first, then over them the high-score table when panel 0 (the high-scores room's, as
// panels are indexed from kHighscoresRoom) is shown, the credits text when the credits panel is
// shown, and the background view while it opens or closes.
void MainMenu::RenderInterface()
{
    mInterface.Render(kNoOffset, kUnitScale);
    if (mPanels[0] && mPanels[0]->GetRender())
        RenderHighscores();
    if (mPanels[kCreditsRoom - kHighscoresRoom] && mPanels[kCreditsRoom - kHighscoresRoom]->GetRender())
        RenderCreditsText();
    if (mSubState == kViewOpen || mSubState == kViewClosing)
        RenderBackgroundView();
}

void MainMenu::RenderHighscores()
{
    // A table set on the menu wins over the application's; with neither, or without the table
    // font, nothing is drawn.
    boost::shared_ptr<Highscores> highscores = mHighscores;
    if (!highscores)
        highscores = app::GetHighscores();
    if (!highscores || !mTableFont)
        return;
    const zov::Font& font = *mTableFont;
    const float sx = PixelsX(), sy = PixelsY();
    const Highscores::Table& table = highscores->GetTable(mHighscoresMode);
    for (int i = 0; i < Highscores::kEntries; ++i) {
        // Rows are 24 interface units apart below 70: row 1 at 94, row 2 at 118.
        const float y = (70.0f + 24.0f * static_cast<float>(i + 1)) * sy;
        const std::wstring rank = Number("%d.", i + 1);
        const float rankWidth = TextSize(font, rank).x;
        // Ranks are right-aligned on kRankEnd: a rank 30 font units wide is 12 units at scale 0.4,
        // so it starts at 176.
        Text(font, (kRankEnd - kTableScale * rankWidth) * sx, y, kTableScale * sx, kTableScale * sy, rank, kWhite);
        const std::wstring score = Number("%d", table[i].score);
        const float scoreWidth = TextSize(font, score).x;
        // A long name is drawn smaller rather than into its score, on the
        // middle of its row.
        const float room = kScoreEnd - kTableScale * scoreWidth - kNameGap - kNameX;
        const float nameWidth = kTableScale * TextSize(font, table[i].player_name).x;
        // With a score 100 font units wide, room is 470 - 40 - 8 - 194 = 228; a name 280 units
        // wide gets scale 0.4 * 228 / 280 ≈ 0.326 and ends at the room's edge, while names that
        // fit keep 0.4.
        const float nameScale = nameWidth > room ? kTableScale * room / nameWidth : kTableScale;
        // The smaller name moves down by half the line height it lost, so it stays centred on the
        // row.
        const float nameY = y + (kTableScale - nameScale) * static_cast<float>(font.GetLineHeight()) * 0.5f * sy;
        Text(font, kNameX * sx, nameY, nameScale * sx, nameScale * sy, table[i].player_name, kWhite);
        Text(font, (kScoreEnd - kTableScale * scoreWidth) * sx, y, kTableScale * sx, kTableScale * sy, score,
             kWhite);
    }
}

void MainMenu::RenderBackgroundView()
{
    // Opens at 0.00003 per tick, full at about 33334 ticks; closing starts from 1.3 and counts
    // down, so the frame fades first and the picture shrinks once a drops below 1.
    float a = static_cast<float>(mTime) * 0.00003f;
    if (mSubState == kViewClosing)
        a = std::max(1.3f - a, 0.0f);
    // Ease-out, e = 1 - (1 - a)²: a = 0.5 gives e = 0.75 and j = 0.25.
    const float e = 1.0f - (1.0f - std::min(a, 1.0f)) * (1.0f - std::min(a, 1.0f));
    const float j = 1.0f - e;
    const boost::shared_ptr<zov::UISprite>& button = mBackgroundButtons[mSelectedBackground];
    if (!button)
        return;
    const float sx = PixelsX(), sy = PixelsY();
    const float bx = button->GetX(), by = button->GetY(), bw = button->GetWidth(), bh = button->GetHeight();
    // Blends from the button's place at twice its size (j = 1) to the full 640 x 480 picture on
    // the centre (e = 1).
    Sprite((CentreX() + j * bx) * sx, (CentreY() - j * by) * sy, (2.0f * bw * j + 640.0f * e) * sx,
           (2.0f * bh * j + 480.0f * e) * sy, 0, kWhite, mViewPicture);
    if (a > 1.0f && mBackgroundsFrame) {
        // The frame fades in over the next third of a unit: a = 1.15 gives alpha 0.45, full from
        // about a = 1.33.
        const float k = std::min((a - 1.0f) * 3.0f, 1.0f);
        mBackgroundsFrame->Render(WithAlpha(0xFFFFFFu, k), kNoOffset, kUnitScale);
    }
}

void MainMenu::RenderPost()
{
    if (mCursor)
        mCursor->Render(kWhite, kNoOffset, kUnitScale);
    // Relies on the sub-states from kLeavingForMap to kLeavingRoom being consecutive; drawn after
    // the cursor, so the fade covers it.
    if (mSubState >= kLeavingForMap && mSubState <= kLeavingRoom)
        DrawFade();
}

void MainMenu::DrawFade()
{
    // Reaches 1 at 20000 ticks: leaving for the map darkens to black and stays, returning runs the
    // same ramp backwards out of black.
    float a = static_cast<float>(mTime) * 0.00005f;
    if (mSubState == kReturning)
        a = 1.0f - a;
    else if ((mSubState == kEnteringRoom || mSubState == kLeavingRoom) && a > 1.0f)
        a = 2.0f - a;
    // Entering or leaving a room is black by 20000 and clear again by 40000 through 2 - a; the
    // clamp keeps every case in 0..1.
    a = std::min(std::max(a, 0.0f), 1.0f);
    const float w = BackBufferWidth(), h = BackBufferHeight();
    Sprite(w * 0.5f, h * 0.5f, w, h, 0, WithAlpha(0x000000u, a), mFadePicture);
}
