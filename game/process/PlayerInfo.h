#pragma once

#include "game/app/PrecacheTask.h"
#include "game/field/GameEnums.h"
#include "game/field/LocationConfig.h"
#include "game/process/GameProcess.h"

#include "engine/core/Vec2.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <bitset>
#include <cstdint>

class GameFieldCell;
class PlayerProfile;

namespace zov {
class Sample;
}

// The player's account in the current game mode while the play screen runs:
// the score and the score shown, the combo multiplier, the stage's progress
// (one draining bar in arcade mode, a quota per egg kind in classic mode),
// the runes and game bonuses, the good and power bonuses earned by cascades
// and the help messages already shown. One object serves every stage; the
// game bonuses and help bits are mirrored into the current profile, the
// score is banked there by the play screen with the stage it belongs to.
class GameProcess::PlayerInfo : private boost::noncopyable {
public:
    struct EggQuota {
        int mQuota;     // eggs of the kind to collect; 0 or less: no part in the goal
        int mCollected; // in this stage
        float mShown;   // fraction of the quota the kind's bar shows, 0..1
    };

    // What one cascade did to the good and power counters; the play screen
    // fades the glass from the old fill to the new one.
    struct GlassFill {
        float goodFrom, goodTo;
        float powerFrom, powerTo;
    };

    // Hint cost: a share of the arcade goal.
    static constexpr float kHintCost = 0.05f;
    // An egg reaching the arcade bar.
    static constexpr float kArcadeEgg = 5.0f;
    // The glass is full at this many good and power bonuses.
    static constexpr int kGoodGlass = 6;
    static constexpr int kPowerGlass = 3;

    PlayerInfo();
    ~PlayerInfo();

    static void Preload(PrecacheTaskList& tasks);

    // Goal, start and drain of the new stage; the stage's counters back to 0.
    void ResetForStage(const LocationConfig::StageConfig& stage);
    // Game bonuses from the profile and runes from its stored fraction of
    // the threshold, converted to the new stage's thresholds.
    void RestoreGameBonuses(const LocationConfig::StageConfig& stage);
    // The count of game bonus k, mirrored into the profile, which carries it
    // to the next stage and over a restart.
    void SetGameBonuses(EGameBonusType kind, int count);
    // Progress of the profile's mode, then the shown score.
    void Update(uint32_t dt);
    void AddScore(const float& points);

    // Slots of the field's and the bonus level's signals.
    void OnCellDestroyed(const GameFieldCell* cell);
    void OnGroupDestroyed(int size, float x, float y);
    void OnCascade();
    void OnTurnEnded();
    void OnBonusGroupDestroyed(int size, float x, float y);

    // An egg split trail reached its bar.
    void OnEggCollected(const EEggType& kind);
    // The cost of a hint; always true.
    bool DecreaseArcadeProgress();

    // The rule the play screen's cascade slot runs when the stage has bad
    // bonus turns: the raised multiplier earns a good or a power bonus.
    [[nodiscard]] GlassFill EarnCascadeBonus(const LocationConfig::StageConfig& stage);
    // A rune of kind k reached its bar: true when it completed a game bonus,
    // which the play screen then adds.
    [[nodiscard]] bool CollectRune(EGameBonusType kind, int threshold);

    // Types 0 to 32; any other throws std::out_of_range and changes nothing.
    [[nodiscard]] bool IsHelpMessageShown(EHelpMessageType type) const;
    void MarkHelpMessageShown(EHelpMessageType type, bool shown);

    // Points on the bonus board for a group of size cells, saturated.
    [[nodiscard]] static int BonusGroupPoints(int size);
    // A score as the profile keeps it: truncated, never negative, at most
    // the largest int.
    [[nodiscard]] static int SaturatedScore(float score);
    // The runes that a stored fraction gives at a threshold, to the nearest whole.
    [[nodiscard]] static int RunesFromProgress(float progress, int threshold);
    // A stage's threshold for game bonus k.
    [[nodiscard]] static int RuneThreshold(const LocationConfig::StageConfig& stage, int kind);

    float mArcadeTarget;
    float mArcadeProgress;
    float mArcadeShown;
    float mArcadeDecreaseSpeed; // per second
    EggQuota mEggQuotas[MAX_EGGS];
    float mScore;
    float mShownScore;
    int mMultiplier;
    zov::Vec2 mLastLabelPos; // interface units from the top left
    // The field's centre, which combo and praise labels are drawn to; the
    // play screen sets it with the field's frame.
    zov::Vec2 mLabelCentre;
    int mGameBonuses[MAX_GAME_BONUSES];
    bool mStageComplete;
    std::bitset<kHelpMessageBits> mShownHelpMessages;
    int mRunes[MAX_GAME_BONUSES];
    int mGoodBonuses;
    int mPowerBonuses;
    int mMaxMultiplier;
    int mMaxGroup;
    boost::shared_ptr<const zov::Sample> mComboSample;
    boost::shared_ptr<const zov::Sample> mBonusLabelSample;

private:
    void UpdateArcade(uint32_t dt);
    void UpdateClassic(uint32_t dt);
    void UpdateShownScore(uint32_t dt);
    // The group's points as a score label near (x, y); true when shown.
    bool ShowScoreLabel(int points, float x, float y);
};
