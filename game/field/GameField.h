#pragma once

#include "game/base/GameEnums.h"
#include "game/effects/Effect.h"
#include "game/field/FieldTypes.h"
#include "game/field/GameFieldCell.h"
#include "game/field/LocationConfig.h"

#include "platform/win32/Win32.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace zov {
class Sample;
class Shader;
class UIObject;
} // namespace zov

// The board of one stage: up to 7 x 9 eggs. The player drags a row or a
// column, which slides with wrap-around; the field finds the groups a move
// forms, destroys them, lets the eggs above fall, refills the top, repeats
// for cascades, ends the turn and searches a move for the hint.
//
// The model needs no window, device or content: without a back buffer the
// screen is taken to be the viewport's size, missing pictures and samples
// are skipped, and every random choice comes from the program's one rand().
//
// Drag, line shifting and placement: GameFieldDrag.cpp; groups and the
// resolve: GameFieldGroups.cpp, GameFieldResolve.cpp; new cells, stage
// fill, bonus events and the end of a turn: GameFieldFill.cpp,
// GameFieldBonus.cpp; the move search: GameFieldHint.cpp; runes:
// GameFieldRunes.cpp, GameFieldShuffle.cpp; drawing: GameFieldDraw.cpp.
class GameField : private boost::noncopyable {
public:
    typedef boost::shared_ptr<GameFieldCell> CellPtr;
    // By grid slot, row * 9 + column.
    typedef std::array<CellPtr, kFieldSlots> CellGrid;

    // A link between two eggs: first owns it and carries EBT_LINK.
    struct CellLink {
        CellIndex first;
        CellIndex second;
        boost::shared_ptr<Effect> effect;
    };

    // A press must move further than this many pixels to choose an axis.
    static constexpr float kDragThreshold = 10.0f;
    // A released line slides back, and falling eggs fall, at 5 cells a second.
    static constexpr float kCellsPerTick = 0.0005f;
    // The resolve waits this long after the last mark before the columns shift.
    static constexpr uint32_t kMarkWait = 5000;
    // Pops closer together than this are heard once.
    static constexpr uint32_t kPopInterval = 1500;
    // Held while the field is busy, so that no hint shows.
    static constexpr uint32_t kHintHeld = 300000;
    // A fill draws an egg at most this many times before it settles for the
    // kind that completes the smallest group.
    static constexpr int kMaxRedraws = 64;
    // The bonus value that stands for a rune in a bonus event.
    static constexpr int kRuneEvent = MAX_BONUSES;

    GameField();
    ~GameField();

    // The location's background; the turn count restarts; the first call
    // joins the device-reset signal.
    void SetLocation(const LocationConfig& location);
    // Copies the stage and fills the field without groups.
    void StartStage(const LocationConfig::StageConfig& stage);
    // The field's rectangle from an interface control: a smaller stage gets a
    // proportionally smaller rectangle centred on it.
    void SetFrame(const boost::shared_ptr<zov::UIObject>& control);
    // left, top, right, bottom in centred interface units (y up).
    void SetRect(float left, float top, float right, float bottom);

    void Update(uint32_t dt);
    // Screen pixels; true when the field took the message.
    bool OnMouse(float x, float y, unsigned message, unsigned wparam);

    // Searches the first move that forms a group and remembers it.
    [[nodiscard]] bool FindMove();
    // The hint's point in interface units; false without a remembered move.
    [[nodiscard]] bool GetHintPosition(float& x, float& y);
    void UseGoodPowerBonuses(const bool& power, const int& count);
    // The landing of a delivered bonus event.
    void ApplyBonus(int row, int column, const EEggBonusType& bonus, const EEggBonusClass& bonusClass);
    // A rune for the cell, chosen among the stage's allowed runes.
    void PutGameBonus(int column, int row, bool burst);

    // Ends of the effects that egg bonus actions start (GameFieldActions.cpp):
    // a recolour trail lands, a stone or a lock bursts.
    void MakePowerEgg(int column, int row);
    void DestroyStoneCell(int column, int row);
    void DestroyLockCell(int column, int row);

