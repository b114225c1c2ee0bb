/*
 * Draws the help window's picture, which shows one of three things: a shader picture, a live
 * demonstration egg, or a rune particle effect. SetHelpMessage clears whatever the previous
 * message left and picks one of these. Update advances a shared local clock, the egg and the
 * effect, writing the picture's animation time into mConstants. Render converts interface units to
 * back-buffer pixels and layers the back, the content, the rune paper and finally the frame. A
 * device-reset signal places the egg again; it is bound to this object and disconnected in the
 * destructor.
 */
#include "game/field/HelpImageRender.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"

#include "engine/core/Vec3.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"
#include "engine/media/Viewport.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <string>

namespace {

// Pictures and the back quad read their time from this constant in mConstants.
const char* const kTimeConstant = "zov_DiffuseTex_time";
// A demonstration egg is warmed up this long so that its stone or lock
// stands formed when the window opens.
constexpr uint32_t kEggWarmUp = 30000;
// "No moves" alternates with the good clock this often.
constexpr uint32_t kNoMovesSwitch = 30000;
// The egg's size in interface units: a field cell's.
constexpr float kEggWidth = 51.665f;
constexpr float kEggHeight = 65.14f;
// The frame reaches past the picture on every side.
constexpr float kFrameWidth = 1.1217948f;
constexpr float kFrameHeight = 1.0622009f;
constexpr float kRunePaperWidth = 35.75f;
constexpr float kRunePaperHeight = 41.6f;

boost::shared_ptr<zov::Shader> Picture(const std::string& name)
{
    // For example, "no_moves" becomes textures\help\no_moves.shader, fetched through the shader
    // cache.
    return zov::g_shaderCache.Get("textures\\help\\" + name + ".shader");
}

// Back-buffer pixels per interface unit.
float PixelsX()
{
    // A back buffer 1280 wide over a viewport 640 units wide gives 2 pixels per unit.
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferWidth) /
           static_cast<float>(zov::Viewport::Instance()->GetWidth());
}

float PixelsY()
{
    return static_cast<float>(zov::Render::Instance()->GetPresentParams().BackBufferHeight) /
           static_cast<float>(zov::Viewport::Instance()->GetHeight());
}

void Quad(float x, float y, float width, float height, const zov::ARGB& color,
          const boost::shared_ptr<zov::Shader>& shader, const boost::shared_ptr<zov::ShaderConsts>& consts)
{
    // Every quad uses the same fixed sprite arguments; only the position, size, colour, shader and
    // constants differ.
    zov::Render::Instance()->GetDrawTools().PushDraw2DSprite(x, y, width, height, 0, color, shader, consts, 0.0f,
                                                             0.0f, 1.0f, 1.0f, 0.0f, 1.0f, false);
}

} // namespace

// The message starts at EHMT_MAX_HELP_MESSAGES, which matches no case, so nothing but the frame is
// drawn until a message is set.
HelpImageRender::HelpImageRender()
    : mMessage(EHMT_MAX_HELP_MESSAGES), mFrame(Picture("help_image_frame")), mBasicMove(Picture("basic_move")),
      mBonusLevel(Picture("bonus_level")), mClockBad(Picture("clock_bad")), mClockGood(Picture("clock_good")),
      mProgressDecrease(Picture("progress_decrease")), mAssembleImage(Picture("assemble_image")),
      mNoMoves(Picture("no_moves")), mConstants(boost::make_shared<zov::ShaderConsts>()),
      mBack(Picture("help_image_back")), mRunePaper(zov::g_shaderCache.Get("textures\\sfx\\rune_paper_alpha.shader")),
      mLocalTime(0)
{
    mConstants->mFloats[kTimeConstant] = 0.0f;
    // Trophy i takes its picture name from the help key at EHMT_TROPHY_FIRST + i.
    for (int i = 0; i < kTrophies; ++i)
        mTrophies[i] = Picture(HelpTopicKeys[EHMT_TROPHY_FIRST + i]);
    // The binding holds the raw this pointer, which is why the destructor disconnects it before
    // the object goes away.
    mResetConnection = zov::Render::Instance()->mDeviceReset.connect(
        boost::bind(&HelpImageRender::OnDeviceReset, this, boost::placeholders::_1));
}

HelpImageRender::~HelpImageRender()
{
    mResetConnection.disconnect();
}

boost::shared_ptr<zov::UIObject> CreateHelpImageRender()
{
    return boost::make_shared<HelpImageRender>();
}

