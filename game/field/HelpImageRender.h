#pragma once

#include "game/base/GameEnums.h"

#include "engine/ui/UIObject.h"

#include <boost/serialization/export.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>

class Effect;
class GameFieldCell;

namespace zov {
class Shader;
class ShaderConsts;
} // namespace zov

// The picture of the play screen's help window: a still or animated
// picture, a live demonstration egg or a rune with its particles, always in
// a frame. Interface files declare it as "help_image".
class HelpImageRender : public zov::UIObject {
public:
    static constexpr int kTrophies = 10;

    HelpImageRender();
    ~HelpImageRender() override;

    void Render(const zov::ARGB& color, const zov::Vec2& offset, const zov::Vec2& scale) override;
    void Update(int64_t dt) override;

    void SetHelpMessage(const EHelpMessageType& type);
    // After a device reset the egg is placed again for the new size.
    void OnDeviceReset(bool before);

    // Read by the play screen and tests.
    EHelpMessageType GetHelpMessage() const { return mMessage; }
    uint32_t GetLocalTime() const { return mLocalTime; }
    const boost::shared_ptr<GameFieldCell>& GetHelpEgg() const { return mHelpEgg; }
    const boost::shared_ptr<const zov::Shader>& GetPicture() const { return mPicture; }
    const boost::shared_ptr<Effect>& GetRuneEffect() const { return mRuneEffect; }
    const boost::shared_ptr<zov::ShaderConsts>& GetConstants() const { return mConstants; }

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

    void PlaceEgg();
    void ShowPicture(const boost::shared_ptr<zov::Shader>& picture);

    EHelpMessageType mMessage;
    boost::shared_ptr<zov::Shader> mFrame;
    boost::shared_ptr<zov::Shader> mBasicMove, mBonusLevel, mClockBad, mClockGood, mProgressDecrease,
        mAssembleImage, mNoMoves;
    boost::shared_ptr<zov::ShaderConsts> mConstants;
    boost::shared_ptr<GameFieldCell> mHelpEgg;
    boost::shared_ptr<const zov::Shader> mPicture;
    boost::shared_ptr<zov::Shader> mBack;
    boost::shared_ptr<zov::Shader> mTrophies[kTrophies];
    boost::signals2::connection mResetConnection;
    boost::shared_ptr<zov::Shader> mRunePaper;
    boost::shared_ptr<Effect> mRuneEffect;
    uint32_t mLocalTime;
};

// The creator the play screen registers under "help_image".
boost::shared_ptr<zov::UIObject> CreateHelpImageRender();

BOOST_CLASS_EXPORT_KEY2(HelpImageRender, "HelpImageRender")
