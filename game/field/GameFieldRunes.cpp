/*
 * Applies the game bonuses a player drops on the field: erase colour, shuffle and magic dust.
 * ApplyGameBonus maps the click to a cell and dispatches on the bonus. Erase colour marks the
 * clicked egg and sends an effect trail to the nearest egg of the same kind; the trail's callback
 * repeats StartEraseColor there, so the chain walks from egg to egg. Magic dust launches emitters,
 * and each hit calls OnMagicDustHit to mark the egg under it. SlotCenter and OnMagicDustHit turn
 * mRect, which is centred on the viewport with y growing upward, into screen pixels.
 */
#include "game/field/GameField.h"

#include "game/effects/EffectsManager.h"

#include "engine/core/Random.h"
#include "engine/core/Vec3.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Number of emitters launched by each magic dust use.
const int kDustEmitters = 10;
// An erase-colour burst waits for its trail to arrive.
const unsigned int kEraseBurstDelay = 3000;
const char* const kEraseBurst = "resources\\effects\\fx_erase_color.ps";

float Draw15()
{
    // A fraction of plat::RAND_MAX15; the ranges worked out below take it as 0 to 1.
    return static_cast<float>(plat::rand()) / static_cast<float>(plat::RAND_MAX15);
}

} // namespace

zov::Vec2 GameField::SlotCenter(int column, int row) const
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // An 800 by 600 viewport, mRect {-200, 150, 200, -150} and an 8 by 6 grid give 50-pixel cells,
    // and slot (0, 0) is centred at (225, 175).
    const float cw = (mRect[2] - mRect[0]) / static_cast<float>(mStageConfig.columns);
    const float ch = (mRect[1] - mRect[3]) / static_cast<float>(mStageConfig.rows);
    return zov::Vec2(w / 2 + mRect[0] + cw * (static_cast<float>(column) + 0.5f),
                     h / 2 - mRect[1] + ch * (static_cast<float>(row) + 0.5f));
}

bool GameField::IsHeld(int column, int row) const
{
    // Linear search through mHeldMarks, the marks that EndShuffle applies after a shuffle.
    return std::find(mHeldMarks.begin(), mHeldMarks.end(), std::make_pair(column, row)) != mHeldMarks.end();
}

bool GameField::ApplyGameBonus(float x, float y, const EGameBonusType& kind)
{
    // Anywhere but EFS_IDLE the use is refused and the caller gets false.
    if (mState != EFS_IDLE)
        return false;
    const ScreenFrame f = GetScreenFrame();
    if (x < f.left || x > f.right || y < f.top || y > f.bottom)
        return false;
    // The far edge pixels belong to no cell: the click spends nothing.
    const int column = static_cast<int>(std::trunc((x - f.left) / f.cellWidth));
    const int row = static_cast<int>(std::trunc((y - f.top) / f.cellHeight));
    if (!HoldsCellInStage(column, row))
        return false;
    switch (kind) {
    case EGBT_ERASE_COLOR:
        // A stone cannot start an erase chain, and the use is refused.
        if (mCells[Slot(column, row)]->GetBonus() == EBT_STONE)
            return false;
        StartEraseColor(column, row);
        return true;
    case EGBT_SHUFFLE:
        return Shuffle(row);
    case EGBT_MAGIC_DUST:
        return StartMagicDust(row, column);
    default:
        return false;
    }
}