void HelpImageRender::ShowPicture(const boost::shared_ptr<zov::Shader>& picture)
{
    mPicture = picture;
}

void HelpImageRender::SetHelpMessage(const EHelpMessageType& type)
{
    mMessage = type;
    // Resetting the clock here also restarts the picture animation and the no-moves alternation.
    mLocalTime = 0;
    mPicture.reset();
    mHelpEgg.reset();
    if (mRuneEffect) {
        // Its particles fade out in the manager rather than vanish.
        EffectsManager::Instance()->Add(mRuneEffect);
        mRuneEffect->Stop();
        mRuneEffect.reset();
    }
    // MAX_EGGS means "no egg". Only the cases that set a kind create a demonstration egg below.
    EEggType eggKind = MAX_EGGS;
    EEggBonusType eggBonus = EBT_DEFAULT;
    switch (type) {
    case EHMT_BASIC_MOVE: ShowPicture(mBasicMove); break;
    case EHMT_FIRST_STONE:
        eggKind = EET_CLIFUR;
        eggBonus = EBT_STONE;
        break;
    case EHMT_FIRST_LINK:
        eggKind = EET_CAVOR;
        eggBonus = EBT_LINK;
        break;
    case EHMT_FIRST_LOCK:
        eggKind = EET_GLORUS;
        eggBonus = EBT_LOCK;
        break;
    case EHMT_BONUS_LEVEL_DESC: ShowPicture(mBonusLevel); break;
    case EHMT_GAME_BONUSES:
        mRuneEffect = EffectsManager::Instance()->Create("fx_particle_system");
        // Create may return null; the window then shows only its frame.
        if (mRuneEffect) {
            EffectParams params;
            params["ps_file"] = std::string("resources\\effects\\fx_rune_erase_color.ps");
            const zov::Viewport* viewport = zov::Viewport::Instance();
            // Interface y runs upward while pixel y runs downward, hence mY is subtracted. With a
            // viewport of 800 by 600, mX and mY at 0 and 2 pixels per unit, the effect sits at
            // (800, 600).
            params["model_position"] =
                zov::Vec3(PixelsX() * (mX + static_cast<float>(viewport->GetWidth()) * 0.5f),
                          PixelsY() * (static_cast<float>(viewport->GetHeight()) * 0.5f - mY), 0.0f);
            mRuneEffect->Init(params);
            mRuneEffect->SetParams(params);
        }
        break;
    case EHMT_BAD_GOOD_PART1: ShowPicture(mClockBad); break;
    case EHMT_BAD_GOOD_PART2: ShowPicture(mClockGood); break;
    case EHMT_PROGRESS_DECREASE: ShowPicture(mProgressDecrease); break;
    case EHMT_ASSEMBLE_IMAGE: ShowPicture(mAssembleImage); break;
    case EHMT_NO_MOVES: ShowPicture(mNoMoves); break;
    default:
        // The power messages must stay in egg-kind order: the first gives kind 0, the next kind 1,
        // and so on.
        if (type >= EHMT_POWER_PHUKTU && type <= EHMT_POWER_EVALON)
            eggKind = static_cast<EEggType>(type - EHMT_POWER_PHUKTU);
        else if (type >= EHMT_TROPHY_FIRST && type < EHMT_TROPHY_FIRST + kTrophies)
            ShowPicture(mTrophies[type - EHMT_TROPHY_FIRST]);
        break;
    }
    if (eggKind == MAX_EGGS)
        return;
    mHelpEgg = GameFieldCell::Create(eggKind);
    if (eggBonus != EBT_DEFAULT)
        (void)mHelpEgg->SetBonus(eggBonus);
    // One large step finishes any forming animation. A Glorus lock, for example, gains 15000 on
    // its lock clock and reaches the steady phase.
    mHelpEgg->Update(kEggWarmUp);
    // The egg is placed from mX and mY as they are at this moment.
    PlaceEgg();
}

void HelpImageRender::PlaceEgg()
{
    if (!mHelpEgg)
        return;
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float px = PixelsX();
    const float py = PixelsY();
    // With 2 pixels per unit, the egg measures 103.33 by 130.28 pixels.
    mHelpEgg->SetGeometry(px * (mX + static_cast<float>(viewport->GetWidth()) * 0.5f),
                          py * (static_cast<float>(viewport->GetHeight()) * 0.5f - mY), px * kEggWidth,
                          py * kEggHeight, 0.0f, 0.0f, 1.0f, 1.0f);
}

