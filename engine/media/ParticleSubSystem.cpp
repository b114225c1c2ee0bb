/*
 * Reads one "subsystem" block of a particle system file into the ParticleSubSystemData fields and
 * gives each particle slot its lives from those settings. The constructors register one handler
 * per file key, each bound to a field of this object, so copies take the data base only and
 * register their own handlers. Spawn and Move are templates over a source of envelope values.
 * SearchedValues asks each Envelope on every call, while TableValues reads a ParticleEnvelopeTable
 * that BakeEnvelopes filled from the same GetValue calls, so both give the same particles. Spawn
 * ends by calling Move, and both draw from the shared random generator.
 */
#include "engine/media/ParticleSubSystem.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/media/ParticleMath.h"
#include "engine/media/ParticleReaders.h"
#include "engine/media/Shader.h"

#include <boost/bind/bind.hpp>

namespace zov {

namespace {

// Converts ticks to seconds: 10000 ticks make one second, so an update of 250 ticks moves
// particles by 0.025 seconds' worth.
const float kSecondsPerTick = 0.0001f;

// (u - 0.5) x 2: a random factor in -1..1 from one draw.
float RandomSpread()
{
    // A draw of 0.25 gives -0.5 and a draw of 0.75 gives 0.5; every variation below is scaled by
    // such a factor.
    return (RandomUnit() - 0.5f) * 2.0f;
}

// The envelope position of a particle's age: 0 at birth, 255 at the end.
// Counted in 64 bits, so long lifetimes do not wrap the product.
uint8_t EnvelopePosition(const Particle& particle)
{
    // A slot that has never been born has lifetime 0, and position 0 avoids the division.
    if (particle.lifetime == 0)
        return 0;
    // Below 2^24 the product age × 256 stays below 2^32. Example: lifetime 1000 and age 500 give
    // 500 × 256 / 1000 = 128, the middle of the envelope.
    const uint32_t age = static_cast<uint32_t>(particle.localtime);
    // The common short age divides in 32 bits, which is cheaper and gives the same quotient.
    if (age < (1u << 24))
        return static_cast<uint8_t>((age * 256u / particle.lifetime) & 0xFF);
    // From 2^24 on, the same quotient needs the 64-bit product.
    return static_cast<uint8_t>((static_cast<uint64_t>(age) * 256u / particle.lifetime) & 0xFF);
}

// Envelope values searched among the keys.
struct SearchedValues {
    // Holds a reference, so it is valid only for the single Spawn or Move call it is built for.
    const ParticleSubSystemData& s;
    float Size(uint8_t k) const { return s.size_envelope.GetValue(k); }
    float Velocity(uint8_t k) const { return s.velocity_envelope.GetValue(k); }
    float Acceleration(uint8_t k) const { return s.acceleration_envelope.GetValue(k); }
    float Spin(uint8_t k) const { return s.spin_envelope.GetValue(k); }
    float MotionRand(uint8_t k) const { return s.motionrand_envelope.GetValue(k); }
    ARGB Color(uint8_t k) const { return s.colors_envelope.GetValue(k); }
};

// Envelope values read from a baked table.
struct TableValues {
    // The table must have been baked from this sub-system's current envelopes, or the values
    // differ from what SearchedValues would give.
    const ParticleEnvelopeTable& t;
    float Size(uint8_t k) const { return t.size[k]; }
    float Velocity(uint8_t k) const { return t.velocity[k]; }
    float Acceleration(uint8_t k) const { return t.acceleration[k]; }
    float Spin(uint8_t k) const { return t.spin[k]; }
    float MotionRand(uint8_t k) const { return t.motionrand[k]; }
    ARGB Color(uint8_t k) const { return t.colors[k]; }
};

} // namespace

ParticleSubSystem::ParticleSubSystem()
{
    // The handlers capture this object, so each object must register its own.
    RegisterKeywords();
}

// TextScript is default-built, not copied, because the source's handlers point at the source's
// fields.
ParticleSubSystem::ParticleSubSystem(const ParticleSubSystem& other) : TextScript(), ParticleSubSystemData(other)
{
    RegisterKeywords();
}

ParticleSubSystem& ParticleSubSystem::operator=(const ParticleSubSystem& other)
{
    // Only the data is assigned; the handlers registered at construction stay bound to this
    // object.
    ParticleSubSystemData::operator=(other);
    return *this;
}

void ParticleSubSystem::RegisterKeywords()
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    // The block's opening words are consumed with no effect.
    RegisterKeyword("subsystem", &TextScript::Nothing);
    RegisterKeyword("{", &TextScript::Nothing);
    RegisterKeyword("shader",
                    [this](unsigned int& pos, const std::string& text) { return ParseShader(pos, text); });
    // boost::ref makes each reader write into this object's field instead of into a copy held by
    // the binder.
    RegisterKeyword("emitter_pos", boost::bind(&StringToVec3, boost::ref(emitter_pos), _1, _2));
    RegisterKeyword("accelerate_dir", boost::bind(&StringToVec3, boost::ref(accelerate_dir), _1, _2));
    RegisterKeyword("velocity_dir", boost::bind(&StringToVec3, boost::ref(velocity_dir), _1, _2));
    RegisterKeyword("volume", boost::bind(&StringToVec3, boost::ref(volume), _1, _2));
    RegisterKeyword("max_particles", boost::bind(&StringToUnsigned, boost::ref(max_particles), _1, _2));
    RegisterKeyword("spawn_count", boost::bind(&StringToInt, boost::ref(spawn_count), _1, _2));
    RegisterKeyword("lifetime", boost::bind(&StringToUnsigned, boost::ref(lifetime), _1, _2));
    RegisterKeyword("size", boost::bind(&StringToFloat, boost::ref(size), _1, _2));
    RegisterKeyword("velocity", boost::bind(&StringToFloat, boost::ref(velocity), _1, _2));
    RegisterKeyword("acceleration", boost::bind(&StringToFloat, boost::ref(acceleration), _1, _2));
    // Only the emission half-angle is 16-bit, and Spawn narrows its drawn angle to 16 bits as
    // well.
    RegisterKeyword("emissionrange", boost::bind(&StringToAngle16, boost::ref(emissionrange), _1, _2));
    RegisterKeyword("spin", boost::bind(&StringToAngle, boost::ref(spin), _1, _2));
    RegisterKeyword("motionrand", boost::bind(&StringToFloat, boost::ref(motionrand), _1, _2));
    RegisterKeyword("particleangle", boost::bind(&StringToAngle, boost::ref(particleangle), _1, _2));
    RegisterKeyword("align_to_motion", boost::bind(&StringToBool, boost::ref(align_to_motion), _1, _2));
    RegisterKeyword("life_variation", boost::bind(&StringToUnsigned, boost::ref(life_variation), _1, _2));
    RegisterKeyword("size_variation", boost::bind(&StringToFloat, boost::ref(size_variation), _1, _2));
    RegisterKeyword("velocity_variation", boost::bind(&StringToFloat, boost::ref(velocity_variation), _1, _2));
    RegisterKeyword("accelerate_variation", boost::bind(&StringToFloat, boost::ref(accelerate_variation), _1, _2));
    RegisterKeyword("spin_variation", boost::bind(&StringToAngle, boost::ref(spin_variation), _1, _2));
    RegisterKeyword("motionrand_variation", boost::bind(&StringToFloat, boost::ref(motionrand_variation), _1, _2));
    RegisterKeyword("particleangle_variation",
                    boost::bind(&StringToAngle, boost::ref(particleangle_variation), _1, _2));
    RegisterKeyword("starttime_variation", boost::bind(&StringToFloat, boost::ref(starttime_variation), _1, _2));
    RegisterKeyword("size_envelope", boost::bind(&StringToFloatEnvelope, boost::ref(size_envelope), _1, _2));
    RegisterKeyword("velocity_envelope",
                    boost::bind(&StringToFloatEnvelope, boost::ref(velocity_envelope), _1, _2));
    RegisterKeyword("acceleration_envelope",
                    boost::bind(&StringToFloatEnvelope, boost::ref(acceleration_envelope), _1, _2));
    RegisterKeyword("spin_envelope", boost::bind(&StringToFloatEnvelope, boost::ref(spin_envelope), _1, _2));
    RegisterKeyword("motionrand_envelope",
                    boost::bind(&StringToFloatEnvelope, boost::ref(motionrand_envelope), _1, _2));
    RegisterKeyword("colors_envelope", boost::bind(&StringToColorEnvelope, boost::ref(colors_envelope), _1, _2));
    // The closing brace hands over to Stop, which ends the reading of this block.
    RegisterKeyword("}", [this](unsigned int& pos, const std::string& text) { return Stop(pos, text); });
}