    // Groups and resolving.
    void MarkForDestroy(int column, int row);
    // Whether giving the cell this bonus leaves the field without a new match.
    [[nodiscard]] bool CanPlaceBonus(int column, int row, const EEggBonusType& bonus);
    // Leaves the groups of three or more in the destroy mask.
    void FindGroups(bool keepHighlights);
    void RefillRow(int row);
    void CreateCell(int column, int row);

    // Placement and links.
    void LayoutCells();
    void RemoveCellLinks(int column, int row);
    void ClearLinks();
    // A link record from the first cell (which carries EBT_LINK) to the
    // second, with its effect; false when either is missing or dying.
    bool AddLink(CellIndex first, CellIndex second);

    // The four counts of one flood fill from (column, row).
    int CountGroup(int column, int row, CellMask& visited);
    int CountGroupUpTo(int column, int row, CellMask& visited);
    int CountGroupCells(int column, int row, std::vector<std::pair<int, int>>& cells, CellMask& visited);
    int CountGroupIndices(int column, int row, CellMask& visited, std::vector<CellIndex>& indices);

    // Runes. Screen pixels; true when the rune's action has started.
    [[nodiscard]] bool ApplyGameBonus(float x, float y, const EGameBonusType& kind);
    // One step of the erase-colour chain from the egg at (column, row).
    void StartEraseColor(int column, int row);
    bool Shuffle(int row);
    void UpdateShuffle(uint32_t dt);
    bool StartMagicDust(int row, int column);
    // A dust particle's place in interface units.
    void OnMagicDustHit(float x, float y);
    void ClearLocks();
    void StripBonuses();

    // Drawing, in the play screen's order; the shuffle only in EFS_SHUFFLE.
    void RenderBackground();
    void RenderCells();
    void RenderHint();
    void RenderShuffle();
    // Appends the field's pictures, particle files and samples, then the cells'.
    static void Preload(PrecacheTaskList& tasks);

    // Read by the play screen, tools and tests.
    EFieldState GetState() const { return mState; }
    int GetTurnCount() const { return mTurnCount; }
    int GetRows() const { return mStageConfig.rows; }
    int GetColumns() const { return mStageConfig.columns; }
    const LocationConfig::StageConfig& GetStageConfig() const { return mStageConfig; }
    const CellPtr& GetCell(int column, int row) const { return mCells[Slot(column, row)]; }
    const CellGrid& GetCells() const { return mCells; }
    const CellPtr& GetWrapCell(int line) const { return mWrapCells[line]; }
    const std::vector<CellLink>& GetLinks() const { return mLinks; }
    const CellMask& GetDestroyMask() const { return mDestroyMask; }
    EDragAxis GetDragAxis() const { return mDragAxis; }
    const std::bitset<kFieldMaxColumns>& GetDragLines() const { return mDragLines; }
    float GetDragOffset() const { return mDragOffset; }
    float GetFallOffset(CellIndex index) const { return mFallOffsets[index]; }
    const std::set<CellIndex>& GetFallingCells() const { return mFallingCells; }
    EDragAxis GetHintAxis() const { return mHintAxis; }
    int GetHintLine() const { return mHintLine; }
    int GetHintOffset() const { return mHintOffset; }
    uint32_t GetHintTime() const { return mHintTime; }
    uint32_t GetShuffleTime() const { return mShuffleTime; }
    uint32_t GetShuffleRowTime() const { return mShuffleRowTime; }
    int GetShuffleRow() const { return mShuffleRow; }
    int GetShuffleSeed() const { return mShuffleSeed; }
    float GetShuffleOffset(int row) const { return mShuffleOffsets[row]; }
    // Marks that came during a shuffle, applied when it ends.
    const std::vector<std::pair<int, int>>& GetHeldMarks() const { return mHeldMarks; }
    // The play screen shows the hint by restarting its clock.
    void ShowHint() { mHintTime = 0; }
    float GetRectLeft() const { return mRect[0]; }
    float GetRectTop() const { return mRect[1]; }
    float GetRectRight() const { return mRect[2]; }
    float GetRectBottom() const { return mRect[3]; }

    // Tools and tests: a stage without its fill, and cells set directly.
    void SetStageConfig(const LocationConfig::StageConfig& stage);
    void SetCell(int column, int row, const CellPtr& cell);
    void SetHintMove(EDragAxis axis, int line, int offset);
    void SetTurnCount(int count) { mTurnCount = count; }

