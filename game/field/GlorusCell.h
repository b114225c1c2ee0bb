#pragma once

#include "game/field/CellKind.h"

// The phases of a Glorus egg's lock.
enum ELockPhase { ELP_CLOSING = 0, ELP_STEADY = 1, ELP_OPENING = 2 };

// Glorus eggs take the lock and its destroyer only, and lock up at a
// bad-bonus turn. A locked egg is drawn whole by its lock picture in the
// overlay pass; the lock closes and opens in one second of its own clock,
// which runs at half speed.
class GlorusCell : public CellKind<GlorusCell> {
public:
    // Touch bursts come at most this often.
    static const uint32_t kTouchInterval = 2000;
    static const uint32_t kLockTime = 10000;

    GlorusCell();

    static void Preload(PrecacheTaskList& tasks);

    void Render() override;
    void RenderOverlay() override;
    void Update(uint32_t dt) override;
    [[nodiscard]] bool SetBonus(const EEggBonusType& bonus) override;
    [[nodiscard]] EEggBonusType GetTurnBonus(const LocationConfig::StageConfig& stage) override;
    void OnLockTouch() override;

    ELockPhase GetLockPhase() const { return mLockPhase; }
    uint32_t GetLockTime() const { return mLockTimer; }
    uint32_t GetTouchTime() const { return mTouchTimer; }

private:
    friend class boost::serialization::access;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("GameFieldCell", boost::serialization::base_object<GameFieldCell>(*this));
        int32_t phase = mLockPhase;
        ar& phase;
        // A damaged phase leaves the lock shut.
        mLockPhase = phase >= ELP_CLOSING && phase <= ELP_OPENING ? static_cast<ELockPhase>(phase) : ELP_STEADY;
        ar& boost::serialization::make_nvp("mTouchTimer", mTouchTimer);
        ar& boost::serialization::make_nvp("mLockTimer", mLockTimer);
    }

    // Not saved: loaded again by the constructor.
    boost::shared_ptr<zov::Shader> mLockOnPicture;
    boost::shared_ptr<zov::Shader> mLockOffPicture;
    boost::shared_ptr<zov::Shader> mPowerPicture;
    ELockPhase mLockPhase;
    uint32_t mTouchTimer;
    uint32_t mLockTimer;
};

BOOST_CLASS_EXPORT_KEY2(GlorusCell, "GlorusCell")
