#pragma once

#include "game/app/KeyframeTrack.h"
#include "game/base/GameState.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace zov {
class Shader;
class ShaderConsts;
class UIObject;
} // namespace zov

// The maker's animated logo over the loading interface, then the publisher
// logo; driven by the application while loading runs. It lets the main menu
// in only after its shrink and the publisher logo have played.
class QMRLogo final : public GameState {
public:
    enum {
        kPhaseCount = 5, // a phase index of kPhaseCount: finished
        kFigureCount = 9,
    };
    // A figure's whole course around the logo, in ticks.
    static const uint32_t kFigureCourse = 150000;
    static const uint32_t kFigureSpacing = 16666;

    struct Phase {
        uint32_t length;                       // ticks
        void (QMRLogo::*draw)(float progress); // null: draws nothing
    };

    QMRLogo();
    ~QMRLogo();

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void RenderInterface() override;
    void Update(uint32_t dt) override;
    zov::UIInterface* GetInterface() override { return &mInterface; }
    bool CanLeave(const int& next) override;

    // Its root is set by the application from the loading interface.
    zov::UIInterface& GetUIInterface() { return mInterface; }

    uint32_t GetPhaseIndex() const { return mPhaseIndex; }
    uint32_t GetPhaseTime() const { return mPhaseTime; }
    uint32_t GetTotalTime() const { return mTotalTime; }
    // The logo square: centre and size in pixels.
    zov::Vec2 GetCentre() const { return zov::Vec2(mCentreX, mCentreY); }
    zov::Vec2 GetSize() const { return zov::Vec2(mWidth, mHeight); }

    // The figures' course: path (16-bit keys, halves of the logo square),
    // angle and scale (8-bit keys).
    const KeyframeTrack<uint16_t, zov::Vec2>& GetPathTrack() const { return mPathTrack; }
    const KeyframeTrack<uint8_t, int16_t>& GetAngleTrack() const { return mAngleTrack; }
    const KeyframeTrack<uint8_t, zov::Vec2>& GetScaleTrack() const { return mScaleTrack; }

private:
    void BuildTracks();
    void DrawGrowPhase(float progress);
    void DrawFullPhase(float progress);
    void DrawShrinkPhase(float progress);
    void DrawPublisherPhase(float progress);
    // The background at scale f, the figures, then the mask over both.
    void DrawBackgroundPhase(float f);
    void DrawFigures();
    void DrawMask(float f);
    void MoveControl(const boost::shared_ptr<zov::UIObject>& control, float dy);
    void LogPhase() const;

    boost::shared_ptr<zov::Shader> mBlackMask;
    boost::shared_ptr<zov::Shader> mBackgroundMask;
    boost::shared_ptr<zov::Shader> mBackground;
    boost::shared_ptr<zov::Shader> mFigure;
    boost::shared_ptr<zov::Shader> mPublisherLogo;
    boost::shared_ptr<zov::Shader> mPublisherLogo2;
    boost::shared_ptr<zov::ShaderConsts> mFigureConsts;

    Phase mPhases[kPhaseCount];
    uint32_t mPhaseIndex;
    uint32_t mPhaseTime;
    uint32_t mTotalTime;

    float mCentreX, mCentreY, mWidth, mHeight;

    KeyframeTrack<uint16_t, zov::Vec2> mPathTrack;
    KeyframeTrack<uint8_t, int16_t> mAngleTrack;
    KeyframeTrack<uint8_t, zov::Vec2> mScaleTrack;

    zov::UIInterface mInterface;
    boost::shared_ptr<zov::UIObject> mLogoControl;
    boost::shared_ptr<zov::UIObject> mProgressControl;
    boost::shared_ptr<zov::UIObject> mProgressBackControl;
    boost::shared_ptr<zov::UIObject> mPublisherControl;
};
