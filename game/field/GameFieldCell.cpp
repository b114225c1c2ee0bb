/*
 * Implements the base egg cell. It loads a kind's state pictures and power sample, runs a timed
 * state machine (idle, blink, highlight fade in and out, destroy, dead, bonus) and holds three
 * particle effects that follow its rectangle. Create picks the cell class for a kind. Update
 * advances the clocks, steps the state when its time runs out and writes the animation time into
 * the shader constants. EnterState sets a state together with its clock and length; TakeBonus and
 * the HIGHLIGHT_ON step change mState without it. Release stops an effect and hands it to the
 * EffectsManager, and Preload queues every asset the cells load.
 */
#include "game/field/GameFieldCell.h"

#include "game/base/PrecacheTaskMakers.h"
#include "game/effects/EffectsManager.h"
#include "game/field/CavorCell.h"
#include "game/field/ClifurCell.h"
#include "game/field/EvalonCell.h"
#include "game/field/GameNames.h"
#include "game/field/GlorusCell.h"
#include "game/field/GotionCell.h"
#include "game/field/KideurCell.h"
#include "game/field/MiVoHaCell.h"
#include "game/field/PhuktuCell.h"
#include "game/field/SilvecurCell.h"

#include "engine/core/Vec3.h"
#include "engine/media/Audio.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"
#include "engine/media/ShaderConsts.h"

#include "platform/host/Platform.h"

namespace {

// Indexed by picture number in the constructor and Preload loops from EP_DEFAULT to EP_DESTROY, so
// its order has to match those indices.
const char* const kStateNames[4] = {"default", "blink", "highlight", "destroy"};
// Key in the shader constants under which the animation time in seconds is kept.
const char* const kTimeConstant = "zov_DiffuseTex_time";
const char* const kRunePaper = "textures\\sfx\\rune_paper_alpha.shader";
const char* const kBombBurst = "resources\\effects\\fx_mivoha_egg_bomb.ps";
const char* const kLinkTouchBurst = "resources\\effects\\fx_link_touch.ps";
// Indexed by mGameBonus; a rune effect is made only for values below MAX_GAME_BONUSES.
const char* const kRuneParticles[MAX_GAME_BONUSES] = {"resources\\effects\\fx_rune_erase_color.ps",
                                                      "resources\\effects\\fx_rune_shuffle.ps",
                                                      "resources\\effects\\fx_rune_magic_dust.ps"};

std::string StatePicture(int kind, int picture)
{
    // Joins the kind name and state name, e.g. picture 3 gives the kind name followed by
    // "_destroy.shader".
    return "textures\\game_field\\" + CellKindNames[kind] + "_" + kStateNames[picture] + ".shader";
}

std::string PowerSample(int kind)
{
    return "sounds\\" + CellKindNames[kind] + "_power.sample";
}

// Bonuses whose destruction is heard: the powers and the bomb.
bool PlaysPowerSample(EEggBonusType bonus)
{
    switch (bonus) {
    case EBT_BOMB:
    case EBT_RECOLOR:
    case EBT_LIGHTING:
    case EBT_REFLECT:
    case EBT_ROW_DESTROY:
    case EBT_COL_DESTROY:
    case EBT_LINK_DESTROY:
    case EBT_STONE_DESTROY:
    case EBT_LOCK_DESTROY:
        return true;
    default:
        return false;
    }
}

} // namespace

GameFieldCell::GameFieldCell(EEggType kind)
    : mState(ECS_IDLE), mKind(kind), mBonus(EBT_DEFAULT), mGameBonus(MAX_GAME_BONUSES),
      mConstants(new zov::ShaderConsts), mStateTime(0), mStateEndTime(0), mHighlightTime(0), mLinkTouchTime(10000),
      mPictureLengths(), mX(0.0f), mY(0.0f), mWidth(0.0f), mHeight(0.0f), mU1(0.0f), mV1(0.0f), mU2(1.0f),
      mV2(1.0f), mColorModulator(0xFFFFFFFF), mPositionOffset(0.0f, 0.0f), mScale(1.0f, 1.0f)
{
    // A kind outside the table borrows EET_PHUKTU's pictures and sample, while mKind keeps the
    // given value.
    const int names = (kind >= 0 && kind < MAX_EGGS) ? kind : EET_PHUKTU;
    for (int picture = EP_DEFAULT; picture <= EP_DESTROY; ++picture) {
        mPictures[picture] = zov::g_shaderCache.Get(StatePicture(names, picture));
        // A missing or still picture gives length 0, so that state ends on the next Update.
        mPictureLengths[picture] = PictureLength(mPictures[picture]);
    }
    mRunePaper = zov::g_shaderCache.Get(kRunePaper);
    mPowerSample = zov::g_sampleCache.Get(PowerSample(names));
    SetAnimationTime(0.0f);
    // The idle length is drawn at random for each cell.
    mStateEndTime = GetStateLength(ECS_IDLE);
}