long ParticleSubSystem::ParseShader(unsigned int& pos, const std::string& text)
{
    std::string name;
    StringToString(name, pos, text);
    // An unknown name leaves shader null, and the block reports ZOV_E_CANTLOAD.
    shader = g_shaderCache.Get(name);
    return shader ? ZOV_OK : ZOV_E_CANTLOAD;
}

Result ParticleSubSystem::OnParseBegin()
{
    shader.reset();
    spawn_count = 0;
    align_to_motion = false;
    return ZOV_OK;
}

Result ParticleSubSystem::OnParseEnd()
{
    // Spawn normalizes its direction anyway, but Move uses accelerate_dir as it stands, so its
    // length would scale every push.
    accelerate_dir.Normalize();
    velocity_dir.Normalize();
    return ZOV_OK;
}

// The draws come in exactly this order, one rand() per u, so that a seeded
// run repeats particle for particle.
template <class Values>
void ParticleSubSystem::Spawn(Particle& particle, const Mat4& emitter, const Values& values) const
{
    const Math* math = Math::Instance();
    // Example: emissionrange 8192 (45 degrees) and a draw of 0.75 give theta 4096, which is 22.5
    // degrees off velocity_dir.
    const int32_t theta =
        static_cast<int16_t>(TruncateToInt32(RandomSpread() * static_cast<float>(emissionrange)));
    const float c = math->Cos(theta);
    const float s = math->Sin(theta);

    // The cross product is perpendicular to velocity_dir and points a random way around it; the
    // cosine and sine of theta then tilt velocity_dir toward it by theta.
    const Vec3 across = velocity_dir.Cross(RandomVec3());

    // The numbers are drawn as a, b, c but used for z, y, x; changing this order changes every
    // seeded run.
    const float ua = RandomUnit();
    const float ub = RandomUnit();
    const float uc = RandomUnit();
    // Each (0.5 - u) lies between -0.5 and 0.5, so the offset stays within half the box width on
    // either side of emitter_pos.
    const Vec3 offset((0.5f - uc) * volume.x, (0.5f - ub) * volume.y, (0.5f - ua) * volume.z);
    particle.position = emitter.TransformPoint(emitter_pos + offset);

    const float speed = velocity + RandomSpread() * velocity_variation;
    const Vec3 direction = velocity_dir * c + across.GetNormalized() * s;
    // TransformNormal keeps the emitter's translation out of the velocity, while the position
    // above took it.
    particle.velocity = emitter.TransformNormal(direction.GetNormalized() * speed);

    particle.start_size = size + RandomSpread() * size_variation;

    // The aligned case draws one number fewer, so toggling align_to_motion shifts every later
    // draw.
    if (align_to_motion)
        particle.angle = theta;
    else
        particle.angle =
            WrapAdd(particleangle, TruncateToInt32(RandomSpread() * static_cast<float>(particleangle_variation)));

    particle.spin = WrapAdd(spin, TruncateToInt32(RandomSpread() * static_cast<float>(spin_variation)));
    particle.motionrand = motionrand + RandomSpread() * motionrand_variation;
    // These are the position-0 values; the catch-up Move below replaces them with those of the
    // particle's age.
    particle.color = values.Color(0);
    particle.size = values.Size(0) * particle.start_size;
    particle.acceleration = acceleration + RandomSpread() * accelerate_variation;

    // Example: lifetime 1000, life_variation 200 and a draw of 0.25 give 1000 - 100 = 900 ticks.
    uint32_t life =
        TruncateModulo32(RandomSpread() * static_cast<float>(life_variation) + static_cast<float>(lifetime));
    // A zero lifetime has no age to divide by; the file reader refuses one,
    // and settings made in code get the shortest life instead.
    if (life == 0)
        life = 1;
    // The caller spawns once localtime has passed the old lifetime, and the remainder keeps only
    // the overshoot: old lifetime 1000 and localtime 1250 leave 250. A first birth takes the
    // remainder by the new life instead. A previous lifetime of 2^31 or more leaves localtime as
    // it is.
    const uint32_t previous = particle.lifetime;
    if (previous == 0)
        particle.localtime = static_cast<int32_t>(static_cast<uint32_t>(particle.localtime) % life);
    else if (previous < 0x80000000u)
        particle.localtime = static_cast<int32_t>(static_cast<uint32_t>(particle.localtime) % previous);
    particle.lifetime = life;

    // The newborn catches up with the time since its slot fell free.
    Move(particle, static_cast<uint32_t>(particle.localtime), values);
}

