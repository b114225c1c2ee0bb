#pragma once

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"
#include "engine/media/BaseParticleSystem.h"
#include "engine/media/Particle.h"
#include "engine/media/ParticleSubSystem.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <list>
#include <vector>

namespace boost {
namespace serialization {
class access;
}
} // namespace boost

namespace zov {

struct Camera;

// A particle system: the sub-systems read from a ".ps" file and one array
// of particles in which each sub-system owns a run of slots, in list order.
// The simulation steps at a fixed period; systems that are not drawn are
// throttled. File:
//   particle_system
//   {
//       is_2d 1                 // screen-space sprites
//       hi_precision_update 1   // late updates run in period-sized steps
//       update_period 250       // ticks
//       subsystem { shader effects\spark.shader  max_particles 40 ... }
//   }
// A block inherits every value the block read before it set, except the
// shader, spawn_count and align_to_motion (see ParticleSubSystem).
//
// The game draws copies (CopyFrom) of the cached system; the copies share
// the sub-system list, which is never changed once a copy may hold it: a new
// parse and any sub-system added to a shared list start a new list.
class ParticleSystem : public BaseParticleSystem, public ScriptResource {
public:
    typedef std::list<ParticleSubSystem> SubSystemList;

    enum {
        kFlag2D = 1,                // bit 0: is_2d
        kFlagHiPrecisionUpdate = 2, // bit 1: hi_precision_update
    };
    static constexpr int32_t kDefaultUpdatePeriod = 250;
    // A system that has simulated more than this without being drawn is throttled.
    static constexpr uint32_t kInvisibleTicks = 5000;
    // Limits on what a file may ask for; more is refused with a warning.
    static constexpr uint32_t kMaxSubSystemParticles = 16384;
    static constexpr int32_t kMaxSystemParticles = 65536;

    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void Render(const ARGB& tint) override;
    void Update(int32_t dt) override;

    // Member-wise copy of the transform, the emitter, the timers, the
    // particles and the file name; the sub-system list is shared, not copied.
    ParticleSystem& CopyFrom(const ParticleSystem& source);
    // Every slot waits for its staggered first birth again; emission resumes.
    void ResetParticles();
    // Appends a copy of the sub-system with its slots and resets every slot.
    void AddSubSystem(const ParticleSubSystem& subSystem);
    // The camera's verdict on the live particles' box moved by the matrix.
    [[nodiscard]] bool IsVisible(const Camera& camera, const Mat4& matrix) const;

    // One parse at a time in the whole program: the blocks of every file go
    // through one scratch sub-system.
    [[nodiscard]] Result LoadFromMemory(const void* data, uint32_t size) override;
    [[nodiscard]] Result OnParseBegin() override;
    [[nodiscard]] Result OnParseEnd() override;

    const SubSystemList& GetSubSystems() const { return *mSystems; }
    const boost::shared_ptr<SubSystemList>& GetSubSystemList() const { return mSystems; }
    const std::vector<Particle>& GetParticles() const { return mParticles; }
    uint32_t GetFlags() const { return mFlags; }
    int32_t GetUpdatePeriod() const { return mUpdatePeriod; }
    int32_t GetUpdateTimer() const { return mUpdateTimer; }
    uint32_t GetInvisibleTimer() const { return mInvisibleTimer; }
    int32_t GetFramesToUpdate() const { return mFramesToUpdate; }

    // The sub-system that every block of every file is read into; its values
    // carry over from block to block and from file to file. Tests save and
    // restore it.
    static ParticleSubSystem& Scratch();

protected:
    // One simulation step of dt ticks (virtual so that tests can watch the steps).
    virtual void Simulate(uint32_t dt);

private:
    friend class boost::serialization::access;
    // The saved form of a running system: bases, the shared sub-system list,
    // the particles and the timers. A load that fails, or gives a form the
    // simulation could not run, leaves the system empty and throws the
    // archive's error.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
    void CheckLoaded();
    void MakeEmpty();

    // The sub-systems' envelope tables, in list order, and the list they were
    // baked from (by owner, so a new list at the same address is not taken for it).
    struct EnvelopeTables {
        boost::weak_ptr<SubSystemList> list;
        std::vector<ParticleEnvelopeTable> tables;
    };
    void BakeEnvelopes();
    // The tables of the current list, baked again when the list was replaced.
    const std::vector<ParticleEnvelopeTable>& CurrentEnvelopes();

    // The file keywords, bound to this system; every parse begins with it.
    void RegisterKeywordsOnce();
    long ParseSubSystem(unsigned int& pos, const std::string& text);
    long ParseFlag(uint32_t flag, unsigned int& pos, const std::string& text);
    // Keeps a block's values inside what the simulation can run, with a warning.
    [[nodiscard]] bool CheckSubSystem(ParticleSubSystem& subSystem) const;

    boost::shared_ptr<SubSystemList> mSystems;
    // Shared by copies like the list; a copy never changes it.
    boost::shared_ptr<const EnvelopeTables> mEnvelopes;
    std::vector<Particle> mParticles;
    uint32_t mInvisibleTimer;
    int32_t mFramesToUpdate;
    uint32_t mFlags;
    int32_t mUpdatePeriod;
    int32_t mUpdateTimer;
    bool mKeywordsRegistered;
};

// The engine's cache of particle systems.
extern Cache<ParticleSystem> g_particleSystemCache;

} // namespace zov
