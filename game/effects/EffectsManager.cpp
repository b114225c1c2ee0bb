/*
 * Builds effects by name from a table of creator functions and keeps the running ones in a vector
 * of slots whose empty entries are reused. Create looks the name up in mFactory unless the
 * "g_effects" variable reads 0. Add places an effect at once when called on the frame's thread
 * (mOwner) or before any frame has claimed it, and otherwise pushes it onto mQueue under
 * mQueueMutex. Update and Render first record the calling thread as owner; Update then places the
 * queued effects and empties each slot whose effect's Update returns true. mCount and mLowestFree
 * move with every fill and empty so that Place and the two frame loops can stop early.
 */
#include "game/effects/EffectsManager.h"

#include "game/effects/FX_ArcadeProgressRed.h"
#include "game/effects/FX_BonusLabel.h"
#include "game/effects/FX_ColDestroy.h"
#include "game/effects/FX_ColdStream.h"
#include "game/effects/FX_DelayedJob.h"
#include "game/effects/FX_DustEmitter.h"
#include "game/effects/FX_EggSplit.h"
#include "game/effects/FX_Electro.h"
#include "game/effects/FX_EraseColorTrail.h"
#include "game/effects/FX_GotionPower.h"
#include "game/effects/FX_Link.h"
#include "game/effects/FX_LinkDestroyTrail.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/effects/FX_ParticleTrail.h"
#include "game/effects/FX_RowDestroy.h"
#include "game/effects/FX_ScoreLabel.h"

#include "engine/core/Cmd.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Var.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

// One allocation for the effect and its count: a firing bomb board makes hundreds in a frame.
template <class T>
boost::shared_ptr<Effect> MakeEffect()
{
    return boost::make_shared<T>();
}

// A name with its factory; a null create still lists the name in mNames but gives it no mFactory
// entry, so Create returns empty for it.
struct EffectClass {
    const char* name;
    boost::shared_ptr<Effect> (*create)();
};

// Every name the screens create, in registration order; a name whose class
// is not built in creates nothing.
const EffectClass kEffectClasses[] = {
    {"fx_particle_system", &MakeEffect<FX_ParticleSystem>},
    {"fx_egg_split", &MakeEffect<FX_EggSplit>},
    {"fx_electro", &MakeEffect<FX_Electro>},
    {"fx_particle_trail", &MakeEffect<FX_ParticleTrail>},
    {"fx_link", &MakeEffect<FX_Link>},
    {"fx_col_destroy", &MakeEffect<FX_ColDestroy>},
    {"fx_gotion_power", &MakeEffect<FX_GotionPower>},
    {"fx_row_destroy", &MakeEffect<FX_RowDestroy>},
    {"fx_link_destroy_trail", &MakeEffect<FX_LinkDestroyTrail>},
    {"fx_delayed_job", &MakeEffect<FX_DelayedJob>},
    {"fx_score_label", &MakeEffect<FX_ScoreLabel>},
    {"fx_erase_color_trail", &MakeEffect<FX_EraseColorTrail>},
    {"fx_dust_emitter", &MakeEffect<FX_DustEmitter>},
    {"fx_arcade_progress_red", &MakeEffect<FX_ArcadeProgressRed>},
    {"fx_cold_stream", &MakeEffect<FX_ColdStream>},
    {"fx_bonus_label", &MakeEffect<FX_BonusLabel>},
};

} // namespace

EffectsManager::EffectsManager()
    : mEffects(kInitialSlots), mCount(0), mLowestFree(0), mEnabled(nullptr), mOwner(std::thread::id()), mQueued(false)
{
    // Names go into mNames in table order whether or not they have a creator.
    for (const EffectClass& c : kEffectClasses)
        Register(c.name, c.create ? Creator(c.create) : Creator());
    // The game registers the switch at start-up; a manager built without it
    // (tools, tests) makes one with the same default.
    zov::Cmd* cmd = zov::Cmd::Instance();
    mEnabled = cmd->FindVar("g_effects");
    if (!mEnabled)
        mEnabled = cmd->RegisterVar("g_effects", "1", zov::VF_DEVELOPER);
}

EffectsManager::~EffectsManager()
{
    mQueue.clear();
    mEffects.clear();
    mFactory.clear();
}

// A repeated name is listed twice in mNames but has one mFactory entry, holding the last non-empty
// creator given for it.
void EffectsManager::Register(const std::string& name, const Creator& creator)
{
    mNames.push_back(name);
    if (creator)
        mFactory[name] = creator;
}

// Erasing before inserting means an empty creator leaves the name with no entry, so Create returns
// empty for it. A name that wasn't found returns an empty Creator. mNames is not touched, so a
// name given here gains a creator without appearing in GetNames.
EffectsManager::Creator EffectsManager::ReplaceCreator(const std::string& name, const Creator& creator)
{
    Creator old;
    const std::map<std::string, Creator, std::less<>>::iterator it = mFactory.find(name);
    if (it != mFactory.end()) {
        old = it->second;
        mFactory.erase(it);
    }
    if (creator)
        mFactory[name] = creator;
    return old;
}

