// The saved form of a running particle system, for the save archives of
// the effects that hold one.
#include "engine/media/ParticleSystem.h"
#include "engine/media/ParticleSystemForms.h"

#include "engine/core/Log.h"
#include "engine/core/SaveCollections.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/SaveValueForms.h"
#include "engine/media/SaveResourceForms.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

namespace boost {
namespace serialization {

using boost::serialization::make_nvp;

// Writes or reads one envelope key, its byte position and then its value, under the names "first"
// and "second". The float and colour key forms below both go through it, so the two share one
// layout.
template <class Archive, class T>
void SerializeKey(Archive& ar, std::pair<uint8_t, T>& key)
{
    ar& make_nvp("first", key.first) & make_nvp("second", key.second);
}

template <class Archive>
void serialize(Archive& ar, std::pair<uint8_t, float>& key, const unsigned int)
{
    SerializeKey(ar, key);
}

template <class Archive>
void serialize(Archive& ar, std::pair<uint8_t, zov::ARGB>& key, const unsigned int)
{
    SerializeKey(ar, key);
}

// A key vector goes through SerializeItems, which handles each element with the pair overloads
// above.
template <class Archive>
void serialize(Archive& ar, std::vector<std::pair<uint8_t, float>>& keys, const unsigned int)
{
    zov::SerializeItems(ar, keys);
}

template <class Archive>
void serialize(Archive& ar, std::vector<std::pair<uint8_t, zov::ARGB>>& keys, const unsigned int)
{
    zov::SerializeItems(ar, keys);
}

// Particles and the sub-system list are handled the same way, one element at a time through
// SerializeItems.
template <class Archive>
void serialize(Archive& ar, std::vector<zov::Particle>& particles, const unsigned int)
{
    zov::SerializeItems(ar, particles);
}

template <class Archive>
void serialize(Archive& ar, std::list<zov::ParticleSubSystem>& systems, const unsigned int)
{
    zov::SerializeItems(ar, systems);
}

} // namespace serialization
} // namespace boost

