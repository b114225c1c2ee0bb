// The on-screen chart of the profiler's displayed tables.
#include "engine/core/ProfileManager.h"

#include "engine/core/TextConversion.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Font.h"
#include "engine/media/Render.h"

#include <cstdio>

namespace zov {

namespace {

// Left edges of the two columns. A bar is 2 pixels per percent, so a full 100 per cent bar is 200
// wide and the samples column stays clear of the groups column.
const float kSamplesX = 100.0f;
const float kGroupsX = 500.0f;
const float kTop = 100.0f;
// The gap counts twice between rows: once in the row height h, and once more when y advances.
const float kLineGap = 8.0f;
// Entries below this share would only clutter the chart.
const float kSmallestPercent = 3.0f;
const ARGB kBarColor(0xFF008000u);
const ARGB kTextColor(0xFFFFFFFFu);

// Shares are taken of this column's own total. With a zero total every percent is 0, so nothing is
// drawn.
void DrawColumn(const ProfileManager::Entry* entries, uint32_t count, float x, const Font& font,
                const boost::shared_ptr<Shader>& shader)
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += entries[i].mSum;
    DrawTools& draw = Render::Instance()->GetDrawTools();
    const float h = static_cast<float>(font.GetLineHeight()) + kLineGap;
    float y = kTop;
    for (uint32_t i = 0; i < count; ++i) {
        // Cut to tenths first, so the shown shares never add up to more than 100.
        const float percent = total ? static_cast<float>(entries[i].mSum * 1000 / total) * 0.1f : 0.0f;
        // A skipped entry takes no row: y does not advance.
        if (percent < kSmallestPercent)
            continue;
        const float w = percent * 2;
        // The sprite is placed by its centre, so x + w / 2 puts the bar's left edge at x. For
        // example, 40.0 per cent gives a bar 80 wide centred at x + 40.
        draw.PushDraw2DSprite(x + w / 2, y + h / 2 - 4, w, h, 0, kBarColor, shader,
                              boost::shared_ptr<ShaderConsts>(), 0, 0, 1, 1, 0, 1, false);
        char text[300];
        // A name too long for the buffer is cut off by snprintf.
        std::snprintf(text, sizeof(text), "%s: %.1f", entries[i].mName.c_str(), static_cast<double>(percent));
        draw.PushDraw2DText(font, x, y, 1, 1, AnsiToWide(text), kTextColor, boost::shared_ptr<ShaderConsts>(), 0,
                            1);
        y += h + kLineGap;
    }
}

} // namespace

// Only the displayed tables are read, so the chart shows the sums from the last EndFrame.
void ProfileManager::Draw(const Font& font, const boost::shared_ptr<Shader>& shader) const
{
    DrawColumn(mDisplayedSamples, mDisplayedSampleCount, kSamplesX, font, shader);
    DrawColumn(mDisplayedGroups, mDisplayedGroupCount, kGroupsX, font, shader);
}

} // namespace zov