template <class Values>
void ParticleSubSystem::Move(Particle& particle, uint32_t dt, const Values& values) const
{
    // k comes from the age the caller has already advanced, so the envelopes are read at the end
    // of the step.
    const uint8_t k = EnvelopePosition(particle);
    // Example: dt 2500 gives t = 0.25 seconds.
    const float t = static_cast<float>(dt) * kSecondsPerTick;

    particle.position += particle.velocity * (values.Velocity(k) * t);

    // One RandomVec3 is drawn per step, so every update consumes the random sequence, not only
    // spawns.
    const Vec3 wander = RandomVec3().GetNormalized() * (values.MotionRand(k) * particle.motionrand);
    const Vec3 push = accelerate_dir * (values.Acceleration(k) * particle.acceleration);
    // After the move: the position went on with the old velocity.
    particle.velocity += (push + wander) * t;

    // spin counts 1/65536 turn per second: spin 65536 with envelope value 1 and t 0.25 adds 16384,
    // a quarter turn.
    particle.angle =
        WrapAdd(particle.angle, TruncateToInt32(values.Spin(k) * static_cast<float>(particle.spin) * t));
    particle.size = values.Size(k) * particle.start_size;
    particle.color = values.Color(k);
}

void ParticleSubSystem::SpawnParticle(Particle& particle, const Mat4& emitter) const
{
    // Each value is searched among the envelope keys on every call.
    Spawn(particle, emitter, SearchedValues{*this});
}

void ParticleSubSystem::SpawnParticle(Particle& particle, const Mat4& emitter,
                                      const ParticleEnvelopeTable& table) const
{
    Spawn(particle, emitter, TableValues{table});
}

void ParticleSubSystem::UpdateParticle(Particle& particle, uint32_t dt) const
{
    Move(particle, dt, SearchedValues{*this});
}

void ParticleSubSystem::UpdateParticle(Particle& particle, uint32_t dt, const ParticleEnvelopeTable& table) const
{
    Move(particle, dt, TableValues{table});
}

void ParticleSubSystem::BakeEnvelopes(ParticleEnvelopeTable& table) const
{
    // One entry for each envelope position from 0 to 255, covering every uint8_t that
    // EnvelopePosition can return.
    for (int i = 0; i < 256; ++i) {
        const uint8_t k = static_cast<uint8_t>(i);
        table.size[i] = size_envelope.GetValue(k);
        table.velocity[i] = velocity_envelope.GetValue(k);
        table.acceleration[i] = acceleration_envelope.GetValue(k);
        table.spin[i] = spin_envelope.GetValue(k);
        table.motionrand[i] = motionrand_envelope.GetValue(k);
        table.colors[i] = colors_envelope.GetValue(k);
    }
}

} // namespace zov