    [[nodiscard]] CellIndex IndexOf(int column, int row) const { return row * mStageConfig.columns + column; }
    [[nodiscard]] static int Slot(int column, int row) { return row * kFieldMaxColumns + column; }
    [[nodiscard]] static bool IsDying(const GameFieldCell& cell);
    // Effects call back into the field long after they start, when a smaller
    // stage may have begun: a callback acts only on a slot of the current
    // stage that holds a cell.
    [[nodiscard]] bool HoldsCellInStage(int column, int row) const
    {
        return column >= 0 && column < mStageConfig.columns && row >= 0 && row < mStageConfig.rows &&
               mCells[Slot(column, row)];
    }

    // Signals: cell destroyed, group destroyed (size and mean centre in
    // interface units), cascade, turn ended, help message, bonus event.
    boost::signals2::signal<void(const GameFieldCell*)> mCellDestroyedSignal;
    boost::signals2::signal<void(int, float, float)> mGroupDestroyedSignal;
    boost::signals2::signal<void()> mCascadeSignal;
    boost::signals2::signal<void()> mTurnEndedSignal;
    boost::signals2::signal<void(EHelpMessageType)> mHelpMessageSignal;
    boost::signals2::signal<void(int, int, EEggBonusType, EEggBonusClass)> mBonusEventSignal;

private:
    // The field's rectangle in screen pixels and the size of a cell.
    struct ScreenFrame {
        float kx, ky;
        float left, top, right, bottom;
        float cellWidth, cellHeight;
    };
    // What the flood fill records besides the visited set.
    struct FillRecord {
        std::vector<CellIndex>* indices = nullptr;
        std::vector<std::pair<int, int>>* cells = nullptr;
        // Taken indexes above this are skipped (cells not yet filled).
        CellIndex limit = kFieldSlots;
    };

    [[nodiscard]] ScreenFrame GetScreenFrame() const;
    int Fill(int column, int row, CellMask& visited, const FillRecord& record);
    [[nodiscard]] bool IsWild(int column, int row) const;

    // State steps.
    void UpdateIdle();
    void UpdateDrag();
    void UpdateRelease(uint32_t dt);
    void ResolveMatches();
    void UpdateFall(uint32_t dt);

    // Drag.
    void ShiftLine(bool testMode, int length, int count, float& anchor, float& delta, float cellSize);
    void SpreadDragThroughLinks(bool testMode);
    [[nodiscard]] int LineSlot(int line, int position) const;
    void LineOf(CellIndex index, int& line, int& position) const;
    void UpdateWrapCells(int length);
    void PlayBlockFeedback(const std::vector<CellPtr>& locks, const std::vector<CellPtr>& links, int steps);
    void StartBlockSound(DWORD& channel, const boost::shared_ptr<const zov::Sample>& start,
                         const boost::shared_ptr<const zov::Sample>& loop);
    void EndBlockSound(DWORD& channel, const boost::shared_ptr<const zov::Sample>& end);
    void StopBlockSounds();
    // The drag ends with its lines where they stand.
    void EndDrag();
    void OnDeviceReset(bool resetting);
    void PlaceCell(GameFieldCell& cell, float x, float y, float width, float height, float u1, float v1,
                   float u2, float v2);
    void PlaceLinks();

    // Resolve.
    void SignalGroups();
    void FireBonuses();
    void DestroyMarked();
    void ShiftColumns();
    bool MakePowerEgg(const std::vector<std::pair<int, int>>& cells);

    // Egg bonus actions: GameFieldActions.cpp.
    void FireBonusAction(int column, int row, EEggBonusType bonus);
    void FireBomb(int column, int row);
    void FireRecolor(int column, int row);
    void FireLightning(int column, int row);
    // A row blast (EDA_ROW) or a column blast (EDA_COLUMN).
    void FireLineDestroy(int column, int row, EDragAxis axis);
    void FireLinkDestroy(int column, int row);
    void FireStoneDestroy(int column, int row);
    void FireLockDestroy(int column, int row);
    void StartDelayedMark(int column, int row, unsigned int delay);
    void BurstAndMark(int column, int row, const char* file);
    // Up, down, left, right, those inside the stage.
    void AppendNeighbours(int column, int row, std::vector<std::pair<int, int>>& targets) const;
    // A slot's centre, the cell's own where there is one.
    [[nodiscard]] zov::Vec2 ScreenCenter(int column, int row) const;
    [[nodiscard]] zov::Vec2 InterfaceCenter(int column, int row) const;
    [[nodiscard]] bool IsStone(int column, int row) const;

