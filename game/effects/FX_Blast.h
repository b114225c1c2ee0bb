#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"
#include "engine/media/ParticleSystem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace zov {
class Shader;
}

// A row or column blast: an explosion where the bonus egg stood and two
// particle trails that shoot from there to the two ends of the line, each
// head carrying a large glow. The heads travel for 10000 ticks; the glows
// fade during the next 10000. Stop does nothing.
class FX_Blast : public Effect {
public:
    static const uint32_t kTravelTime = 10000;

    void Render() override;
    bool Update(uint32_t dt) override;

    uint32_t GetLocalTime() const { return mLocalTime; }
    const zov::ParticleSystem& GetFirstTrail() const { return mFirstPS; }
    const zov::ParticleSystem& GetSecondTrail() const { return mSecondPS; }
    const zov::ParticleSystem& GetExplosion() const { return mExplosionPS; }
    // The glow's alpha at the current time; negative: no glow.
    int GlowAlpha() const;

protected:
    FX_Blast(const std::string& explosionFile, const std::string& trailFile, uint8_t glowRed);

    // Places both heads at travelled fraction t (0 to 1), stopping a trail
    // whose head has passed its end.
    virtual void MoveHeads(float t) = 0;
    virtual bool IsOver() const = 0;
    // The explosion and both trails start at the middle point.
    void SetMiddle(const zov::Vec2& middle);

    // The saved form both blasts share: the line's three points, the times,
    // the explosion and the two trails (first: top or left).
    template <class Archive>
    void SerializeBlast(Archive& ar)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mFirstPoint", mFirstPoint);
        ar& make_nvp("mMiddlePoint", mMiddlePoint);
        ar& make_nvp("mSecondPoint", mSecondPoint);
        ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mTotalTime", mTotalTime);
        ar& make_nvp("mExplosionPS", mExplosionPS);
        ar& make_nvp("mFirstPS", mFirstPS) & make_nvp("mSecondPS", mSecondPS);
    }

    zov::Vec2 mFirstPoint, mMiddlePoint, mSecondPoint;
    uint32_t mLocalTime;
    uint32_t mTotalTime;
    zov::ParticleSystem mExplosionPS;
    zov::ParticleSystem mFirstPS;
    zov::ParticleSystem mSecondPS;
    boost::shared_ptr<zov::Shader> mGlowShader;
    uint8_t mGlowRed;
};
