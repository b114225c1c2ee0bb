#pragma once

#include "game/base/PrecacheTask.h"
#include "game/effects/Effect.h"

#include "engine/core/Singleton.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zov {
class Var;
}

// Makes effects by name and runs the ones handed to it until they finish.
//
// The slot table starts with 1024 empty slots; Add fills the first empty
// slot below the live count, else appends, so the draw order (slot order)
// follows from the order of adding. Update, Render and Clear belong to the
// thread that runs the frame. An Add from any other thread (a cell dropped
// on the loading thread adds its last effects) is queued under a small lock
// and placed by the same rule at the start of the next Update. Create takes
// no lock: the name table is fixed once built.
class EffectsManager : public zov::Singleton<EffectsManager> {
public:
    typedef boost::function0<boost::shared_ptr<Effect>> Creator;

    static constexpr uint32_t kInitialSlots = 1024;

    EffectsManager();
    ~EffectsManager() override;

    // Queues the resources of the effect classes, class by class.
    static void Preload(PrecacheTaskList& tasks);

    // A new effect of the named class, not yet running; empty when effects
    // are switched off ("g_effects" 0) or the name is unknown. A name given
    // as a literal is looked up as it is, without making a string of it.
    [[nodiscard]] boost::shared_ptr<Effect> Create(std::string_view name) const;
    // Runs the effect until its Update reports it finished. Not empty.
    void Add(const boost::shared_ptr<Effect>& effect);
    void Update(uint32_t dt);
    // One of the two passes: under the interface (false) or over it (true).
    void Render(bool postInterface);
    // Drops every effect, the queued ones too; their callbacks never run.
    void Clear();
    uint32_t GetCount() const { return mCount; }

    // The slot table as it stands, for tests and tools.
    size_t GetSlotCount() const { return mEffects.size(); }
    const boost::shared_ptr<Effect>& GetSlot(size_t index) const { return mEffects[index]; }
    // The registered names in registration order.
    const std::vector<std::string>& GetNames() const { return mNames; }
    // Tests and tools: a registered name makes its effects with another
    // creator (an empty one makes none); the creator it had is returned.
    Creator ReplaceCreator(const std::string& name, const Creator& creator);

private:
    void Register(const std::string& name, const Creator& creator);
    void Place(const boost::shared_ptr<Effect>& effect);
    // Makes the calling thread the frame's thread: Adds from others queue from then on.
    void ClaimThread();
    // Places what other threads added since the last Update.
    void PlaceQueued();

    // Ordered, so that a lookup compares the name in place (a bomb board
    // creates hundreds of effects in a frame).
    std::map<std::string, Creator, std::less<>> mFactory;
    std::vector<std::string> mNames;
    std::vector<boost::shared_ptr<Effect>> mEffects;
    uint32_t mCount;
    // No slot below it is empty.
    uint32_t mLowestFree;
    zov::Var* mEnabled;

    // The frame's thread: unset until the first Update, Render or Clear.
    std::atomic<std::thread::id> mOwner;
    std::mutex mQueueMutex;
    std::vector<boost::shared_ptr<Effect>> mQueue;
    std::atomic<bool> mQueued;
};
