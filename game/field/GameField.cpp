/*
 * Sets up the field, its layout rectangle and its screen mapping, and drives it each tick. Update
 * advances the timers and runs the step of the current state. It then updates every cell inside
 * the stage, the wrap cells and the link effects. OnMouse turns presses, moves and releases into
 * the anchor and drag delta that UpdateIdle and the drag step read. EndDrag returns the field to
 * idle. The device-reset connection lays the cells out again once a reset has finished.
 */
#include "game/field/GameField.h"

#include "engine/media/Render.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIObject.h"

#include <algorithm>

namespace {

// Message and button-flag values compared with the message and wparam that OnMouse receives.
const unsigned kButtonDown = 0x201;
const unsigned kButtonUp = 0x202;
const unsigned kMouseMove = 0x200;
const unsigned kLeftButtonHeld = 0x0001;

boost::shared_ptr<const zov::Sample> LoadSample(const char* name)
{
    // Taken from the shared sample cache. An empty pointer is stored as it is.
    return zov::g_sampleCache.Get(name);
}

} // namespace

// An anchor of -1 means no press is held, because both coordinates must be above 0 for the press
// to count. mHintTime starts at kHintHeld, so the hint clock counts as not restarted until
// ShowHint sets it to 0.
GameField::GameField()
    : mDragAxis(EDA_NONE), mDragOffset(0.0f), mDragShift(0), mAnchor{-1.0f, -1.0f}, mPressPoint{0.0f, 0.0f},
      mDragDelta{0.0f, 0.0f}, mState(EFS_IDLE), mResolveStarted(false), mFallOffsets(),
      mRect{-100.0f, -100.0f, 100.0f, 100.0f}, mTimeSinceMark(0), mDestroyedCount(0), mCrossBonus(false),
      mTurnCount(0), mHintAxis(EDA_NONE), mHintLine(0), mHintOffset(0), mHintTime(kHintHeld), mShuffleTime(0),
      mShuffleRowTime(15000), mShuffleRow(0), mShuffleSeed(0), mShuffleOffsets(), mLockChannel(0),
      mLinkChannel(0), mTimeSincePop(0)
{
    mCheckerShader = zov::g_shaderCache.Get("textures\\system\\white_alpha.shader");
    mHintArrowShader = zov::g_shaderCache.Get("textures\\interface\\hint_arrow.shader");
    mHintGlowShader = zov::g_shaderCache.Get("textures\\sfx\\basic_blur_add.shader");
    mShuffleBlurShaders[0] = zov::g_shaderCache.Get("textures\\sfx\\row_motion_blur_alpha.shader");
    mShuffleBlurShaders[1] = zov::g_shaderCache.Get("textures\\sfx\\row_motion_blur2_alpha.shader");
    mShuffleBlurShaders[2] = zov::g_shaderCache.Get("textures\\sfx\\row_motion_blur3_alpha.shader");
    mLockStart = LoadSample("sounds\\egg_block_lock_start.sample");
    mLockLoop = LoadSample("sounds\\egg_block_lock_loop.sample");
    mLockEnd = LoadSample("sounds\\egg_block_lock_end.sample");
    mLinkStart = LoadSample("sounds\\egg_block_link_start.sample");
    mLinkLoop = LoadSample("sounds\\egg_block_link_loop.sample");
    mLinkEnd = LoadSample("sounds\\egg_block_link_end.sample");
    mPowerSample = LoadSample("sounds\\egg_power.sample");
    mRecolorSample = LoadSample("sounds\\egg_recolor.sample");
    mPopSamples[0] = LoadSample("sounds\\egg_pop3.sample");
    mPopSamples[1] = LoadSample("sounds\\egg_pop6.sample");
    mPopSamples[2] = LoadSample("sounds\\egg_popN.sample");
    mHintSample = LoadSample("sounds\\hint_show.sample");
}

GameField::~GameField()
{
    // The link effects go with their records: the field drew them itself,
    // and a board that is going away has nothing left to fade them over.
    StopBlockSounds();
}

