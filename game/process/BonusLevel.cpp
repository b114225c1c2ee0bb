/*
 * Builds and runs the end-of-location board. Start fills the configured rows and columns with eggs
 * and bonuses drawn from the configuration's odds. GetFrame turns the interface-unit rectangle
 * from SetBoardRect into screen pixels for layout, hit testing and drawing. Hovering selects the
 * group under the pointer, and a click on an idle board moves it to resolving. Update then steps
 * the state and ticks every cell. Start must come before SetBoardRect, because the rectangle
 * scales with the configured size, and every viewport resize reruns Layout.
 */
#include "game/process/BonusLevel.h"

#include "game/base/PrecacheTaskMakers.h"
#include "game/field/GameFieldCell.h"

#include "engine/media/Render.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

#include "platform/host/Platform.h"

#include <algorithm>

namespace {

// OnMouse acts only on these two message values; any other message inside the board returns false.
const unsigned kMouseMove = 0x200;
const unsigned kLeftButtonDown = 0x201;
// Help ids sent through mHelpRequested.
const int kHelpBigGroup = 28;
const int kHelpBoardCleared = 27;

const char* const kCheckerShader = "textures\\system\\white_alpha.shader";
// The order matters: the constructor maps entries 0 to 3 to mPop3, mPop6, mPopN and
// mRecolorSample, and Preload precaches the same list.
const char* const kSamples[] = {"sounds\\egg_pop3.sample", "sounds\\egg_pop6.sample", "sounds\\egg_popN.sample",
                                "sounds\\egg_recolor.sample"};

float UniformDraw()
{
    // Divides by the same maximum, so a draw of exactly 1 is possible.
    return static_cast<float>(plat::rand()) / static_cast<float>(plat::RAND_MAX15);
}

} // namespace

// The interface size starts at 640 × 480 until SetInterfaceSize changes it.
GameProcess::BonusLevel::BonusLevel()
    : mActiveColumns(0), mRemaining(0), mLeft(0.0f), mTop(0.0f), mRight(0.0f), mBottom(0.0f), mRows(0),
      mColumns(0), mState(EBLS_IDLE), mPassDone(false), mStrikeTimer(0), mFallOffsets(), mCollapseOffsets(),
      mInterfaceWidth(640), mInterfaceHeight(480)
{
    mChecker = zov::g_shaderCache.Get(kCheckerShader);
    mPop3 = zov::g_sampleCache.Get(kSamples[0]);
    mPop6 = zov::g_sampleCache.Get(kSamples[1]);
    mPopN = zov::g_sampleCache.Get(kSamples[2]);
    mRecolorSample = zov::g_sampleCache.Get(kSamples[3]);
    // Every resize of the viewport lays the cells out for the new size.
    mResizeConnection = zov::Viewport::Instance()->mSizeChanged.connect([this] { Layout(); });
}

// mResizeConnection is a scoped_connection, so destroying it disconnects the resize handler that
// captured this.
GameProcess::BonusLevel::~BonusLevel() = default;

void GameProcess::BonusLevel::Preload(PrecacheTaskList& tasks)
{
    tasks.push_back(MakeShaderPrecacheTask(kCheckerShader));
    for (const char* sample : kSamples)
        tasks.push_back(MakeSamplePrecacheTask(sample));
}

void GameProcess::BonusLevel::SetInterfaceSize(unsigned width, unsigned height)
{
    // A zero width or height is ignored and the previous size is kept.
    if (width > 0 && height > 0) {
        mInterfaceWidth = width;
        mInterfaceHeight = height;
    }
}

void GameProcess::BonusLevel::LoadBackground(const LocationConfig& config)
{
    // An empty name clears the background, and Render then skips it.
    mBackground = config.background_shader.empty() ? boost::shared_ptr<zov::Shader>()
                                                   : zov::g_shaderCache.Get(config.background_shader);
}

void GameProcess::BonusLevel::Start(const LocationConfig& config)
{
    // Nothing of an earlier, larger board may stay: strikes pick slots
    // outside the configured size and a stale selected egg never dies.
    for (CellPtr& cell : mBoard)
        cell.reset();
    mSelection.reset();
    std::fill(std::begin(mFallOffsets), std::end(mFallOffsets), 0.0f);
    std::fill(std::begin(mCollapseOffsets), std::end(mCollapseOffsets), 0.0f);
    mFalling.clear();
    mCollapsing.clear();
    mPassDone = false;

    mConfig = config;
    // Clamped to 1 up to the slot grid: rows of 0 give 1, and rows of 20 give kRows (14).
    mRows = std::max(1, std::min<int>(config.bonus_level.rows, kRows));
    mColumns = std::max(1, std::min<int>(config.bonus_level.columns, kColumns));
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            CreateCell(c, r);
    // Idle comes before Layout, because Layout adds fall or collapse offsets only in those states;
    // this way the new cells land at rest.
    mState = EBLS_IDLE;
    mActiveColumns = mColumns;
    Layout();
    mRemaining = mRows * mColumns;
}