GameFieldCell::GameFieldCell()
    : mState(ECS_IDLE), mKind(EET_PHUKTU), mBonus(EBT_DEFAULT), mGameBonus(MAX_GAME_BONUSES),
      mConstants(new zov::ShaderConsts), mStateTime(0), mStateEndTime(0), mHighlightTime(0), mLinkTouchTime(10000),
      mPictureLengths(), mX(0.0f), mY(0.0f), mWidth(0.0f), mHeight(0.0f), mU1(0.0f), mV1(0.0f), mU2(1.0f),
      mV2(1.0f), mColorModulator(0xFFFFFFFF), mPositionOffset(0.0f, 0.0f), mScale(1.0f, 1.0f)
{
    // Loads no pictures or sample; mPictureLengths() zero-fills the lengths and mStateEndTime is
    // 0, so as left here the first Update leaves idle at once.
    SetAnimationTime(0.0f);
}

GameFieldCell::~GameFieldCell()
{
    // Each effect still held is stopped and handed to the manager instead of being dropped with
    // the cell.
    Release(mBoomEffect);
    Release(mBonusEffect);
    Release(mRuneEffect);
}

boost::shared_ptr<GameFieldCell> GameFieldCell::Create(const EEggType& kind)
{
    // Any kind not listed, including EET_PHUKTU and out-of-range values, gets a PhuktuCell;
    // subclasses are built with their default constructors.
    switch (kind) {
    case EET_SILVECUR:
        return boost::shared_ptr<GameFieldCell>(new SilvecurCell);
    case EET_GOTION:
        return boost::shared_ptr<GameFieldCell>(new GotionCell);
    case EET_CAVOR:
        return boost::shared_ptr<GameFieldCell>(new CavorCell);
    case EET_CLIFUR:
        return boost::shared_ptr<GameFieldCell>(new ClifurCell);
    case EET_MIVOHA:
        return boost::shared_ptr<GameFieldCell>(new MiVoHaCell);
    case EET_GLORUS:
        return boost::shared_ptr<GameFieldCell>(new GlorusCell);
    case EET_KIDEUR:
        return boost::shared_ptr<GameFieldCell>(new KideurCell);
    case EET_EVALON:
        return boost::shared_ptr<GameFieldCell>(new EvalonCell);
    default:
        return boost::shared_ptr<GameFieldCell>(new PhuktuCell);
    }
}

void GameFieldCell::Preload(PrecacheTaskList& tasks)
{
    // For every kind, its four state pictures and its power sample; then the shared rune paper and
    // particle files, then each subclass's own assets.
    for (int kind = 0; kind < MAX_EGGS; ++kind) {
        for (int picture = EP_DEFAULT; picture <= EP_DESTROY; ++picture)
            tasks.push_back(MakeShaderPrecacheTask(StatePicture(kind, picture)));
        tasks.push_back(MakeSamplePrecacheTask(PowerSample(kind)));
    }
    tasks.push_back(MakeShaderPrecacheTask(kRunePaper));
    for (const char* file : {kBombBurst, kLinkTouchBurst, kRuneParticles[0], kRuneParticles[1], kRuneParticles[2]})
        tasks.push_back(MakeParticlePrecacheTask(file));
    PhuktuCell::Preload(tasks);
    SilvecurCell::Preload(tasks);
    CavorCell::Preload(tasks);
    GotionCell::Preload(tasks);
    ClifurCell::Preload(tasks);
    MiVoHaCell::Preload(tasks);
    GlorusCell::Preload(tasks);
    KideurCell::Preload(tasks);
    EvalonCell::Preload(tasks);
}

uint32_t GameFieldCell::PictureLength(const boost::shared_ptr<zov::Shader>& picture)
{
    if (!picture || picture->GetEntries().empty())
        return 0;
    // Only the first entry's record is read.
    const zov::Shader::MapRecord& record = picture->GetEntries().front().record;
    if (!record.animated || record.frames <= 0 || record.fps <= 0)
        return 0;
    // Length in units of 1/10000 second, matching the 0.0001 factor in Update: frames * 10000 /
    // fps, widened to 64 bits before multiplying; e.g. 24 frames at 12 fps gives 20000.
    return static_cast<uint32_t>(static_cast<int64_t>(record.frames) * 10000 / record.fps);
}

boost::shared_ptr<zov::Shader> GameFieldCell::LoadPicture(const std::string& name)
{
    return zov::g_shaderCache.Get(name);
}

std::string GameFieldCell::FieldPicture(const std::string& name)
{
    return "textures\\game_field\\" + name + ".shader";
}

