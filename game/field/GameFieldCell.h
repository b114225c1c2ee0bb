#pragma once

#include "game/base/GameEnums.h"
#include "game/base/PrecacheTask.h"
#include "game/effects/EffectSaveForm.h"
#include "game/field/LocationConfig.h"
#include "engine/core/SaveValueForms.h"

#include "engine/core/ARGB.h"
#include "engine/core/Vec2.h"

#include <boost/noncopyable.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace zov {
class Shader;
class ShaderConsts;
class Sample;
} // namespace zov

// The animation state of a cell.
enum ECellState {
    ECS_IDLE = 0,
    ECS_BLINK = 1,
    ECS_HIGHLIGHT_ON = 2,
    ECS_HIGHLIGHTED = 3,
    ECS_HIGHLIGHT_OFF = 4,
    ECS_DESTROY = 5,
    ECS_DEAD = 6,
    ECS_BONUS = 7
};

// One egg: on the field, on the bonus-level board or in the help image. It
// keeps its kind, its bonus and rune, a small animation state machine, the
// rectangle it is drawn in and the effects attached to it, and draws itself
// in three passes (burst, egg, overlay) plus the rune. Each kind has its own
// class (PhuktuCell ... EvalonCell); Create makes the right one.
//
// Without a device or content the pictures are missing and every state
// length is 0, so each such state ends at the next update.
class GameFieldCell : private boost::noncopyable {
public:
    // The state pictures: four per kind and the kind's bonus picture.
    enum EPicture { EP_DEFAULT = 0, EP_BLINK = 1, EP_HIGHLIGHT = 2, EP_DESTROY = 3, EP_BONUS = 4, EP_COUNT = 5 };

    // Length of the highlight fading in or out.
    static const uint32_t kHighlightFadeTime = 2500;
    // Bursts of a link touch come at most this often.
    static const uint32_t kLinkTouchInterval = 5000;
    // The destroy picture is wider than the egg; the highlight glow is larger still.
    static constexpr float kDestroyWidthScale = 1.5882353f;
    static constexpr float kGlowWidthScale = 3.0f;
    static constexpr float kGlowHeightScale = 1.9921875f;
    // The rune paper's size in interface units.
    static constexpr float kRunePaperWidth = 35.75f;
    static constexpr float kRunePaperHeight = 41.6f;

    virtual ~GameFieldCell();

    // A cell of the kind's class; any value outside the kinds gives a Phuktu cell.
    [[nodiscard]] static boost::shared_ptr<GameFieldCell> Create(const EEggType& kind);
    // Appends the pictures, sounds and particle files of every kind.
    static void Preload(PrecacheTaskList& tasks);

    virtual void RenderBoomEffect();
    virtual void Render();
    virtual void RenderOverlay();
    virtual void SetGeometry(const float& x, const float& y, const float& width, const float& height,
                             const float& u1, const float& v1, const float& u2, const float& v2);
    virtual void Update(uint32_t dt);
    // False, nothing changed, when the kind refuses the bonus.
    [[nodiscard]] virtual bool SetBonus(const EEggBonusType& bonus);
    virtual void SetHighlight(bool on);
    virtual void StartDestroy();
    // The bonus the egg takes at a bad-bonus turn (the current one for most kinds).
    [[nodiscard]] virtual EEggBonusType GetTurnBonus(const LocationConfig::StageConfig& stage);
    virtual void OnLockTouch();
    virtual void OnLinkTouch();
    virtual void UpdateEffectPositions();

    EEggBonusType GetBonus() const { return mBonus; }
    float GetScreenX() const;
    float GetScreenY() const;
    // The screen centre of the whole egg, also when only part of it shows.
    float GetScreenCenterX() const;
    float GetScreenCenterY() const;

    // Only for game bonuses 0 to 2.
    void CreateRuneEffect();
    void RenderRune();