EEggType GameProcess::BonusLevel::DrawKind() const
{
    const float* odds = mConfig.bonus_level.egg_probability;
    // Walks the cumulative odds. With odds {0.5, 0.3, 0.2} and r = 0.65, kind 0 fails, r becomes
    // 0.15, and kind 1 is chosen.
    float r = UniformDraw();
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        if (r < odds[kind])
            return static_cast<EEggType>(kind);
        r -= odds[kind];
    }
    // A draw of 1 against odds that sum to 1 passes every kind; the bonus
    // draw still needs an egg: the last kind that can appear takes it.
    for (int kind = MAX_EGGS - 1; kind >= 0; --kind)
        if (odds[kind] > 0.0f)
            return static_cast<EEggType>(kind);
    // Reached only when every kind has zero odds.
    return EET_PHUKTU;
}

void GameProcess::BonusLevel::CreateCell(int column, int row)
{
    const EEggType kind = DrawKind();
    const CellPtr cell = GameFieldCell::Create(kind);
    mBoard[Slot(column, row)] = cell;
    // Each kind has its own row of MAX_BONUSES odds. A draw past their sum leaves the egg without
    // a bonus.
    const float* odds = mConfig.bonus_level.bonus_config.bonus_probability + kind * MAX_BONUSES;
    float r = UniformDraw();
    for (int bonus = 0; bonus < MAX_BONUSES; ++bonus) {
        if (r < odds[bonus]) {
            // A kind that refuses the bonus stays plain.
            (void)cell->SetBonus(static_cast<EEggBonusType>(bonus));
            return;
        }
        r -= odds[bonus];
    }
}

bool GameProcess::BonusLevel::Plays(int column, int row) const
{
    // Bounded by the configured size, not by the kColumns × kRows slot grid.
    return column >= 0 && column < mColumns && row >= 0 && row < mRows;
}

bool GameProcess::BonusLevel::IsGoing(const GameFieldCell& cell)
{
    return cell.mState == ECS_DESTROY || cell.mState == ECS_DEAD;
}

GameProcess::BonusLevel::Frame GameProcess::BonusLevel::GetFrame() const
{
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    Frame f;
    // Without a back buffer the screen is the viewport.
    f.rw = pp.BackBufferWidth > 0 && w > 0.0f ? static_cast<float>(pp.BackBufferWidth) / w : 1.0f;
    f.rh = pp.BackBufferHeight > 0 && h > 0.0f ? static_cast<float>(pp.BackBufferHeight) / h : 1.0f;
    // Clamped so that a board read before Start does not divide by zero.
    const int columns = std::max(mColumns, 1);
    const int rows = std::max(mRows, 1);
    f.cellWidth = (mRight - mLeft) / static_cast<float>(columns) * f.rw;
    f.cellHeight = (mTop - mBottom) / static_cast<float>(rows) * f.rh;
    // Interface x is centred and y points up, so (w/2 + mLeft) and (h/2 − mTop) give the top-left
    // corner with y growing downward. For example, w = 640 and mLeft = −200 give originX = 120 ×
    // rw.
    f.originX = (w / 2 + mLeft) * f.rw;
    f.originY = (h / 2 - mTop) * f.rh;
    return f;
}

void GameProcess::BonusLevel::BoardScale(float& sx, float& sy) const
{
    const Frame f = GetFrame();
    sx = 1.0f / f.rw;
    sy = 1.0f / f.rh;
}

zov::Vec2 GameProcess::BonusLevel::SlotCenter(int column, int row) const
{
    const Frame f = GetFrame();
    return zov::Vec2(f.originX + f.cellWidth * (static_cast<float>(column) + 0.5f),
                     f.originY + f.cellHeight * (static_cast<float>(row) + 0.5f));
}

