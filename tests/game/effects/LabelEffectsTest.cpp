// The labels, the arcade bar's warning and the delayed job: sizes, fades
// and times as they show in what the effects queue.
#include "game/effects/EffectTestSupport.h"

#include "game/effects/EffectParticles.h"

#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_DelayedJob.h"
#include "game/effects/FX_ScoreLabel.h"
#include "game/effects/LabelText.h"

#include "support/HandFont.h"

#include "engine/ui/UIProgress.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::QueuedSprite;

class LabelEffectsTest : public test::EffectScreenTest {
protected:
    void SetUp() override
    {
        EffectScreenTest::SetUp();
        // Wide pixels, so sizes read back to a fraction of a percent.
        UseScreen(2048, 1536, 800, 600);
        font = test::HandFont();
        label_text::Measure(*font, kText, textWidth, textHeight);
        // The bonus label loads its trail from this fixed name, so the file is written before any
        // label is made.
        WriteResource("resources/effects/fx_bonus_text_trail.ps", test::SteadyParticles(20, 2000));
    }

    // The sprites of the last pass of glyphs of a label (white ones).
    std::vector<QueuedSprite> WhiteSprites() const
    {
        std::vector<QueuedSprite> out;
        // Keeps each sprite whose low 24 colour bits are all set, whatever its alpha, so the black
        // shadow pass (0xFF000000) is left out.
        for (const QueuedSprite& s : Sprites())
            if ((s.color & 0xFFFFFFu) == 0xFFFFFFu)
                out.push_back(s);
        return out;
    }

    const std::wstring kText = L"xxxxxxxxxx";
    boost::shared_ptr<zov::Font> font;
    // textWidth and textHeight are in layout units; sizes read from sprites are in pixels, so the
    // two are compared after multiplying by kSx.
    float textWidth = 0, textHeight = 0;
};

// Pixels per layout unit: 2048 / 800 = 2.56 across and 1536 / 600 = 2.56 down.
const float kSx = 2048.0f / 800.0f;
const float kSy = 1536.0f / 600.0f;

// Sets up a ten-glyph label of size 0.7 at (400, 300) in layout units that lives the given ticks,
// and returns the same label it was given.
FX_ScoreLabel* MakeScore(FX_ScoreLabel& label, const boost::shared_ptr<zov::Font>& font, uint32_t total)
{
    label.SetFont(font);
    label.Init({{"text", std::wstring(L"xxxxxxxxxx")},
                {"position", zov::Vec2(400, 300)},
                {"total_time", total},
                {"size", 0.7f}});
    return &label;
}

// The score label at a time: its scale s (from the glow, 4 × width × s wide)
// and the alpha of its text.
struct ScoreCase {
    const char* name;
    uint32_t time;
    float scale;
    uint32_t alpha;
};

const ScoreCase kScoreCases[] = {
    // 0.7 × 10 × 0.05 × (0.95 + 0.05 × sin(π / 10))
    {"PopsUpAtAFifthOfItsSizeAt500", 500, 0.3378f, 255},
    {"IsFullSizeAtAQuarter", 2500, 0.7f * (0.95f + 0.05f * 1.0f), 255},
    {"ShrinksAndFadesAt9000", 9000, 0.7f * 0.4f * (0.95f + 0.05f * static_cast<float>(std::sin(0.9 * 2 * M_PI))),
     102},
    {"IsDrawnAtNoSizeAtItsTotal", 10000, 0.0f, 0},
};

