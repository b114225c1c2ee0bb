#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
}

// A stream between two points: three translucent bands that scroll from the
// first point to the second, fade in over two seconds, fade out during the
// second before the stop time and swell during the second before the glow
// time. Base of the cold stream and of the link.
class FX_Stream : public Effect {
public:
    struct Style {
        float halfWidths[3];
        uint32_t colors[3];
        float speeds[3];
        float farWidening;
    };

    uint32_t GetLocalTime() const { return mLocalTime; }
    uint32_t GetStopTime() const { return mStopTime; }
    uint32_t GetGlowTime() const { return mGlowTime; }
    const zov::Vec2& GetFirstPos() const { return mFirstPos; }
    const zov::Vec2& GetSecondPos() const { return mSecondPos; }

protected:
    explicit FX_Stream(const Style& style);

    // The fade-out (below 0: nothing to draw), the swell (1 to 3) and the fade-in.
    float FadeOut() const;
    float Swell() const;
    float FadeIn() const;
    // Queues the three bands; false when the stream has faded out.
    bool DrawBands(float scaler) const;
    // A point given in screen pixels, in interface units.
    static zov::Vec2 FromScreen(const zov::Vec2& pixels);

    // The saved form's two ends and three times, which the streams write
    // on either side of whatever they add.
    template <class Archive>
    void SerializeEnds(Archive& ar)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mFirstPos", mFirstPos) & make_nvp("mSecondPos", mSecondPos);
    }
    template <class Archive>
    void SerializeTimes(Archive& ar)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mLocalTime", mLocalTime);
        ar& make_nvp("mStopTime", mStopTime) & make_nvp("mGlowTime", mGlowTime);
    }

    const Style& mStyle;
    zov::Vec2 mFirstPos, mSecondPos;
    boost::shared_ptr<zov::Shader> mStreamShader;
    uint32_t mLocalTime;
    uint32_t mStopTime;
    uint32_t mGlowTime;
};