    // New cells.
    [[nodiscard]] EEggType DrawKind() const;
    [[nodiscard]] EEggBonusType DrawBonus(EEggType kind) const;
    // Draws until the new egg completes no group, at most kMaxRedraws times;
    // true when it had to settle for the plain egg of the smallest group.
    bool FillSlot(int column, int row, bool upTo);
    [[nodiscard]] int CountForFill(int column, int row, bool upTo);
    void EndTurn();
    void NotifyNewCell(const GameFieldCell& cell) const;
    [[nodiscard]] std::vector<int> AllowedRunes() const;
    void Burst(const char* file, const GameFieldCell& cell, const char* positionName) const;
    void MakeLinkTo(int column, int row);

    // Runes, shuffle and drawing helpers.
    // The centre of a slot in interface units (origin top left, y down).
    [[nodiscard]] zov::Vec2 SlotCenter(int column, int row) const;
    // A row placed like a dragged one, by its own offset.
    void PlaceShuffledRow(int row, const ScreenFrame& f);
    void EndShuffle();
    // Whether a mark for the slot waits for the shuffle's end.
    [[nodiscard]] bool IsHeld(int column, int row) const;

    // Helpers of the move search: one shift of the dragged lines, tried and taken back.
    bool TryShift(EDragAxis axis, int offset, const CellGrid& cells, const std::vector<CellLink>& links);
    void RestoreCells(const CellGrid& cells, const std::vector<CellLink>& links);

    CellGrid mCells;
    std::array<CellPtr, kFieldMaxColumns> mWrapCells;
    EDragAxis mDragAxis;
    std::bitset<kFieldMaxColumns> mDragLines;
    float mDragOffset;
    // Whole cells the dragged lines stand from their order at the press.
    int mDragShift;
    std::vector<CellLink> mLinks;
    float mAnchor[2];
    float mPressPoint[2];
    float mDragDelta[2];
    boost::shared_ptr<zov::Shader> mBackgroundShader;
    boost::shared_ptr<zov::Shader> mCheckerShader;
    EFieldState mState;
    CellMask mDestroyMask;
    bool mResolveStarted;
    float mFallOffsets[kFieldSlots];
    std::set<CellIndex> mFallingCells;
    LocationConfig::StageConfig mStageConfig;
    float mRect[4];
    uint32_t mTimeSinceMark;
    int mDestroyedCount;
    bool mCrossBonus;
    int mTurnCount;
    EDragAxis mHintAxis;
    int mHintLine;
    int mHintOffset;
    boost::shared_ptr<zov::Shader> mHintArrowShader;
    boost::shared_ptr<zov::Shader> mHintGlowShader;
    uint32_t mHintTime;
    uint32_t mShuffleTime;
    uint32_t mShuffleRowTime;
    int mShuffleRow;
    int mShuffleSeed;
    float mShuffleOffsets[kFieldMaxRows];
    std::vector<std::pair<int, int>> mHeldMarks;
    boost::shared_ptr<zov::Shader> mShuffleBlurShaders[3];
    DWORD mLockChannel;
    DWORD mLinkChannel;
    boost::shared_ptr<const zov::Sample> mLockStart, mLockLoop, mLockEnd;
    boost::shared_ptr<const zov::Sample> mLinkStart, mLinkLoop, mLinkEnd;
    boost::shared_ptr<const zov::Sample> mPowerSample;
    boost::shared_ptr<const zov::Sample> mRecolorSample;
    boost::shared_ptr<const zov::Sample> mPopSamples[3];
    boost::shared_ptr<const zov::Sample> mHintSample;
    uint32_t mTimeSincePop;
    boost::signals2::scoped_connection mDeviceResetConnection;
};