class ScoreLabelTest : public LabelEffectsTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreLabelTest, HasTheSizeAndAlphaOfItsTime)
{
    FX_ScoreLabel label;
    MakeScore(label, font, 10000);
    // At every case time, up to and including the total, the label is still alive.
    EXPECT_FALSE(label.Update(GetParam().time));
    label.Render();
    const std::vector<QueuedSprite> sprites = Sprites();
    ASSERT_GE(sprites.size(), 1u);
    // The glow is queued first, and its width is four text widths times the scale, in pixels.
    const QueuedSprite& glow = sprites.front();
    EXPECT_NEAR(glow.width / (4.0f * textWidth * kSx), GetParam().scale, 0.003f);
    // The glow is drawn at half the text's alpha: 255 >> 1 = 127, 102 >> 1 = 51, and 0 stays 0.
    EXPECT_EQ(glow.Alpha(), GetParam().alpha >> 1);
    EXPECT_NEAR(glow.x, 400.0f * kSx, 2.0f);
    // The label rises 10 layout units over its 10000 ticks; at 9000 it stands at 291, which is
    // 744.96 pixels down.
    const float risen = 300.0f - 10.0f * static_cast<float>(GetParam().time) / 10000.0f;
    EXPECT_NEAR(glow.y, risen * kSy, 2.0f);
    // With no alpha or no size only the glow is checked, because the text may not be queued at
    // all.
    if (GetParam().alpha > 0 && GetParam().scale > 0.0f) {
        // After the glow come a shadow pass and a white pass with one sprite per glyph each: 1 + 2
        // × 10 = 21.
        ASSERT_EQ(sprites.size(), 1u + 2 * kText.size());
        EXPECT_EQ(sprites[1].color, 0xFF000000u); // the shadow
        EXPECT_EQ(sprites.back().Alpha(), GetParam().alpha);
    }
}

INSTANTIATE_TEST_SUITE_P(Time, ScoreLabelTest, ::testing::ValuesIn(kScoreCases),
                         [](const ::testing::TestParamInfo<ScoreCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LabelEffectsTest, AScoreLabelIsReleasedOnlyPastItsTotal)
{
    FX_ScoreLabel label;
    MakeScore(label, font, 10000);
    // Exactly at the total the label still runs; one tick past it, it is released.
    EXPECT_FALSE(label.Update(10000));
    EXPECT_TRUE(label.Update(1));
}

struct EmptyCase {
    const char* name;
    std::wstring text;
    uint32_t total;
};

const EmptyCase kEmptyCases[] = {
    {"ATotalTimeOfZero", L"xx", 0},
    {"AnEmptyText", L"", 10000},
};

class NothingToDrawTest : public LabelEffectsTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(NothingToDrawTest, DrawsNoTextAndStillFinishes)
{
    const EffectParams params = {{"text", GetParam().text}, {"total_time", GetParam().total}};
    FX_ScoreLabel score;
    score.SetFont(font);
    score.Init(params);
    FX_BonusLabel bonus;
    bonus.SetFont(font);
    bonus.Init(params);
    // For the 10000-tick case this draws at 0, 5000 and 10000 (15000 ticks of updates in all); for
    // the zero case it draws once. After that, one more tick must finish the score label.
    for (uint32_t t = 0; t <= GetParam().total; t += 5000) {
        score.Render();
        bonus.Render();
        EXPECT_TRUE(Sprites().empty());
        (void)score.Update(5000);
        (void)bonus.Update(5000);
    }
    EXPECT_TRUE(score.Update(1));
    // The bonus label's trail has stopped emitting even though it wrote no glyph.
    EXPECT_TRUE(bonus.GetParticleSystem().mStopEmission);
}

INSTANTIATE_TEST_SUITE_P(Labels, NothingToDrawTest, ::testing::ValuesIn(kEmptyCases),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) {
                             return std::string(info.param.name);
                         });

// Make builds a fresh bonus label of size 1 at (400, 300). GlyphsAt advances by the unsigned
// difference from the last time asked, so times must never go backwards.
class BonusLabelTest : public LabelEffectsTest {
protected:
    // Made after the fixture has put its trail file in place.
    void Make(uint32_t total)
    {
        label.reset(new FX_BonusLabel);
        label->SetFont(font);
        label->Init({{"text", kText}, {"position", zov::Vec2(400, 300)}, {"total_time", total}, {"size", 1.0f}});
    }

    // Updates up to the time, draws, and gives the white glyphs.
    std::vector<QueuedSprite> GlyphsAt(uint32_t time)
    {
        (void)label->Update(time - now);
        now = time;
        // Earlier sprites are cleared, so only this draw is read back.
        ClearSprites();
        label->Render();
        return WhiteSprites();
    }

    std::unique_ptr<FX_BonusLabel> label;
    uint32_t now = 0;
};