std::string GameFieldCell::EffectFile(const std::string& name)
{
    return "resources\\effects\\" + name + ".ps";
}

void GameFieldCell::SetBonusPicture(const std::string& name)
{
    // Fills the EP_BONUS slot, whose length GetStateLength uses for ECS_BONUS and any other state
    // not listed.
    mPictures[EP_BONUS] = LoadPicture(FieldPicture(name));
    mPictureLengths[EP_BONUS] = PictureLength(mPictures[EP_BONUS]);
}

uint32_t GameFieldCell::GetStateLength(ECellState state) const
{
    switch (state) {
    case ECS_IDLE:
        // E.g. rand 500 gives 100000 + 5000 = 105000.
        return 100000 + static_cast<uint32_t>(plat::rand()) * 10;
    case ECS_BLINK:
        return mPictureLengths[EP_BLINK];
    case ECS_HIGHLIGHT_ON:
    case ECS_HIGHLIGHT_OFF:
        return kHighlightFadeTime;
    case ECS_HIGHLIGHTED:
        return mPictureLengths[EP_HIGHLIGHT];
    case ECS_DESTROY:
        return mPictureLengths[EP_DESTROY];
    case ECS_DEAD:
        return mPictureLengths[EP_DEFAULT];
    default:
        return mPictureLengths[EP_BONUS];
    }
}

void GameFieldCell::EnterState(ECellState newState)
{
    mState = newState;
    // Resets the clock and takes the new state's length in one step.
    mStateTime = 0;
    mStateEndTime = GetStateLength(newState);
}

void GameFieldCell::AdvanceState()
{
    switch (mState) {
    case ECS_IDLE:
        EnterState(ECS_BLINK);
        break;
    case ECS_BLINK:
    case ECS_HIGHLIGHT_OFF:
        EnterState(ECS_IDLE);
        break;
    case ECS_HIGHLIGHT_ON:
        // The glow has faded in; its time runs on into the highlighted state.
        mState = ECS_HIGHLIGHTED;
        // mStateTime is kept, so the highlighted length counts from the start of the fade: with a
        // fade of 3000 and a highlight picture of 5000, the highlighted state ends 2000 later.
        mStateEndTime = GetStateLength(ECS_HIGHLIGHTED);
        break;
    case ECS_DESTROY:
        EnterState(ECS_DEAD);
        break;
    default:
        // Highlighted, dead, bonus and any other state restart in place with a fresh clock and
        // length; a dead cell repeats its default picture length.
        EnterState(mState);
        break;
    }
}

void GameFieldCell::SetAnimationTime(float seconds)
{
    // Kept only in the shader constants; GetAnimationTime reads it back from there.
    mConstants->mFloats[kTimeConstant] = seconds;
}

float GameFieldCell::GetAnimationTime() const
{
    const auto found = mConstants->mFloats.find(kTimeConstant);
    // 0 when the constant was never set.
    return found == mConstants->mFloats.end() ? 0.0f : found->second;
}

void GameFieldCell::SetGeometry(const float& x, const float& y, const float& width, const float& height,
                                const float& u1, const float& v1, const float& u2, const float& v2)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    mU1 = u1;
    mV1 = v1;
    mU2 = u2;
    mV2 = v2;
    // Attached bonus and rune effects move to the new rectangle's centre at once.
    UpdateEffectPositions();
}

void GameFieldCell::Update(uint32_t dt)
{
    mStateTime += dt;
    mHighlightTime += dt;
    mLinkTouchTime += dt;
    // Idle and dead cells keep the last animation time, so their picture does not advance.
    if (mState != ECS_IDLE && mState != ECS_DEAD)
        SetAnimationTime(static_cast<float>(mStateTime) * 0.0001f);
    // One state step per Update however far dt overshoots; the surplus is lost when the next state
    // resets the clock.
    if (mStateTime >= mStateEndTime)
        AdvanceState();
    if (mBonusEffect)
        (void)mBonusEffect->Update(dt);
    if (mBoomEffect) {
        // A burst lives in the cell for one update, then runs on its own.
        (void)mBoomEffect->Update(dt);
        if (mBoomEffect)
            Release(mBoomEffect);
    }
    // Bonus and rune effects are updated by the cell itself, not by the manager, for as long as
    // the cell holds them.
    if (mRuneEffect)
        (void)mRuneEffect->Update(dt);
}

void GameFieldCell::TakeBonus(EEggBonusType bonus)
{
    mBonus = bonus;
    // Sets mState directly, without EnterState, so the previous state's clock and end time carry
    // over.
    mState = bonus == EBT_DEFAULT ? ECS_IDLE : ECS_BONUS;
}

bool GameFieldCell::SetBonus(const EEggBonusType&)
{
    // This version refuses every bonus and leaves the cell as it is.
    return false;
}