boost::shared_ptr<Effect> EffectsManager::Create(std::string_view name) const
{
    // Read on every call, so a change to "g_effects" affects the next Create; effects already
    // added keep running, since Update doesn't check it.
    if (mEnabled && mEnabled->GetInt() == 0)
        return boost::shared_ptr<Effect>();
    const std::map<std::string, Creator, std::less<>>::const_iterator it = mFactory.find(name);
    if (it == mFactory.end())
        return boost::shared_ptr<Effect>();
    return it->second();
}

void EffectsManager::Add(const boost::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    // Checked without the lock first: only the owner thread can match its own id, and the common
    // case, an Add on the frame's thread, takes no lock.
    if (mOwner.load() == std::this_thread::get_id()) {
        Place(effect);
        return;
    }
    std::lock_guard<std::mutex> lock(mQueueMutex);
    // Checked again under the lock, which ClaimThread and Clear also hold while they set mOwner,
    // so no owner can be set between this check and the Place.
    if (mOwner.load() == std::thread::id()) {
        // No frame has run yet, so nobody else walks the table.
        Place(effect);
        return;
    }
    mQueue.push_back(effect);
    // Lets PlaceQueued skip the lock when nothing is waiting.
    mQueued = true;
}

// Example: slots [A, empty, B, empty…] with mCount 2 and mLowestFree 1: the loop checks slot 1,
// finds it empty and fills it, leaving mLowestFree 2 and mCount 3.
void EffectsManager::Place(const boost::shared_ptr<Effect>& effect)
{
    // Every slot below mLowestFree holds an effect, so the search for the
    // first empty one starts there: a burst of adds stays linear.
    for (uint32_t i = mLowestFree; i < mCount; ++i)
        if (!mEffects[i]) {
            mEffects[i] = effect;
            mLowestFree = i + 1;
            ++mCount;
            return;
        }
    // The loop found slots mLowestFree through mCount−1 all filled, so no empty slot lies below
    // mCount.
    mLowestFree = std::max(mLowestFree, mCount);
    mEffects.push_back(effect);
    ++mCount;
}

// Re-claiming takes the lock so that no Add is between its owner check and its Place or push when
// the owner changes.
void EffectsManager::ClaimThread()
{
    const std::thread::id self = std::this_thread::get_id();
    if (mOwner.load() == self)
        return;
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mOwner = self;
}

// The queue is swapped out under the lock and placed after it is released, so the lock is held
// briefly and an Add arriving meanwhile goes into the now empty mQueue for the next Update.
void EffectsManager::PlaceQueued()
{
    if (!mQueued.load())
        return;
    std::vector<boost::shared_ptr<Effect>> queued;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        queued.swap(mQueue);
        mQueued = false;
    }
    for (const boost::shared_ptr<Effect>& effect : queued)
        Place(effect);
}

void EffectsManager::Update(uint32_t dt)
{
    ZOV_PROFILE("EffectsManager::Update", "Effects");
    ClaimThread();
    PlaceQueued();
    // n is fixed before the loop, so an effect appended during the pass first runs next frame,
    // while one placed in an empty slot after i still runs in this pass.
    const size_t n = mEffects.size();
    uint32_t visited = 0;
    // visited counts the effects that stay and mCount drops for each one that finishes, so the
    // walk ends once every live effect has been seen; e.g. with effects in slots 0, 5 and 9 and
    // none finishing, it stops after slot 9.
    for (size_t i = 0; i < n && visited < mCount; ++i) {
        if (!mEffects[i])
            continue;
        // Held while it runs: a callback may add effects and grow the table.
        const boost::shared_ptr<Effect> effect = mEffects[i];
        if (effect->Update(dt)) {
            mEffects[i].reset();
            --mCount;
            mLowestFree = std::min(mLowestFree, static_cast<uint32_t>(i));
        } else {
            ++visited;
        }
    }
}

// Queued effects are not drawn until the next Update places them. drawn counts only effects of
// this pass, so the mCount stop ends the walk early only when every live effect belongs to the
// pass; otherwise every slot is visited.
void EffectsManager::Render(bool postInterface)
{
    ZOV_PROFILE("EffectsManager::Render", "Effects");
    ClaimThread();
    uint32_t drawn = 0;
    for (size_t i = 0; i < mEffects.size() && drawn < mCount; ++i) {
        Effect* effect = mEffects[i].get();
        if (effect && effect->IsPostInterface() == postInterface) {
            effect->Render();
            ++drawn;
        }
    }
}

void EffectsManager::Clear()
{
    std::vector<boost::shared_ptr<Effect>> dropped;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        // Sets the owner as ClaimThread would, so later Adds from this thread are placed directly.
        mOwner = std::this_thread::get_id();
        dropped.swap(mQueue);
        mQueued = false;
    }
    dropped.insert(dropped.end(), mEffects.begin(), mEffects.end());
    // The table is left with no slots at all, not the kInitialSlots empty ones the constructor
    // makes.
    mEffects.clear();
    mCount = 0;
    mLowestFree = 0;
    // Destroyed after the table is consistent: a destructor may add effects.
}
