#pragma once

#include "game/field/LocationConfig.h"

#include "engine/media/Viewport.h"

#include <algorithm>

// The engine's viewport at the bonus board's size while it lives: the board
// measures its cells in a viewport of 12 columns by 7 rows per screen, so a
// full board doubles both sides. The size before is put back at the end.
class BonusViewport {
public:
    explicit BonusViewport(const LocationConfig& location)
    {
        zov::Viewport* viewport = zov::Viewport::Instance();
        mWidth = viewport->GetWidth();
        mHeight = viewport->GetHeight();
        const unsigned columns = static_cast<unsigned>(std::max(0, location.bonus_level.columns));
        const unsigned rows = static_cast<unsigned>(std::max(0, location.bonus_level.rows));
        viewport->SetSize(columns * mWidth / 12u, rows * mHeight / 7u);
    }
    ~BonusViewport() { zov::Viewport::Instance()->SetSize(mWidth, mHeight); }
    BonusViewport(const BonusViewport&) = delete;
    BonusViewport& operator=(const BonusViewport&) = delete;

private:
    unsigned mWidth;
    unsigned mHeight;
};