void HelpImageRender::OnDeviceReset(bool before)
{
    // The reset signal fires both before and after the reset. Only the after call places the egg,
    // because the back-buffer size and therefore PixelsX and PixelsY may have changed.
    if (!before)
        PlaceEgg();
}

void HelpImageRender::Update(int64_t dt)
{
    // The step is cast to 32 bits, the width the egg and the effect take.
    const uint32_t step = static_cast<uint32_t>(dt);
    mLocalTime += step;
    if (mHelpEgg)
        mHelpEgg->Update(step);
    if (mRuneEffect)
        (void)mRuneEffect->Update(step);
    if (mPicture) {
        // 10000 clock units count as one second: a clock of 25000 gives 2.5.
        float seconds = static_cast<float>(mLocalTime) * 0.0001f;
        // Only the first animated entry with a positive frame count and rate decides the time; the
        // loop stops after it.
        for (const zov::Shader::TextureEntry& entry : mPicture->GetEntries()) {
            const zov::Shader::MapRecord& map = entry.record;
            if (!map.animated || map.frames <= 0 || map.fps <= 0)
                continue;
            // Every other run holds the last frame.
            const int64_t runs = static_cast<int64_t>(static_cast<float>(map.fps) * seconds) / map.frames;
            // At 10 fps with 8 frames and 1.0 seconds, 10 frames give 1 run. That count is odd, so
            // the time is held at 0.799.
            if (runs % 2 == 1)
                seconds = static_cast<float>(map.frames) / static_cast<float>(map.fps) - 0.001f;
            break;
        }
        // Pictures without an animated entry still receive the raw seconds.
        mConstants->mFloats[kTimeConstant] = seconds;
    }
    // Every 30000 units the no-moves picture and the good clock swap, and each swap restarts the
    // clock.
    if (mMessage == EHMT_NO_MOVES && mLocalTime > kNoMovesSwitch) {
        mLocalTime = 0;
        mPicture = mPicture == mNoMoves ? mClockGood : mNoMoves;
    }
}

void HelpImageRender::Render(const zov::ARGB& color, const zov::Vec2& offset, const zov::Vec2& scale)
{
    const zov::ARGB c = zov::MultiplyARGB(color, mColor);
    // When the combined colour's alpha is zero, nothing is drawn at all.
    if ((c.value >> 24) == 0)
        return;
    const zov::Viewport* viewport = zov::Viewport::Instance();
    const float px = PixelsX();
    const float py = PixelsY();
    const float x = px * (mX * scale.x + static_cast<float>(viewport->GetWidth()) * 0.5f + offset.x);
    const float y = py * (static_cast<float>(viewport->GetHeight()) * 0.5f - mY * scale.y - offset.y);
    // The quad spans twice mWidth and mHeight: a mWidth of 100 at scale 1 and 2 pixels per unit
    // gives 400 pixels.
    const float w = 2.0f * mWidth * scale.x * px;
    const float h = 2.0f * mHeight * scale.y * py;
    // This is an empty pointer for quads that read no time, namely the rune paper and the frame.
    static const boost::shared_ptr<zov::ShaderConsts> noConstants;
    if (mPicture)
        Quad(x, y, w, h, c, boost::const_pointer_cast<zov::Shader>(mPicture), mConstants);
    if (mHelpEgg) {
        mHelpEgg->SetColorModulator(c);
        // The pixel offset's y is negated because pixel y runs opposite to interface y. Effect
        // positions are updated after the offset and scale so that they follow the egg.
        mHelpEgg->SetPositionOffset(zov::Vec2(offset.x * px, -offset.y * py));
        mHelpEgg->SetScale(scale);
        mHelpEgg->UpdateEffectPositions();
        // The back is drawn first, then the boom effect, the egg and its overlay, so each layer
        // covers the one before it.
        Quad(x, y, w, h, c, mBack, mConstants);
        mHelpEgg->RenderBoomEffect();
        mHelpEgg->Render();
        mHelpEgg->RenderOverlay();
    }
    if (mRuneEffect) {
        Quad(x, y, w, h, c, mBack, mConstants);
        // The rune paper keeps a fixed size and ignores the window's scale.
        Quad(x, y, kRunePaperWidth * px, kRunePaperHeight * py, c, mRunePaper, noConstants);
        EffectParams params;
        // The effect follows the window's current position every frame.
        params["model_position"] = zov::Vec3(x, y, 0.0f);
        mRuneEffect->SetParams(params);
        mRuneEffect->Render();
    }
    // The frame is drawn last so that its edges cover everything else.
    Quad(x, y, w * kFrameWidth, h * kFrameHeight, c, mFrame, noConstants);
}