void GameField::SetLocation(const LocationConfig& location)
{
    // Reset first, so a location without a background shader does not keep the previous location's
    // one.
    mBackgroundShader.reset();
    if (!location.background_shader.empty())
        mBackgroundShader = zov::g_shaderCache.Get(location.background_shader);
    mTurnCount = 0;
    // Connected only once. The scoped connection disconnects when the field is destroyed, so the
    // lambda's this is not called after that.
    if (!mDeviceResetConnection.connected())
        mDeviceResetConnection =
            zov::Render::Instance()->mDeviceReset.connect([this](bool resetting) { OnDeviceReset(resetting); });
}

void GameField::SetStageConfig(const LocationConfig::StageConfig& stage)
{
    mStageConfig = stage;
    // The cell array and the masks hold no more than this.
    mStageConfig.rows = std::max(1, std::min<int>(mStageConfig.rows, kFieldMaxRows));
    mStageConfig.columns = std::max(1, std::min<int>(mStageConfig.columns, kFieldMaxColumns));
}

void GameField::SetCell(int column, int row, const CellPtr& cell)
{
    // Slot uses the fixed stride of 9, whatever the stage's width.
    mCells[Slot(column, row)] = cell;
}

void GameField::SetHintMove(EDragAxis axis, int line, int offset)
{
    mHintAxis = axis;
    mHintLine = line;
    mHintOffset = offset;
}

bool GameField::IsDying(const GameFieldCell& cell)
{
    return cell.mState == ECS_DESTROY || cell.mState == ECS_DEAD;
}

void GameField::SetFrame(const boost::shared_ptr<zov::UIObject>& control)
{
    if (!control)
        return;
    // The control's size stands for half the full field. For example, a control 900 wide with a
    // 7-column stage gives halfWidth 700, a rectangle 1400 wide.
    const float halfWidth = control->GetWidth() * (1.0f / kFieldMaxColumns) * mStageConfig.columns;
    const float halfHeight = control->GetHeight() * (1.0f / kFieldMaxRows) * mStageConfig.rows;
    // Top adds the half height, because interface y points up.
    SetRect(control->GetX() - halfWidth, control->GetY() + halfHeight, control->GetX() + halfWidth,
            control->GetY() - halfHeight);
}

void GameField::SetRect(float left, float top, float right, float bottom)
{
    mRect[0] = left;
    mRect[1] = top;
    mRect[2] = right;
    mRect[3] = bottom;
    // The cells are placed again at once from the new rectangle.
    LayoutCells();
}

GameField::ScreenFrame GameField::GetScreenFrame() const
{
    // Read on every use, so that a new video mode or viewport size counts
    // from the next frame; without a back buffer the screen is the viewport.
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float w = static_cast<float>(viewport->GetWidth());
    const float h = static_cast<float>(viewport->GetHeight());
    const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
    ScreenFrame f;
    // For example, a 1024-pixel back buffer over an 800-wide viewport gives kx 1.28. A back buffer
    // or viewport of size zero gives 1.
    f.kx = pp.BackBufferWidth > 0 && w > 0.0f ? static_cast<float>(pp.BackBufferWidth) / w : 1.0f;
    f.ky = pp.BackBufferHeight > 0 && h > 0.0f ? static_cast<float>(pp.BackBufferHeight) / h : 1.0f;
    // Interface units are centred with y up, while screen pixels start at the top left with y
    // down. So x adds half the width, and y is subtracted from half the height. A left edge of
    // -100 in an 800-wide viewport gives 300 times kx.
    f.left = (w / 2 + mRect[0]) * f.kx;
    f.top = (h / 2 - mRect[1]) * f.ky;
    f.right = (w / 2 + mRect[2]) * f.kx;
    f.bottom = (h / 2 - mRect[3]) * f.ky;
    // The divisors are mStageConfig's columns and rows, which SetStageConfig keeps at 1 or more.
    f.cellWidth = (mRect[2] - mRect[0]) / mStageConfig.columns * f.kx;
    f.cellHeight = (mRect[1] - mRect[3]) / mStageConfig.rows * f.ky;
    return f;
}

