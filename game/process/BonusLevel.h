#pragma once

#include "game/base/GameEnums.h"
#include "game/base/PrecacheTask.h"
#include "game/field/LocationConfig.h"
#include "game/process/GameProcess.h"

#include "engine/core/Vec2.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <set>

class GameFieldCell;

namespace zov {
class Sample;
class Shader;
class UIObject;
} // namespace zov

enum EBonusLevelState { EBLS_IDLE = 0, EBLS_RESOLVE = 1, EBLS_FALL = 2, EBLS_COLLAPSE = 3 };

// The board game at the end of a location: hovering lights the group under
// the pointer, a click removes it, bonuses strike further eggs, eggs fall
// and empty columns close from the right. Slots are column + row x 24
// whatever the configured size; only the configured rows and columns play.
//
// Object, start, layout, mouse and update: BonusLevel.cpp; group search and
// the hover: BonusLevelGroups.cpp; resolve passes, fall and collapse:
// BonusLevelResolve.cpp; bonus strikes and their callbacks:
// BonusLevelStrikes.cpp; drawing: BonusLevelDraw.cpp.
class GameProcess::BonusLevel : private boost::noncopyable {
public:
    typedef boost::shared_ptr<GameFieldCell> CellPtr;

    static constexpr int kColumns = 24;
    static constexpr int kRows = 14;
    static constexpr int kSlots = kColumns * kRows;
    // After a strike a pass waits this long for further strikes.
    static constexpr uint32_t kStrikeRest = 1000;
    // A click on this many eggs earns its trophy.
    static constexpr int kBigGroup = 10;

    BonusLevel();
    ~BonusLevel();

    static void Preload(PrecacheTaskList& tasks);

    void LoadBackground(const LocationConfig& config);
    // A new board of the configuration's bonus-level size.
    void Start(const LocationConfig& config);
    // The board's rectangle from the placeholder control, in the current viewport.
    void SetBoardRect(const zov::UIObject& placeholder);
    // The same from the play screen's control; nothing without one.
    void SetBoardRect(const boost::shared_ptr<zov::UIObject>& placeholder);
    void Update(uint32_t dt);
    void Render();
    // x, y in screen pixels; true when the board took the message.
    bool OnMouse(float x, float y, unsigned message);
    // Whether a click can still remove something.
    [[nodiscard]] bool HasMoves() const;
    int GetRemaining() const { return mRemaining; }

    // The play interface's size: strike callbacks, which run outside the
    // play screen's calls, enter the board viewport and come back to it.
    void SetInterfaceSize(unsigned width, unsigned height);

    // Strike callbacks, run by the effects the strikes start.
    void MarkCell(int column, int row);
    void RecolorCell(int column, int row);
    void StoneBurst(int column, int row);
    void LockBurst(int column, int row);

    // Read by the play screen, tools and tests.
    [[nodiscard]] static int Slot(int column, int row) { return column + row * kColumns; }
    const CellPtr& GetCell(int column, int row) const { return mBoard[Slot(column, row)]; }
    // Tests build their boards here; Layout places the cells.
    void SetCell(int column, int row, const CellPtr& cell) { mBoard[Slot(column, row)] = cell; }
    void SetRemaining(int remaining) { mRemaining = remaining; }
    int GetRows() const { return mRows; }
    int GetColumns() const { return mColumns; }
    int GetActiveColumns() const { return mActiveColumns; }
    EBonusLevelState GetState() const { return mState; }
    const std::bitset<kSlots>& GetSelection() const { return mSelection; }
    uint32_t GetStrikeTimer() const { return mStrikeTimer; }
    void GetBoardRect(float& left, float& top, float& right, float& bottom) const;
    const zov::Vec2& GetLineStart() const { return mLineStart; }
    const zov::Vec2& GetLineEnd() const { return mLineEnd; }
    // The centre of a slot in screen pixels, where the layout puts its cell at rest.
    [[nodiscard]] zov::Vec2 SlotCenter(int column, int row) const;
    // The pop a pass of this many removed eggs plays; null for none.
    [[nodiscard]] static const char* PopSampleName(int total);
    // Members of the group that a click on the slot would start (1 for a lone or wild egg).
    [[nodiscard]] int CountGroup(int column, int row) const;
    void Layout();
    void SelectGroupAt(int column, int row);

    boost::signals2::signal<void(int, float, float)> mGroupRemoved;
    boost::signals2::signal<void(int)> mHelpRequested;
    boost::signals2::signal<void()> mSettled;

private:
    typedef std::bitset<kSlots> SlotMask;

    // Pixels per interface unit and the layout's cell frame, read from the
    // viewport in force.
    struct Frame {
        float rw, rh;
        float originX, originY;
        float cellWidth, cellHeight;
    };
    [[nodiscard]] Frame GetFrame() const;
    // Board units per pixel: viewport size over render size.
    void BoardScale(float& sx, float& sy) const;

    void CreateCell(int column, int row);
    [[nodiscard]] EEggType DrawKind() const;
    [[nodiscard]] bool Plays(int column, int row) const;
    [[nodiscard]] static bool IsGoing(const GameFieldCell& cell);
    // The shared search: the group from the seed, in the order visited.
    int FindGroup(int column, int row, SlotMask& members) const;

    void ResolveGroup();
    void FirePass(float sx, float sy);
    void ReportGroups(float sx, float sy);
    void PlayPopSound(int total) const;
    void DestroySelected();
    [[nodiscard]] bool PassDone() const;
    void ClosePass();
    void UpdateFall(uint32_t dt);
    [[nodiscard]] bool StartCollapse();
    void UpdateCollapse(uint32_t dt);
    void Settle();

    // Strikes, in board positions.
    void FireBonus(int column, int row, float sx, float sy);
    [[nodiscard]] zov::Vec2 BoardPosition(int column, int row, float sx, float sy) const;
    void FireBomb(int column, int row, float sx, float sy);
    void FireRecolor(int column, int row, float sx, float sy);
    void FireLightning(int column, int row, float sx, float sy);
    void FireRow(int column, int row, float sx, float sy);
    void FireColumn(int column, int row, float sx, float sy);
    void FireLinkDestroy(int column, int row, float sx, float sy);
    void FireStoneDestroy(int column, int row, float sx, float sy);
    void FireLockDestroy(int column, int row, float sx, float sy);
    // Picks of a random present egg in the active columns; false when none can be found.
    bool PickSlot(int& column, int& row) const;
    void BurstAt(const GameFieldCell& cell, const char* file) const;
    void EnterBoardViewport() const;
    void LeaveBoardViewport() const;

    std::array<CellPtr, kSlots> mBoard;
    int mActiveColumns;
    int mRemaining;
    SlotMask mSelection;
    float mLeft, mTop, mRight, mBottom;
    LocationConfig mConfig;
    int mRows, mColumns;
    EBonusLevelState mState;
    bool mPassDone;
    uint32_t mStrikeTimer;
    float mFallOffsets[kSlots];
    std::set<int> mFalling;
    float mCollapseOffsets[kSlots];
    std::set<int> mCollapsing;
    zov::Vec2 mLineStart, mLineEnd;
    boost::shared_ptr<zov::Shader> mBackground;
    boost::shared_ptr<zov::Shader> mChecker;
    boost::shared_ptr<const zov::Sample> mPop3, mPop6, mPopN, mRecolorSample;
    unsigned mInterfaceWidth, mInterfaceHeight;
    boost::signals2::scoped_connection mResizeConnection;
};
