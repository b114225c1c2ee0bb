#pragma once

#include "game/field/CellKind.h"

// The phases of a Clifur egg's stone.
enum EStonePhase { ESP_APPEARING = 0, ESP_STEADY = 1, ESP_VANISHING = 2 };

// Clifur eggs take every bonus and turn to stone at a bad-bonus turn. The
// stone grows over the egg in one second of its own clock (which runs at
// half speed), stays on its last frame, and crumbles backwards once the
// bonus is cleared, while the egg is already idle.
class ClifurCell : public CellKind<ClifurCell> {
public:
    // The stone's clock stops one tick short of its second.
    static const uint32_t kStoneTimeLimit = 9999;

    ClifurCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    void Update(uint32_t dt) override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
    [[nodiscard]] EEggBonusType GetTurnBonus(const LocationConfig::StageConfig& stage) override;

    EStonePhase GetStonePhase() const { return mStonePhase; }
    uint32_t GetStoneTime() const { return mStoneTime; }

private:
    friend class boost::serialization::access;

    // How much of the stone rune shows, 0 to 1.
    float StoneCover() const;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("GameFieldCell", boost::serialization::base_object<GameFieldCell>(*this));
        int32_t phase = mStonePhase;
        ar& phase;
        // A damaged phase leaves the stone standing.
        mStonePhase = phase >= ESP_APPEARING && phase <= ESP_VANISHING ? static_cast<EStonePhase>(phase) : ESP_STEADY;
        ar& boost::serialization::make_nvp("mStoneTime", mStoneTime);
    }

    // Not saved: loaded again by the constructor.
    boost::shared_ptr<zov::Shader> mPowerPicture;
    boost::shared_ptr<zov::Shader> mStoneRune;
    EStonePhase mStonePhase;
    uint32_t mStoneTime;
};

BOOST_CLASS_EXPORT_KEY2(ClifurCell, "ClifurCell")