TEST_F(BonusLabelTest, WritesAGlyphEveryHalfSecond)
{
    Make(40000);
    // A new glyph appears every 500 ticks after the first at 0: 2600 shows 2600 / 500 + 1 = 6,
    // 4499 shows 9, and from 4500 on all ten stay.
    const std::vector<std::pair<uint32_t, size_t>> shown = {{0, 1}, {499, 1}, {500, 2}, {2600, 6}, {4499, 9},
                                                            {4500, 10}, {9000, 10}};
    for (const auto& step : shown)
        EXPECT_EQ(GlyphsAt(step.first).size(), step.second) << "at " << step.first;
}

TEST_F(BonusLabelTest, AGlyphEntersTallAndThinAndSettlesIn2000Ticks)
{
    Make(40000);
    // Each glyph is taken as 10 layout units wide, which is 25.6 pixels once settled.
    const float glyphWidth = 10.0f * kSx;
    // At 1000, glyph 2 has just appeared and glyph 0 is 1000 ticks in. At 3000, glyph 2 is 2000
    // ticks in, and glyph 3, begun at 1500, is 1500 ticks in.
    const std::vector<QueuedSprite> entering = GlyphsAt(1000);
    const std::vector<QueuedSprite> settled = GlyphsAt(3000);
    ASSERT_EQ(entering.size(), 3u);
    ASSERT_EQ(settled.size(), 7u);
    // The widths follow 0.2 of a glyph at entry, 0.6 at 1000 ticks, 0.8 at 1500 and full at 2000.
    // A new glyph starts five times its settled height.
    EXPECT_NEAR(entering[2].width, glyphWidth * 0.2f, 1.0f);
    EXPECT_NEAR(entering[2].height, settled[0].height * 5.0f, 3.0f);
    EXPECT_NEAR(entering[0].width, glyphWidth * 0.6f, 1.0f);
    EXPECT_NEAR(settled[2].width, glyphWidth, 1.0f);
    EXPECT_NEAR(settled[2].height, settled[0].height, 1.0f);
    EXPECT_NEAR(settled[3].width, glyphWidth * 0.8f, 1.0f);
}

TEST_F(BonusLabelTest, ItsTrailRunsAlongTheTextAndStopsOnceTheTextIsWritten)
{
    Make(40000);
    (void)label->Update(1);
    // After one tick the trail's emitter sits near the text's left edge, at 95% of the half width
    // from the centre.
    const float left = effect_particles::GetEmitter(label->GetParticleSystem()).x;
    EXPECT_NEAR(left, 400.0f - textWidth * 0.5f * 0.95f, 1.0f);
    (void)label->Update(4999);
    EXPECT_FALSE(label->GetParticleSystem().mStopEmission);
    EXPECT_NEAR(effect_particles::GetEmitter(label->GetParticleSystem()).x, 400.0f + textWidth * 0.5f, 3.0f);
    (void)label->Update(1);
    EXPECT_TRUE(label->GetParticleSystem().mStopEmission);
}

// The finale of a label of 40000 ticks: f = (time − 10000) / 30000.
struct FinaleCase {
    const char* name;
    uint32_t time;
    float scale;
    uint32_t alpha;
};

// These cases sit at f = 0, 0.5, 0.75 and 1. Up to f = 0.5 nothing shrinks or fades, and at f = 1
// the label is three quarters as wide with no alpha left.
const FinaleCase kFinaleCases[] = {
    {"HoldsStillBeforeItsLastThreeSeconds", 10000, 1.0f, 255},
    {"ThrobsWithoutShrinkingHalfWayThroughTheFinale", 25000, 1.0f, 255},
    // h = 0.5: scale 0.875 × (0.97 − 0.03), alpha 255 / 8
    {"ShrinksAndFadesLate", 32500, 0.875f * 0.94f, 31},
    {"EndsAtThreeQuartersSizeAndNoAlpha", 40000, 0.75f, 0},
};

class BonusLabelFinaleTest : public BonusLabelTest, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(BonusLabelFinaleTest, ShrinksAndFadesOverItsLastStretch)
{
    Make(40000);
    (void)GlyphsAt(GetParam().time);
    const std::vector<QueuedSprite> all = Sprites();
    // Ten shadow glyphs come before ten white ones, with no glow, so the white pass starts at
    // index 10.
    ASSERT_EQ(all.size(), 20u);
    // The white pass from the left edge of its first glyph to the right edge of its last.
    const float span = all.back().x + all.back().width * 0.5f - (all[10].x - all[10].width * 0.5f);
    // The span in pixels is divided by the text width in pixels, so it reads directly as the
    // scale.
    EXPECT_NEAR(span / (textWidth * kSx), GetParam().scale, 0.01f);
    EXPECT_EQ(all.back().Alpha(), GetParam().alpha);
    EXPECT_EQ(all.front().color, GetParam().alpha << 24); // the black shadow, equally faded
}

