// The credits roll of the credits room: one entry at a time, its captions
// above the middle of the panel and its names below, faded in and out and
// written by sparkles.
#include "game/screens/MainMenu.h"

#include "game/screens/MenuDrawing.h"
#include "game/screens/MenuSparkles.h"

#include "engine/core/Random.h"

#include <string>

namespace {

using namespace menu_draw;

// Ticks before an entry starts to show, and of its fade in and out.
constexpr uint32_t kEntryWait = 10000;
// An entry is fully shown only after kEntryWait + kEntryFade = 20000 ticks.
constexpr uint32_t kEntryFade = 10000;

constexpr float kCaptionScale = 0.6f;
constexpr float kNameScale = 0.4f;
// Added once to the entry's line heights to give the block's height.
constexpr float kBlockSpacing = 30.0f;
// The block is centred on this point of the 640 x 480 panel.
constexpr float kBlockX = 320.0f;
constexpr float kBlockY = 160.0f;

// Sparkles per square font unit of a line: a 200 x 40 caption gets 200 * 40 * 0.004 = 32 in each
// pass.
constexpr float kCaptionSparkleDensity = 0.004f;
constexpr float kNameSparkleDensity = 0.002f;

std::vector<zov::Vec2> Measure(const boost::shared_ptr<zov::Font>& font, const std::vector<std::wstring>& lines)
{
    std::vector<zov::Vec2> sizes;
    sizes.reserve(lines.size());
    for (const std::wstring& line : lines)
        sizes.push_back(font ? TextSize(*font, line) : zov::Vec2(0.0f, 0.0f));
    return sizes;
}

} // namespace

void MainMenu::StepCredits(uint32_t dt)
{
    // Advances the shown entry's clock; before the first entry this clock counts the initial wait.
    mCreditsTime += dt;
    const std::vector<CreditsData::Entry>& entries = mCredits.GetEntries();
    // With no entry shown the roll waits kEntryWait; otherwise it moves on once the shown entry's
    // own time has passed.
    if (mCreditsIndex < 0) {
        if (mCreditsTime <= kEntryWait)
            return;
    } else {
        // An index past the entries waits without advancing.
        if (static_cast<size_t>(mCreditsIndex) >= entries.size())
            return;
        if (mCreditsTime <= entries[mCreditsIndex].time)
            return;
    }
    ShowNextCreditsEntry();
}

// After the last entry the roll waits and starts again from the first.
void MainMenu::ShowNextCreditsEntry()
{
    const std::vector<CreditsData::Entry>& entries = mCredits.GetEntries();
    ++mCreditsIndex;
    // The clock restarts for each entry, so every entry's time counts from its own start.
    mCreditsTime = 0;
    if (static_cast<size_t>(mCreditsIndex) >= entries.size()) {
        // Past the last entry the index goes back to -1 and the clock, just reset, counts the wait
        // before the first entry again.
        mCreditsIndex = -1;
        return;
    }
    const CreditsData::Entry& entry = entries[mCreditsIndex];
    mCaptionSizes = Measure(mCaptionFont, entry.captions);
    mNameSizes = Measure(mNameFont, entry.persons);
    // The block height is the spacing plus every caption's and name's height: two 40-high captions
    // and one 30-high name give 30 + 80 + 30 = 140.
    mCreditsHeight = kBlockSpacing;
    for (const zov::Vec2& size : mCaptionSizes)
        mCreditsHeight += size.y;
    for (const zov::Vec2& size : mNameSizes)
        mCreditsHeight += size.y;
    StartCreditsSparkles();
}