    // Lengths of the states that play a picture, from the pictures' animations
    // (0 without one); tools and tests without content set them here.
    uint32_t GetPictureLength(EPicture picture) const { return mPictureLengths[picture]; }
    void SetPictureLength(EPicture picture, uint32_t ticks) { mPictureLengths[picture] = ticks; }
    // The length a state would have if entered now.
    [[nodiscard]] uint32_t GetStateLength(ECellState state) const;

    // Read by the field, the owners' passes and tests.
    uint32_t GetStateTime() const { return mStateTime; }
    uint32_t GetStateEndTime() const { return mStateEndTime; }
    uint32_t GetHighlightTime() const { return mHighlightTime; }
    uint32_t GetLinkTouchTime() const { return mLinkTouchTime; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    const zov::ARGB& GetColorModulator() const { return mColorModulator; }
    void SetColorModulator(const zov::ARGB& color) { mColorModulator = color; }
    const zov::Vec2& GetPositionOffset() const { return mPositionOffset; }
    void SetPositionOffset(const zov::Vec2& offset) { mPositionOffset = offset; }
    const zov::Vec2& GetScale() const { return mScale; }
    void SetScale(const zov::Vec2& scale) { mScale = scale; }
    const boost::shared_ptr<Effect>& GetBonusEffect() const { return mBonusEffect; }
    const boost::shared_ptr<Effect>& GetBoomEffect() const { return mBoomEffect; }
    const boost::shared_ptr<Effect>& GetRuneEffect() const { return mRuneEffect; }
    const boost::shared_ptr<zov::ShaderConsts>& GetConstants() const { return mConstants; }
    const boost::shared_ptr<zov::Shader>& GetPicture(EPicture picture) const { return mPictures[picture]; }
    // The animation clock of the pictures, in seconds.
    float GetAnimationTime() const;

    // Public: the field reads them, sets the game bonus directly (then
    // calls CreateRuneEffect) and skips cells that are destroyed or dead.
    ECellState mState;
    EEggType mKind;
    EEggBonusType mBonus;
    // MAX_GAME_BONUSES: none.
    EGameBonusType mGameBonus;

protected:
    // A cell of the kind with its pictures, rune paper and power sample.
    explicit GameFieldCell(EEggType kind);
    // Every handle empty; loading always goes through the kinds' own
    // constructors, which load the pictures.
    GameFieldCell();

    // Sets (state ECS_BONUS) or clears (state ECS_IDLE, bonus 0) the bonus;
    // the state's clock and length run on.
    void TakeBonus(EEggBonusType bonus);
    // Moves to the state with its time restarted and its length.
    void EnterState(ECellState newState);
    // The state that follows when the current one has run its length.
    void AdvanceState();
    void SetAnimationTime(float seconds);

    // The cell's quad on the screen (offset and scale applied) in picture.
    void PushScreenQuad(const boost::shared_ptr<zov::Shader>& picture,
                        const boost::shared_ptr<zov::ShaderConsts>& consts, float width, const zov::ARGB& color) const;
    // The bonus drawing of a kind: picture at the cell's screen place,
    // tinted by the colour modulator, on the cell's own clock.
    void RenderBonusQuad(const boost::shared_ptr<zov::Shader>& picture) const;
    void RenderBonusQuad(const boost::shared_ptr<zov::Shader>& picture, const zov::ARGB& color) const;
    void RenderBonusEffect();
    // The drawing pieces the kinds share. Bonus quad: in ECS_BONUS the
    // picture at the cell's place, otherwise the egg as the base draws it.
    void RenderBonusQuadOrEgg(const boost::shared_ptr<zov::Shader>& picture);
    // Overlay-drawn: in ECS_BONUS nothing (the overlay pass draws the egg),
    // otherwise the base drawing.
    void RenderEggUnlessBonus();
    // Glow overlay: the base overlay, then in ECS_BONUS the bonus glow.
    void RenderGlowOverlay();
    // Overlay quad: the base overlay, then in ECS_BONUS the glow and the
    // bonus quad, above the eggs around it.
    void RenderOverlayQuad(const boost::shared_ptr<zov::Shader>& picture);

    // A new "fx_particle_system" after Init (and SetParams) with params;
    // empty when effects are off.
    [[nodiscard]] static boost::shared_ptr<Effect> MakeParticles(const EffectParams& params, bool setParams);
    // A burst of the particle file at the whole egg's screen centre, handed
    // to the effects manager.
    void StartBurst(const std::string& file) const;
    // Stops the effect, hands it to the effects manager and drops it.
    static void Release(boost::shared_ptr<Effect>& effect);
    // A new glow of the particle file, placed on the egg.
    void MakeBonusGlow(const std::string& file);
    // The kind's picture by its short name in the field's folder.
    [[nodiscard]] static boost::shared_ptr<zov::Shader> LoadPicture(const std::string& name);
    [[nodiscard]] static uint32_t PictureLength(const boost::shared_ptr<zov::Shader>& picture);
    // The folder of the kinds' glows, and of their pictures.
    static std::string EffectFile(const std::string& name);
    static std::string FieldPicture(const std::string& name);

    void SetBonusPicture(const std::string& name);

    boost::shared_ptr<zov::ShaderConsts> mStillConstants;
    boost::shared_ptr<zov::ShaderConsts> mConstants;
    uint32_t mStateTime;
    uint32_t mStateEndTime;
    uint32_t mHighlightTime;
    uint32_t mLinkTouchTime;
    boost::shared_ptr<zov::Shader> mPictures[EP_COUNT];
    uint32_t mPictureLengths[EP_COUNT];
    float mX, mY, mWidth, mHeight;
    float mU1, mV1, mU2, mV2;
    zov::ARGB mColorModulator;
    zov::Vec2 mPositionOffset;
    zov::Vec2 mScale;
    boost::shared_ptr<Effect> mBonusEffect;
    boost::shared_ptr<Effect> mBoomEffect;
    boost::shared_ptr<Effect> mRuneEffect;
    boost::shared_ptr<zov::Shader> mRunePaper;
    boost::shared_ptr<const zov::Sample> mPowerSample;

private:
    friend class boost::serialization::access;

    // The whole egg's centre in the cell's own frame, and the highlight's.
    void GetWholeEggCenter(float& cx, float& cy) const;
    void GetGlowCenter(float& gx, float& gy) const;
    // The egg's full size and the side it is cut on (+1: cut on the left or top).
    void GetFullSize(float& fw, float& fh, float& sx, float& sy) const;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("mStateTime", mStateTime);
        ar& make_nvp("mStateEndTime", mStateEndTime);
        ar& make_nvp("mHighlightTime", mHighlightTime);
        ar& make_nvp("mLinkTouchTime", mLinkTouchTime);
        int32_t values[4] = {mState, mKind, mBonus, mGameBonus};
        for (int32_t& value : values)
            ar& value;
        // A damaged state is no state the cell knows: it rests.
        mState = values[0] >= ECS_IDLE && values[0] <= ECS_BONUS ? static_cast<ECellState>(values[0]) : ECS_IDLE;
        mKind = static_cast<EEggType>(values[1]);
        mBonus = static_cast<EEggBonusType>(values[2]);
        mGameBonus = static_cast<EGameBonusType>(values[3]);
        ar& make_nvp("mX", mX);
        ar& make_nvp("mY", mY);
        ar& make_nvp("mWidth", mWidth);
        ar& make_nvp("mHeight", mHeight);
        ar& make_nvp("mU1", mU1);
        ar& make_nvp("mV1", mV1);
        ar& make_nvp("mU2", mU2);
        ar& make_nvp("mV2", mV2);
        ar& make_nvp("mBonusEffect", mBonusEffect);
        ar& make_nvp("mBoomEffect", mBoomEffect);
        ar& make_nvp("mRuneEffect", mRuneEffect);
        ar& make_nvp("mColorModulator", mColorModulator.value);
        ar& make_nvp("mPositionOffset", mPositionOffset);
        ar& make_nvp("mScale", mScale);
    }
};

BOOST_SERIALIZATION_ASSUME_ABSTRACT(GameFieldCell)
