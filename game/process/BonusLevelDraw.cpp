// The board's drawing, under the board viewport the play screen sets.
#include "game/process/BonusLevel.h"

#include "game/field/GameFieldCell.h"

#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

namespace {

const zov::ARGB kWhite(0xFFFFFFFFu);
// The checker is only a breath of light over the background.
const zov::ARGB kChecker(0x06FFFFFFu);

// Callers pass each quad's centre, as the cell centres below show. All quads share one empty
// constants pointer.
void PushQuad(float x, float y, float width, float height, const zov::ARGB& color,
              const boost::shared_ptr<zov::Shader>& shader)
{
    static const boost::shared_ptr<zov::ShaderConsts> noConstants;
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, 0, color, shader, noConstants,
                                                             0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}

} // namespace

void GameProcess::BonusLevel::Render()
{
    const Frame f = GetFrame();
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // Without its picture the location's scene shows through: a white sheet would hide it.
    if (mBackground)
        PushQuad((mLeft + mRight + w) / 2 * f.rw, (h - mTop - mBottom) / 2 * f.rh, (mRight - mLeft) * f.rw,
                 (mTop - mBottom) * f.rh, kWhite, mBackground);
    for (int r = 0; r < mRows; ++r)
        for (int c = (r + 1) % 2; c < mColumns; c += 2)
            PushQuad(f.originX + f.cellWidth * (static_cast<float>(c) + 0.5f),
                     f.originY + f.cellHeight * (static_cast<float>(r) + 0.5f), f.cellWidth, f.cellHeight,
                     kChecker, mChecker);
    // Three full passes instead of one per cell: every boom effect lies under all eggs, and every
    // overlay lies above them.
    void (GameFieldCell::*const passes[3])() = {&GameFieldCell::RenderBoomEffect, &GameFieldCell::Render,
                                                &GameFieldCell::RenderOverlay};
    for (auto pass : passes)
        for (int r = 0; r < mRows; ++r)
            for (int c = 0; c < mColumns; ++c)
                if (const CellPtr& cell = mBoard[Slot(c, r)])
                    ((*cell).*pass)();
}