namespace zov {

using boost::serialization::make_nvp;

// Only the key list of an envelope is archived; no other Envelope member is part of the saved
// form.
template <class Archive, class T>
void serialize(Archive& ar, Envelope<T>& envelope, const unsigned int)
{
    ar& make_nvp("mKeys", envelope.mKeys);
}

// The order of these calls is the archive layout. Saving and loading share this one function, so
// moving a field changes what older saves are read as. The colour is stored as its raw value under
// "color.dword".
template <class Archive>
void serialize(Archive& ar, Particle& p, const unsigned int)
{
    ar& make_nvp("position", p.position) & make_nvp("velocity", p.velocity) & make_nvp("size", p.size);
    ar& make_nvp("acceleration", p.acceleration) & make_nvp("angle", p.angle) & make_nvp("spin", p.spin);
    ar& make_nvp("motionrand", p.motionrand) & make_nvp("color.dword", p.color.value);
    ar& make_nvp("spawn_count", p.spawn_count) & make_nvp("start_size", p.start_size);
    ar& make_nvp("lifetime", p.lifetime) & make_nvp("localtime", p.localtime);
}

// Every tunable of a sub-system is archived, in this order, ending with its shader pointer.
template <class Archive>
void serialize(Archive& ar, ParticleSubSystem& s, const unsigned int)
{
    ar& make_nvp("emitter_pos", s.emitter_pos) & make_nvp("accelerate_dir", s.accelerate_dir);
    ar& make_nvp("velocity_dir", s.velocity_dir) & make_nvp("volume", s.volume);
    ar& make_nvp("max_particles", s.max_particles) & make_nvp("spawn_count", s.spawn_count);
    ar& make_nvp("lifetime", s.lifetime) & make_nvp("size", s.size) & make_nvp("velocity", s.velocity);
    ar& make_nvp("acceleration", s.acceleration) & make_nvp("emissionrange", s.emissionrange);
    ar& make_nvp("spin", s.spin) & make_nvp("motionrand", s.motionrand);
    ar& make_nvp("particleangle", s.particleangle) & make_nvp("align_to_motion", s.align_to_motion);
    ar& make_nvp("life_variation", s.life_variation) & make_nvp("size_variation", s.size_variation);
    ar& make_nvp("velocity_variation", s.velocity_variation);
    ar& make_nvp("accelerate_variation", s.accelerate_variation) & make_nvp("spin_variation", s.spin_variation);
    ar& make_nvp("motionrand_variation", s.motionrand_variation);
    ar& make_nvp("particleangle_variation", s.particleangle_variation);
    ar& make_nvp("starttime_variation", s.starttime_variation);
    ar& make_nvp("size_envelope", s.size_envelope) & make_nvp("velocity_envelope", s.velocity_envelope);
    ar& make_nvp("acceleration_envelope", s.acceleration_envelope) & make_nvp("spin_envelope", s.spin_envelope);
    ar& make_nvp("motionrand_envelope", s.motionrand_envelope) & make_nvp("colors_envelope", s.colors_envelope);
    ar& make_nvp("shader_ptr", s.shader);
}

// The Transformable3D base comes first, then the counts and bounds. CheckLoaded later compares
// mMaxParticles with the sub-systems' slots.
template <class Archive>
void serialize(Archive& ar, BaseParticleSystem& s, const unsigned int)
{
    ar& make_nvp("Transformable3D", boost::serialization::base_object<Transformable3D>(s));
    ar& make_nvp("mMaxParticles", s.mMaxParticles) & make_nvp("mEmitterTransformation", s.mEmitterTransformation);
    ar & s.mStopEmission;
    ar& make_nvp("mAliveCount", s.mAliveCount) & make_nvp("mMaxParticleSize", s.mMaxParticleSize);
    ar& make_nvp("mAABB", s.mAABB) & make_nvp("mScaler", s.mScaler);
}

// The lambda holds the single field order, so that saving and loading run the same sequence. Only
// loading adds the recovery and the checks around it.
template <class Archive>
void ParticleSystem::serialize(Archive& ar, const unsigned int)
{
    auto fields = [&] {
        ar& make_nvp("BaseParticleSystem", boost::serialization::base_object<BaseParticleSystem>(*this));
        ar& make_nvp("ScriptResource", boost::serialization::base_object<ScriptResource>(*this));
        ar& make_nvp("mSystems", mSystems);
        ar& make_nvp("mParticles", mParticles);
        ar& make_nvp("mInvisibleTimer", mInvisibleTimer) & make_nvp("mFramesToUpdate", mFramesToUpdate);
        ar& make_nvp("mFlags", mFlags) & make_nvp("mUpdatePeriod", mUpdatePeriod);
        ar& make_nvp("mUpdateTimer", mUpdateTimer);
    };
    if constexpr (Archive::is_loading::value) {
        // Half a system would have a list and particles that do not match.
        try {
            fields();
        } catch (...) {
            // Any exception while reading leaves an empty system rather than a half-read one, and
            // the exception still reaches the caller.
            MakeEmpty();
            throw;
        }
        // The checks run only after every field is in, because they compare mSystems, mParticles
        // and mMaxParticles with each other.
        CheckLoaded();
    } else {
        fields();
    }
}

// Gives a system with no sub-systems and zero slots, which passes the slot checks in CheckLoaded.
// Flags and timers are left as they are.
void ParticleSystem::MakeEmpty()
{
    // A fresh list is made, as in OnParseBegin, so any other holder of the old list keeps it
    // intact.
    mSystems.reset(new SubSystemList);
    // Swapping with a temporary releases the array's capacity, which clear() would keep.
    std::vector<Particle>().swap(mParticles);
    mMaxParticles = 0;
    mAliveCount = 0;
}

namespace {

// True when key positions strictly increase. An empty or one-key envelope passes. For example,
// positions 0, 10, 10 fail at the third key.
template <class T>
bool KeysIncrease(const Envelope<T>& envelope)
{
    for (size_t i = 1; i < envelope.mKeys.size(); ++i)
        if (envelope.mKeys[i].first <= envelope.mKeys[i - 1].first)
            return false;
    return true;
}

// What a sub-system read from a file is held to (lives of at least a tick,
// bounded slots), and envelopes whose keys a lookup can search.
const char* SubSystemFault(const ParticleSubSystem& s)
{
    // The parse path clamps an oversized block to this limit, but a saved system over it is
    // rejected instead.
    if (s.max_particles > ParticleSystem::kMaxSubSystemParticles)
        return "too many particles in a subsystem";
    // For example, lifetime 5 with variation 5 is rejected, while variation 4 leaves at least one
    // tick. The parse path clamps the variation to lifetime - 1.
    if (s.lifetime == 0 || s.life_variation >= s.lifetime)
        return "a lifetime that can reach 0";
    if (!KeysIncrease(s.size_envelope) || !KeysIncrease(s.velocity_envelope) ||
        !KeysIncrease(s.acceleration_envelope) || !KeysIncrease(s.spin_envelope) ||
        !KeysIncrease(s.motionrand_envelope) || !KeysIncrease(s.colors_envelope))
        return "envelope keys out of order";
    return nullptr;
}

} // namespace

// Keeps the first fault found. With a period of 10 the timer must lie in 0..10, and with a period
// of -3 in -3..0. Any fault is logged, the system is emptied, and an archive_exception is thrown.
void ParticleSystem::CheckLoaded()
{
    const char* fault = nullptr;
    if (!mSystems) {
        fault = "no subsystem list";
    } else {
        // The sum is 64-bit, so adding many unsigned slot counts cannot wrap before it is compared
        // with kMaxSystemParticles.
        int64_t slots = 0;
        for (const ParticleSubSystem& s : *mSystems) {
            // After a fault the loop still sums slots, but that sum is then unused.
            if (!fault)
                fault = SubSystemFault(s);
            slots += s.max_particles;
        }
        // Two sub-systems of 100 and 50 slots give 150. The stored mMaxParticles and the particle
        // array's size must both be exactly 150.
        if (!fault && (slots > kMaxSystemParticles || slots != mMaxParticles ||
                       mParticles.size() != static_cast<size_t>(slots)))
            fault = "particles that do not fit the subsystems";
    }
    // A timer is the period or counts down from it (both may be 0 or less).
    if (!fault && (mUpdateTimer > std::max(mUpdatePeriod, 0) || mUpdateTimer < std::min(mUpdatePeriod, 0)))
        fault = "an update timer outside its period";
    // OnParseEnd clears this flag for such a period when reading a text file; in a saved system
    // the combination is a fault.
    if (!fault && (mFlags & kFlagHiPrecisionUpdate) && mUpdatePeriod <= 0)
        fault = "steps of no length";
    if (!fault)
        return;
    LogError("Saved particle system \"%s\" is damaged: %s", mFileName.c_str(), fault);
    // Emptied before throwing, so a failed check leaves the same empty system as a failed read.
    MakeEmpty();
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::other_exception, fault));
}

// The templates are defined only in this file, so these two save archives are the only archive
// types other files can use them with.
template void serialize<SaveOArchive>(SaveOArchive&, Particle&, const unsigned int);
template void serialize<SaveIArchive>(SaveIArchive&, Particle&, const unsigned int);
template void serialize<SaveOArchive>(SaveOArchive&, ParticleSubSystem&, const unsigned int);
template void serialize<SaveIArchive>(SaveIArchive&, ParticleSubSystem&, const unsigned int);
template void ParticleSystem::serialize<SaveOArchive>(SaveOArchive&, const unsigned int);
template void ParticleSystem::serialize<SaveIArchive>(SaveIArchive&, const unsigned int);

} // namespace zov