void GameFieldCell::SetHighlight(bool on)
{
    // A cell showing a bonus ignores highlighting.
    if (mState == ECS_BONUS)
        return;
    if (on) {
        // Turning on an already highlighted cell keeps its state but restarts its clock; otherwise
        // the fade in starts.
        if (mState != ECS_HIGHLIGHTED)
            mState = ECS_HIGHLIGHT_ON;
        mHighlightTime = 0;
    } else if (mState == ECS_HIGHLIGHT_ON || mState == ECS_HIGHLIGHTED) {
        mState = ECS_HIGHLIGHT_OFF;
    } else {
        // Turning off a cell that was not highlighted puts it back to idle.
        mState = ECS_IDLE;
    }
    // Every call ends here, so even a repeated call restarts the clock and redraws an idle length.
    EnterState(mState);
}

void GameFieldCell::StartDestroy()
{
    if (mBonus == EBT_BOMB) {
        // The burst starts at the unscaled rectangle's centre.
        EffectParams params;
        params["ps_file"] = std::string(kBombBurst);
        params["emitter_position"] = zov::Vec3(mX, mY, 0.0f);
        mBoomEffect = MakeParticles(params, true);
    }
    // Only the power bonuses and the bomb play the kind's power sample.
    if (PlaysPowerSample(mBonus))
        (void)zov::Audio::Instance()->PlaySample(mPowerSample, 1);
    EnterState(ECS_DESTROY);
    // The bomb burst stays with the cell until its next Update; glow and rune effects go to the
    // manager now.
    Release(mBonusEffect);
    Release(mRuneEffect);
}

EEggBonusType GameFieldCell::GetTurnBonus(const LocationConfig::StageConfig&)
{
    // Returns the stored bonus and ignores the stage config.
    return mBonus;
}

void GameFieldCell::OnLockTouch()
{
}

void GameFieldCell::OnLinkTouch()
{
    // Touches closer together than kLinkTouchInterval are ignored; the clock starts at 10000 in
    // both constructors.
    if (mLinkTouchTime < kLinkTouchInterval)
        return;
    mLinkTouchTime = 0;
    StartBurst(kLinkTouchBurst);
}

void GameFieldCell::UpdateEffectPositions()
{
    // Nothing to move when neither effect exists.
    if (!mBonusEffect && !mRuneEffect)
        return;
    EffectParams params;
    params["model_position"] = zov::Vec3(GetScreenCenterX(), GetScreenCenterY(), 0.0f);
    if (mBonusEffect)
        mBonusEffect->SetParams(params);
    if (mRuneEffect)
        mRuneEffect->SetParams(params);
}

void GameFieldCell::CreateRuneEffect()
{
    // The previous rune effect is dropped first, so an out-of-range mGameBonus, such as the
    // MAX_GAME_BONUSES set by the constructors, leaves the cell without one.
    mRuneEffect.reset();
    if (mGameBonus < 0 || mGameBonus >= MAX_GAME_BONUSES)
        return;
    EffectParams params;
    params["ps_file"] = std::string(kRuneParticles[mGameBonus]);
    params["model_position"] = zov::Vec3(GetScreenCenterX(), GetScreenCenterY(), 0.0f);
    // The rune effect stays with the cell and is run from Update, not added to the manager.
    mRuneEffect = MakeParticles(params, true);
}

boost::shared_ptr<Effect> GameFieldCell::MakeParticles(const EffectParams& params, bool setParams)
{
    // May return an empty pointer when the manager makes no particle system; the result is not
    // added to the manager, so the caller decides who runs it.
    boost::shared_ptr<Effect> effect = EffectsManager::Instance()->Create("fx_particle_system");
    if (effect) {
        effect->Init(params);
        if (setParams)
            effect->SetParams(params);
    }
    return effect;
}

void GameFieldCell::StartBurst(const std::string& file) const
{
    EffectParams params;
    params["ps_file"] = file;
    params["emitter_position"] = zov::Vec3(GetScreenCenterX(), GetScreenCenterY(), 0.0f);
    boost::shared_ptr<Effect> burst = MakeParticles(params, true);
    // Added to the manager at once and not kept, so the burst runs apart from the cell.
    if (burst)
        EffectsManager::Instance()->Add(burst);
}

void GameFieldCell::MakeBonusGlow(const std::string& file)
{
    EffectParams params;
    params["ps_file"] = file;
    // Init receives only the file; the position arrives through SetParams in
    // UpdateEffectPositions.
    mBonusEffect = MakeParticles(params, false);
    UpdateEffectPositions();
}

void GameFieldCell::Release(boost::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    // Stopped, then handed to the manager, which keeps it; the reset empties the member, so a
    // second Release does nothing.
    effect->Stop();
    EffectsManager::Instance()->Add(effect);
    effect.reset();
}