void GameProcess::BonusLevel::Layout()
{
    const Frame f = GetFrame();
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            const int slot = Slot(c, r);
            const CellPtr& cell = mBoard[slot];
            if (!cell)
                continue;
            float x = f.originX + f.cellWidth * (static_cast<float>(c) + 0.5f);
            float y = f.originY + f.cellHeight * (static_cast<float>(r) + 0.5f);
            // Pixel y grows downward, so subtracting moves a falling cell up by its offset in
            // cells; a collapse shifts cells right by theirs.
            if (mState == EBLS_FALL)
                y -= f.cellHeight * mFallOffsets[slot];
            else if (mState == EBLS_COLLAPSE)
                x += f.cellWidth * mCollapseOffsets[slot];
            cell->SetGeometry(x, y, f.cellWidth, f.cellHeight, 0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
}

void GameProcess::BonusLevel::SetBoardRect(const zov::UIObject& placeholder)
{
    // The placeholder's extents are scaled by the configured share of the grid. With 12 of 24
    // columns, d is half the placeholder width, and the board spans X − d to X + d. y points up,
    // so top is Y + e.
    const float d = placeholder.GetWidth() * static_cast<float>(mColumns) / static_cast<float>(kColumns);
    const float e = placeholder.GetHeight() * static_cast<float>(mRows) / static_cast<float>(kRows);
    mLeft = placeholder.GetX() - d;
    mRight = placeholder.GetX() + d;
    mTop = placeholder.GetY() + e;
    mBottom = placeholder.GetY() - e;
    Layout();
    // The line ends come after Layout because SlotCenter reads the new rectangle through GetFrame.
    mLineStart = SlotCenter(0, 0);
    mLineEnd = SlotCenter(std::max(mColumns, 1) - 1, std::max(mRows, 1) - 1);
}

void GameProcess::BonusLevel::SetBoardRect(const boost::shared_ptr<zov::UIObject>& placeholder)
{
    if (placeholder)
        SetBoardRect(*placeholder);
}

void GameProcess::BonusLevel::GetBoardRect(float& left, float& top, float& right, float& bottom) const
{
    left = mLeft;
    top = mTop;
    right = mRight;
    bottom = mBottom;
}

bool GameProcess::BonusLevel::OnMouse(float x, float y, unsigned message)
{
    const Frame f = GetFrame();
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    // Same conversion as GetFrame, so hits match the drawn cells.
    const float left = (mLeft + w / 2) * f.rw;
    const float top = (h / 2 - mTop) * f.rh;
    const float right = (mRight + w / 2) * f.rw;
    const float bottom = (h / 2 - mBottom) * f.rh;
    // A point outside returns false so that others can handle it.
    if (x < left || y < top || x > right || y > bottom)
        return false;
    if (message == kMouseMove) {
        if (mState == EBLS_IDLE && f.cellWidth > 0.0f && f.cellHeight > 0.0f) {
            // x exactly at the right edge gives column == mColumns, which Plays rejects.
            const int column = static_cast<int>((x - left) / f.cellWidth);
            const int row = static_cast<int>((y - top) / f.cellHeight);
            if (Plays(column, row))
                SelectGroupAt(column, row);
        }
        // A move inside the board counts as taken in every state, even when nothing is selected.
        return true;
    }
    // A click does something only on an idle board with a lit group. Otherwise it returns false.
    if (message == kLeftButtonDown && mState == EBLS_IDLE && mSelection.any()) {
        mState = EBLS_RESOLVE;
        mPassDone = false;
        // A group of kBigGroup (10) or more eggs asks for its help entry.
        if (static_cast<int>(mSelection.count()) >= kBigGroup)
            mHelpRequested(kHelpBigGroup);
        return true;
    }
    return false;
}

void GameProcess::BonusLevel::Update(uint32_t dt)
{
    // The strike timer runs in every state.
    mStrikeTimer += dt;
    switch (mState) {
    case EBLS_IDLE:
        // Sent on every tick for as long as an idle board stays empty.
        if (mRemaining == 0)
            mHelpRequested(kHelpBoardCleared);
        break;
    case EBLS_RESOLVE: ResolveGroup(); break;
    case EBLS_FALL: UpdateFall(dt); break;
    case EBLS_COLLAPSE: UpdateCollapse(dt); break;
    }
    // Cells tick after the state step, so a change of state this tick is already in place.
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            if (const CellPtr& cell = mBoard[Slot(c, r)])
                cell->Update(dt);
}

// Multiplies before dividing, so 6 columns over a 640 width give 6 × 640 / 12 = 320. The unsigned
// division truncates.
void GameProcess::BonusLevel::EnterBoardViewport() const
{
    // The same size the play screen gives its board viewport.
    zov::Viewport::Instance()->SetSize(static_cast<unsigned>(mColumns) * mInterfaceWidth / 12u,
                                       static_cast<unsigned>(mRows) * mInterfaceHeight / 7u);
}

// Restores the interface size that EnterBoardViewport left.
void GameProcess::BonusLevel::LeaveBoardViewport() const
{
    zov::Viewport::Instance()->SetSize(mInterfaceWidth, mInterfaceHeight);
}