INSTANTIATE_TEST_SUITE_P(Finale, BonusLabelFinaleTest, ::testing::ValuesIn(kFinaleCases),
                         [](const ::testing::TestParamInfo<FinaleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BonusLabelTest, FinishesPastItsTotalOnceItsTrailHasDied)
{
    // With a 5000-tick label, 50 updates of 100 bring it exactly to its total without finishing.
    Make(5000);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(label->Update(100));
    // One tick past the total the trail stops emitting, but live particles keep the label running.
    EXPECT_FALSE(label->Update(1)); // past its total, but the trail has only just stopped
    EXPECT_TRUE(label->GetParticleSystem().mStopEmission);
    // Further 100-tick updates are counted until the label reports finished, capped at 100 so a
    // label that never ends fails instead of looping.
    int updates = 1;
    while (!label->Update(100) && updates < 100)
        ++updates;
    EXPECT_EQ(label->GetParticleSystem().mAliveCount, 0);
    EXPECT_LT(updates, 100);
}

// No UseScreen is called here, so layout units scale to pixels by 1024 / 800 and 768 / 600, both
// 1.28.
class ArcadeProgressRedTest : public test::EffectScreenTest {
protected:
    // A bar 200 wide (half 100) and 20 high (half 10), centred at (−150, 250).
    void Place(float value)
    {
        bar->SetX(-150.0f);
        bar->SetY(250.0f);
        bar->SetWidth(100.0f);
        bar->SetHeight(10.0f);
        bar->SetProgressValue(value);
        overlay.SetParams({{"progress", bar}, {"visible", true}});
    }

    // Times must rise, because the step is an unsigned difference; each draw must queue exactly
    // one sprite.
    uint32_t AlphaAt(uint32_t time)
    {
        (void)overlay.Update(time - now);
        now = time;
        ClearSprites();
        overlay.Render();
        const std::vector<QueuedSprite> sprites = Sprites();
        EXPECT_EQ(sprites.size(), 1u);
        // Falls back to 0 when nothing was queued; the count check above has already failed in
        // that case.
        return sprites.empty() ? 0 : sprites[0].Alpha();
    }

    boost::shared_ptr<zov::UIProgress> bar = boost::make_shared<zov::UIProgress>();
    FX_ArcadeProgressRed overlay;
    uint32_t now = 0;
};

TEST_F(ArcadeProgressRedTest, CoversTheFilledLeftPartOfTheBar)
{
    Place(0.1f);
    // At a tenth the filled part is 20 wide, from −250 to −230. Its centre at −240 maps to (−240 +
    // 400) × 1.28 = 204.8 pixels, and y is flipped: (300 − 250) × 1.28 = 64.
    const float sx = 1024.0f / 800.0f, sy = 768.0f / 600.0f;
    EXPECT_FLOAT_EQ(overlay.GetX(), (-90.0f - 150.0f + 400.0f) * sx);
    EXPECT_FLOAT_EQ(overlay.GetY(), (300.0f - 250.0f) * sy);
    // GetWidth and GetHeight hold half sizes: 10 across for a 20-wide fill, and 10 down for the
    // bar's half height.
    EXPECT_FLOAT_EQ(overlay.GetWidth(), 10.0f * sx);
    EXPECT_FLOAT_EQ(overlay.GetHeight(), 10.0f * sy);
    EXPECT_FLOAT_EQ(overlay.GetU2(), 0.3f);
    (void)AlphaAt(0);
    const QueuedSprite sprite = Sprites().at(0);
    // The drawn sprite's left edge lands on the bar's left edge, at 150 × 1.28 = 192 pixels.
    EXPECT_NEAR(sprite.x - sprite.width * 0.5f, (-100.0f - 150.0f + 400.0f) * sx, 2.0f);
    EXPECT_NEAR(sprite.width, 20.0f * sx, 1.0f);
    EXPECT_FLOAT_EQ(sprite.u1, 0.3f);
}

TEST_F(ArcadeProgressRedTest, PulsesBetween178And255EveryTwoSecondsAtATenth)
{
    Place(0.1f);
    // The alpha swings between 178 (0.7 × 255, rounded down) and 255 with a period of 20000 ticks:
    // lows at 0 and 20000, highs at 10000 and 30000.
    EXPECT_EQ(AlphaAt(0), 178u);
    EXPECT_EQ(AlphaAt(5000), 255u * 7 / 10 + 2); // sin of an eighth of a turn: 0.707 × 255
    EXPECT_EQ(AlphaAt(10000), 255u);
    EXPECT_EQ(AlphaAt(20000), 178u);
    EXPECT_EQ(AlphaAt(30000), 255u);
}

TEST_F(ArcadeProgressRedTest, IsFaintNearAThirdAndHiddenUntilVisible)
{
    Place(0.3f);
    EXPECT_EQ(AlphaAt(0), 7u);   // 0.3 × 255 × 0.1
    EXPECT_EQ(AlphaAt(10000), 76u); // 0.3 × 255
    // Only "visible" is passed, so the bar stays attached; hiding alone stops the draw.
    overlay.SetParams({{"visible", false}});
    ClearSprites();
    overlay.Render();
    EXPECT_TRUE(Sprites().empty());
}

TEST_F(ArcadeProgressRedTest, RunsUntilStoppedAndIgnoresAnEmptyBar)
{
    Place(0.1f);
    const float x = overlay.GetX();
    // An empty progress pointer leaves the overlay where the last bar put it.
    overlay.SetParams({{"progress", boost::shared_ptr<zov::UIProgress>()}});
    EXPECT_FLOAT_EQ(overlay.GetX(), x);
    // A million ticks does not finish the overlay. Only Stop does, at the next update, even with
    // no time passing.
    EXPECT_FALSE(overlay.Update(1000000));
    overlay.Stop();
    EXPECT_TRUE(overlay.Update(0));
}

struct DelayCase {
    const char* name;
    uint32_t delay;
    std::vector<uint32_t> frames;
    int firesAt; // the frame, from 1; 0 for never
};

// A delay of 0 waits for the first frame that brings time, which is the third. A delay of 1000 is
// reached exactly after frame 2 but fires only at 1001 in frame 3, and not again in frame 4. The
// 9000 ticks of the last case never pass 10000.
const DelayCase kDelayCases[] = {
    {"ADelayOfZeroFiresAtTheFirstFrameWithTime", 0, {0, 0, 16, 16}, 3},
    {"FiresOnlyOncePastItsDelay", 1000, {500, 500, 1, 500}, 3},
    {"WaitsThroughFramesShortOfItsDelay", 10000, {3000, 3000, 3000}, 0},
};

class DelayedJobTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedJobTest, RunsItsCallbackOnceInTheFrameThatPassesTheDelay)
{
    FX_DelayedJob job;
    std::vector<int> fired;
    int frame = 0;
    // The callback records the frame it runs in, so a repeated call or a call in the wrong frame
    // shows up in fired.
    job.SetParams({{"total_time", GetParam().delay}, {"callback", boost::function0<void>([&] { fired.push_back(frame); })}});
    int finishedAt = 0;
    for (uint32_t dt : GetParam().frames) {
        ++frame;
        // finishedAt keeps the first frame that Update reported finished, which must be the frame
        // the callback ran in.
        if (job.Update(dt) && !finishedAt)
            finishedAt = frame;
    }
    EXPECT_EQ(fired, GetParam().firesAt ? std::vector<int>{GetParam().firesAt} : std::vector<int>{});
    EXPECT_EQ(finishedAt, GetParam().firesAt);
}

INSTANTIATE_TEST_SUITE_P(Delay, DelayedJobTest, ::testing::ValuesIn(kDelayCases),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DelayedJobWithoutCallbackTest, FinishesSilently)
{
    FX_DelayedJob job;
    // A job with only a time and nothing to call still finishes one tick past that time.
    job.SetParams({{"total_time", 100u}});
    EXPECT_FALSE(job.Update(100));
    EXPECT_TRUE(job.Update(1));
}

} // namespace