void GameField::Update(uint32_t dt)
{
    mTimeSinceMark += dt;
    mHintTime += dt;
    mTimeSincePop += dt;
    // The timers run in every state, but outside idle the hint clock is pinned at kHintHeld.
    if (mState != EFS_IDLE)
        mHintTime = kHintHeld;
    switch (mState) {
    case EFS_IDLE:
        UpdateIdle();
        break;
    case EFS_DRAG:
        UpdateDrag();
        break;
    case EFS_RELEASE:
        UpdateRelease(dt);
        break;
    case EFS_RESOLVE:
        ResolveMatches();
        break;
    case EFS_FALL:
        UpdateFall(dt);
        break;
    case EFS_SHUFFLE:
        UpdateShuffle(dt);
        break;
    }
    // Cells update after the state step, so a cell that the step created or moved also gets this
    // tick's dt. Only slots inside the stage's rows and columns are visited.
    for (int r = 0; r < mStageConfig.rows; ++r)
        for (int c = 0; c < mStageConfig.columns; ++c)
            if (const CellPtr& cell = mCells[Slot(c, r)])
                cell->Update(dt);
    for (const CellPtr& cell : mWrapCells)
        if (cell)
            cell->Update(dt);
    for (const CellLink& link : mLinks)
        if (link.effect)
            (void)link.effect->Update(dt);
}

void GameField::UpdateIdle()
{
    // Pending marks move the field to the resolve and make it start again from its first step.
    if (mDestroyMask.any()) {
        mState = EFS_RESOLVE;
        mResolveStarted = false;
    }
    // A held press wins over marks: the drag comes first.
    if (mAnchor[0] > 0.0f && mAnchor[1] > 0.0f)
        mState = EFS_DRAG;
}

bool GameField::OnMouse(float x, float y, unsigned message, unsigned wparam)
{
    // In any other state the mouse is ignored, and false lets the message pass on.
    if (mState != EFS_IDLE && mState != EFS_DRAG)
        return false;
    const ScreenFrame f = GetScreenFrame();
    switch (message) {
    case kButtonDown:
        // A press outside the field's screen rectangle is not taken. On screen, top is the smaller
        // y.
        if (x < f.left || x > f.right || y < f.top || y > f.bottom)
            return false;
        // A new press clears the delta and the whole-cell shift left over from an earlier drag.
        mAnchor[0] = mPressPoint[0] = x;
        mAnchor[1] = mPressPoint[1] = y;
        mDragDelta[0] = mDragDelta[1] = 0.0f;
        mDragShift = 0;
        return true;
    case kMouseMove:
        // With the button held, only the delta from the anchor changes, and the drag step reads
        // it. A move without a held anchor is still taken.
        if (wparam & kLeftButtonHeld) {
            if (mAnchor[0] > 0.0f && mAnchor[1] > 0.0f) {
                mDragDelta[0] = x - mAnchor[0];
                mDragDelta[1] = y - mAnchor[1];
            }
            return true;
        }
        // Released outside the window: a line with an axis slides back.
        if (mState == EFS_DRAG && mDragAxis != EDA_NONE)
            mState = EFS_RELEASE;
        StopBlockSounds();
        return true;
    case kButtonUp:
        // With no pending marks and a chosen axis, the line slides back in EFS_RELEASE. Otherwise
        // the lines stay where they stand and the field goes idle, so a release with pending marks
        // skips the slide.
        if (mDestroyMask.none() && mDragAxis != EDA_NONE)
            mState = EFS_RELEASE;
        else
            EndDrag();
        StopBlockSounds();
        return true;
    default:
        return false;
    }
}

void GameField::EndDrag()
{
    // Clears everything a press set, so UpdateIdle does not start a drag again on the next tick.
    mDragAxis = EDA_NONE;
    mAnchor[0] = mAnchor[1] = -1.0f;
    mDragLines.reset();
    mDragShift = 0;
    mState = EFS_IDLE;
}

void GameField::OnDeviceReset(bool resetting)
{
    // Layout waits for the end of a reset, so the cells are placed from the present parameters as
    // they stand after it.
    if (!resetting)
        LayoutCells();
}
