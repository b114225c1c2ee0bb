#pragma once

#include "game/effects/Effect.h"
#include "game/effects/EffectSaveForm.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {
class Shader;
}

// A bolt that grows from "start_point" to "end_point" (interface units) along
// a random curve in the first quarter of its time, calls "callback" when it
// arrives, flickers as three jittering strands, and fades out in its last
// quarter. The two bolts of the game differ only in their style.
class FX_Bolt : public Effect {
public:
    static const int32_t kPoints = 20;
    // The strands are rebuilt at most this often.
    static const uint32_t kRebuildPeriod = 250;

    struct Style {
        float bend; // the curve's control point lies bend × length off the middle
        float amplitudes[3];
        float frequencies[3][2];
        uint32_t colors[3];
        // Half-width of every segment, or 0: growing from 0 to 15 along the bolt.
        float halfWidth;
        bool glows; // glow sprites along the bolt and a tip while it grows
        uint32_t totalTime;
    };

    void Init(const EffectParams& params) override;
    void Render() override;
    bool Update(uint32_t dt) override;

    uint32_t GetLocalTime() const { return mLocalTime; }
    const std::vector<zov::Vec2>& GetCurve() const { return mCurve; }
    const std::vector<zov::Vec2>& GetStrand(int j) const { return mStrands[j]; }

protected:
    explicit FX_Bolt(const Style& style);

    // The saved form the two bolts share, after their base part. Point i is
    // written as the curve's point, then each strand's; a loaded bolt takes
    // the count it reads, and never its callback.
    template <class Archive>
    void SerializeBolt(Archive& ar)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mLocalTime", mLocalTime);
        ar& make_nvp("mUpdateTime", mUpdateTime);
        if constexpr (Archive::is_loading::value)
            LoadPoints(ar);
        else
            SavePoints(ar);
        ar& mTotalTime;
        if constexpr (Archive::is_loading::value)
            mCallback.clear();
    }

    const Style& mStyle;
    uint32_t mLocalTime;
    uint32_t mUpdateTime;
    boost::shared_ptr<zov::Shader> mStrandShader;
    boost::shared_ptr<zov::Shader> mGlowShader;
    boost::shared_ptr<zov::Shader> mTipShader;
    std::vector<zov::Vec2> mCurve;
    std::vector<zov::Vec2> mStrands[3];
    int32_t mNumPoints;
    uint32_t mTotalTime;
    boost::function0<void> mCallback;

private:
    // Bytes of one point in the saved form: four Vec2.
    static constexpr size_t kSavedPointSize = 4 * 8;

    template <class Archive>
    void SavePoints(Archive& ar)
    {
        using boost::serialization::make_nvp;
        int32_t n = static_cast<int32_t>(mCurve.size());
        ar& boost::serialization::make_nvp("mNumPoints", n);
        for (int32_t i = 0; i < n; ++i)
            ar& make_nvp("mCurve", mCurve[i]) & make_nvp("mStrand0", mStrands[0][i]) &
                make_nvp("mStrand1", mStrands[1][i]) & make_nvp("mStrand2", mStrands[2][i]);
    }

    // The arrays are replaced only once all their points are read; they
    // grow as points arrive, so a count the stream can't vouch for
    // allocates no more than the bytes that came.
    template <class Archive>
    void LoadPoints(Archive& ar)
    {
        int32_t n = 0;
        ar& boost::serialization::make_nvp("mNumPoints", n);
        effect_save::CheckCount(ar, n, kSavedPointSize);
        std::vector<zov::Vec2> curve, strands[3];
        for (int32_t i = 0; i < n; ++i) {
            zov::Vec2 p[4];
            for (zov::Vec2& v : p)
                ar& v;
            curve.push_back(p[0]);
            for (int j = 0; j < 3; ++j)
                strands[j].push_back(p[j + 1]);
        }
        mCurve.swap(curve);
        for (int j = 0; j < 3; ++j)
            mStrands[j].swap(strands[j]);
        mNumPoints = n;
    }

    void BuildStrands();
    // Strand j's first m points as strips, alpha scaled by the fade; the
    // last segment's far end by frac.
    void DrawStrand(int j, int m, float frac, uint8_t alpha) const;
    void DrawGlows(int m, float frac, const zov::ARGB& color) const;
};