void MainMenu::StartCreditsSparkles()
{
    // Sparkle positions follow the text layout of RenderCreditsText, but centred on CentreX and 80
    // units above CentreY rather than on the block constants.
    const float sx = PixelsX(), sy = PixelsY(), cx = CentreX(), top = CentreY() - 80.0f;
    const float half = mCreditsHeight * 0.5f;
    const size_t n = mNameSizes.size();
    // Every pass in menu_sparkles::kPasses starts the whole set of sparkles again at fresh random
    // points.
    for (const char* file : menu_sparkles::kPasses) {
        for (size_t i = 0; i < mCaptionSizes.size(); ++i) {
            const float w = mCaptionSizes[i].x, h = mCaptionSizes[i].y;
            // Truncation means a line smaller than about 250 square units gets no caption
            // sparkles.
            const int count = static_cast<int>(w * h * kCaptionSparkleDensity);
            for (int k = 0; k < count; ++k) {
                const float x = (zov::RandomUnit() * w * kCaptionScale + cx - w * kCaptionScale * 0.5f) * sx;
                const float y = (zov::RandomUnit() * h * kCaptionScale + top -
                                 (half - h * static_cast<float>(i)) * kCaptionScale) *
                                sy;
                menu_sparkles::Start(file, x, y);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const float w = mNameSizes[i].x, h = mNameSizes[i].y;
            const int count = static_cast<int>(w * h * kNameSparkleDensity);
            for (int k = 0; k < count; ++k) {
                const float x = (zov::RandomUnit() * w * kNameScale + cx - w * kNameScale * 0.5f) * sx;
                const float y = (zov::RandomUnit() * h * kNameScale + top +
                                 (half - h * static_cast<float>(n - i - 1)) * kNameScale) *
                                sy;
                menu_sparkles::Start(file, x, y);
            }
        }
    }
}

void MainMenu::RenderCreditsText()
{
    const std::vector<CreditsData::Entry>& entries = mCredits.GetEntries();
    // Draws only during a shown entry and after its wait; the clock restarts on each new entry.
    if (mCreditsIndex < 0 || static_cast<size_t>(mCreditsIndex) >= entries.size() || mCreditsTime < kEntryWait)
        return;
    const CreditsData::Entry& entry = entries[mCreditsIndex];
    const uint32_t e = mCreditsTime;
    float alpha = 1.0f;
    // Fades in over ticks 10000 to 20000: at 15000 the alpha is (15000 - 10000) * 0.0001 = 0.5;
    // fades out over the entry's last 10000 ticks, so an entry time of 50000 gives 0.5 at 45000.
    if (e < kEntryWait + kEntryFade)
        alpha = static_cast<float>(e - kEntryWait) * 0.0001f;
    else if (e + kEntryFade > entry.time)
        alpha = (static_cast<float>(entry.time) - static_cast<float>(e)) * 0.0001f;
    const zov::ARGB color = WithAlpha(0xFFFFFFu, alpha);
    // An entry too short to fade in is never seen: nothing is queued for it.
    if ((color.value >> 24) == 0)
        return;

    const float sx = PixelsX(), sy = PixelsY();
    const float half = mCreditsHeight * 0.5f;
    if (mCaptionFont)
        for (size_t i = 0; i < entry.captions.size() && i < mCaptionSizes.size(); ++i) {
            const float w = mCaptionSizes[i].x, h = mCaptionSizes[i].y;
            Text(*mCaptionFont, (kBlockX - w * 0.5f * kCaptionScale) * sx,
                 (kBlockY - (half - h * static_cast<float>(i)) * kCaptionScale) * sy, kCaptionScale * sx,
                 kCaptionScale * sy, entry.captions[i], color);
        }
    const size_t n = entry.persons.size();
    if (mNameFont)
        for (size_t i = 0; i < n && i < mNameSizes.size(); ++i) {
            const float w = mNameSizes[i].x, h = mNameSizes[i].y;
            Text(*mNameFont, (kBlockX - w * 0.5f * kNameScale) * sx,
                 ((half - h * static_cast<float>(n - i - 1)) * kNameScale + kBlockY) * sy, kNameScale * sx,
                 kNameScale * sy, entry.persons[i], color);
        }
}