void GameField::StartEraseColor(int column, int row)
{
    // A trail arrives long after it left: the stage may be smaller by then.
    if (!HoldsCellInStage(column, row))
        return;
    const EEggType kind = mCells[Slot(column, row)]->mKind;
    // Squared distance is enough for comparing; with a strict < a tie keeps the egg met first in
    // row order.
    int bestColumn = -1, bestRow = -1, bestDistance = 0;
    for (int r = 0; r < mStageConfig.rows; ++r) {
        for (int c = 0; c < mStageConfig.columns; ++c) {
            const CellPtr& cell = mCells[Slot(c, r)];
            if (!cell || cell->mKind != kind || cell->GetBonus() == EBT_STONE || mDestroyMask[IndexOf(c, r)] ||
                IsHeld(c, r))
                continue;
            const int distance = (r - row) * (r - row) + (c - column) * (c - column);
            if (bestColumn < 0 || distance < bestDistance) {
                bestColumn = c;
                bestRow = r;
                bestDistance = distance;
            }
        }
    }
    if (bestColumn >= 0) {
        EffectsManager* effects = EffectsManager::Instance();
        if (const boost::shared_ptr<Effect> trail = effects->Create("fx_erase_color_trail")) {
            EffectParams params;
            params["start_point"] = SlotCenter(column, row);
            params["end_point"] = SlotCenter(bestColumn, bestRow);
            params["callback"] =
                boost::function0<void>(boost::bind(&GameField::StartEraseColor, this, bestColumn, bestRow));
            trail->Init(params);
            effects->Add(trail);
        }
        const boost::shared_ptr<Effect> burst = effects->Create("fx_particle_system");
        // The burst is set up now but is added to the manager only by the delayed job
        // kEraseBurstDelay later; the lambda holds the shared pointer, so the burst lives until
        // then.
        if (burst) {
            const ScreenFrame f = GetScreenFrame();
            EffectParams params;
            params["emitter_position"] = zov::Vec3(f.left + f.cellWidth * (static_cast<float>(bestColumn) + 0.5f),
                                                   f.top + f.cellHeight * (static_cast<float>(bestRow) + 0.5f), 0.0f);
            params["ps_file"] = std::string(kEraseBurst);
            burst->Init(params);
            burst->SetParams(params);
        }
        const boost::shared_ptr<Effect> job = effects->Create("fx_delayed_job");
        if (job && burst) {
            EffectParams params;
            params["callback"] = boost::function0<void>([burst] { EffectsManager::Instance()->Add(burst); });
            params["total_time"] = kEraseBurstDelay;
            job->Init(params);
            job->SetParams(params);
            effects->Add(job);
        }
    }
    // The current egg is marked whether or not a next target was found.
    MarkForDestroy(column, row);
}

bool GameField::StartMagicDust(int row, int column)
{
    EffectsManager* effects = EffectsManager::Instance();
    const zov::Vec2 position = SlotCenter(column, row);
    for (int i = 0; i < kDustEmitters; ++i) {
        const boost::shared_ptr<Effect> emitter = effects->Create("fx_dust_emitter");
        if (!emitter)
            continue;
        EffectParams params;
        // Each emitter's total_time lies between 15000 and 24999.
        params["total_time"] = static_cast<unsigned int>(plat::rand() % 10000 + 15000);
        params["position"] = position;
        const zov::Vec2 direction = zov::RandomVec2().GetNormalized();
        // Speed comes out between 200 and 350, and gravity below between 350 and 500.
        const float speed = Draw15() * 150.0f + 200.0f;
        // The upward bias comes after normalising, so most dust flies up.
        params["velocity"] = zov::Vec2(direction.x * speed, (direction.y - 0.5f) * speed);
        params["gravity"] = Draw15() * 150.0f + 350.0f;
        params["callback"] =
            boost::function2<void, float, float>(boost::bind(&GameField::OnMagicDustHit, this,
                                                             boost::placeholders::_1, boost::placeholders::_2));
        emitter->Init(params);
        emitter->SetParams(params);
        effects->Add(emitter);
    }
    // Always true: the bonus counts as used even if no emitter could be created.
    return true;
}

void GameField::OnMagicDustHit(float x, float y)
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // The same frame SlotCenter uses, worked out here from mRect and the viewport.
    const float left = mRect[0] + w / 2, right = mRect[2] + w / 2;
    const float top = h / 2 - mRect[1], bottom = h / 2 - mRect[3];
    if (x < left || x > right || y < top || y > bottom)
        return;
    const int column = static_cast<int>(std::trunc((x - left) / ((mRect[2] - mRect[0]) / mStageConfig.columns)));
    const int row = static_cast<int>(std::trunc((y - top) / ((mRect[1] - mRect[3]) / mStageConfig.rows)));
    if (!HoldsCellInStage(column, row))
        return;
    const GameFieldCell& cell = *mCells[Slot(column, row)];
    // Stones and eggs that are already dying ignore the dust.
    if (cell.GetBonus() == EBT_STONE || IsDying(cell))
        return;
    MarkForDestroy(column, row);
}
