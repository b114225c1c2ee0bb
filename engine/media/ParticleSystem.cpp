/*
 * Runs and draws a particle system whose sub-systems each own a run of max_particles slots in one
 * particle array, in list order. ResetParticles, Simulate and Render all walk the list and the
 * array together, stopping early if the array ends. Update turns elapsed ticks into Simulate steps
 * at mUpdatePeriod and throttles a system that has gone unseen, since only a Render that draws
 * clears mInvisibleTimer. Envelope tables are baked per sub-system list and shared through
 * mEnvelopes, and CurrentEnvelopes bakes again whenever the list is not the one the tables came
 * from. CopyFrom shares the list and the tables but copies the particles.
 */
#include "engine/media/ParticleSystem.h"

#include "engine/core/EngineVars.h"
#include "engine/core/OBB.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Var.h"
#include "engine/media/Camera.h"
#include "engine/media/DrawTools.h"
#include "engine/media/ParticleMath.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/media/World.h"

#include <algorithm>
#include <cfloat>

namespace zov {

Cache<ParticleSystem> g_particleSystemCache;

namespace {

// Colours are 0xAARRGGBB: translucent white for each particle's debug box and opaque yellow for
// the system's box.
const ARGB kDebugBoxColor(0x40FFFFFFu);
const ARGB kDebugSystemBoxColor(0xFFFFFF00u);

} // namespace

// mUpdateTimer starts at 0, so the first Update with a positive dt simulates at once. Keywords
// wait for the first parse.
ParticleSystem::ParticleSystem()
    : ScriptResource("Particle system"), mSystems(new SubSystemList), mInvisibleTimer(0), mFramesToUpdate(0),
      mFlags(0), mUpdatePeriod(kDefaultUpdatePeriod), mUpdateTimer(0), mKeywordsRegistered(false)
{
}

void ParticleSystem::RegisterKeywordsOnce()
{
    // At the first parse, not at construction: the game makes hundreds of
    // copies a frame that are never parsed.
    if (mKeywordsRegistered)
        return;
    mKeywordsRegistered = true;
    RegisterBlockKeywords("particle_system");
    RegisterKeyword("is_2d",
                    [this](unsigned int& pos, const std::string& text) { return ParseFlag(kFlag2D, pos, text); });
    RegisterKeyword("hi_precision_update", [this](unsigned int& pos, const std::string& text) {
        return ParseFlag(kFlagHiPrecisionUpdate, pos, text);
    });
    // The period is read as it is; only Update's catch-up path guards against a period of 0 or
    // less.
    RegisterKeyword("update_period", [this](unsigned int& pos, const std::string& text) {
        return StringToInt(mUpdatePeriod, pos, text);
    });
    RegisterKeyword("subsystem",
                    [this](unsigned int& pos, const std::string& text) { return ParseSubSystem(pos, text); });
}

ParticleSystem::~ParticleSystem()
{
}

ParticleSystem& ParticleSystem::CopyFrom(const ParticleSystem& source)
{
    if (&source == this)
        return *this;
    BaseParticleSystem::operator=(source);
    // The keyword handlers stay this object's own: they are bound to it.
    mStop = source.mStop;
    mTypeName = source.mTypeName;
    mFileName = source.mFileName;
    // The list is shared, not copied; AddSubSystem and a new parse replace this pointer instead of
    // changing the list.
    mSystems = source.mSystems;
    mEnvelopes = source.mEnvelopes;
    // The particles are copied by value, so each copy goes on simulating from the source's state
    // on its own.
    mParticles = source.mParticles;
    mInvisibleTimer = source.mInvisibleTimer;
    mFramesToUpdate = source.mFramesToUpdate;
    mFlags = source.mFlags;
    mUpdatePeriod = source.mUpdatePeriod;
    mUpdateTimer = source.mUpdateTimer;
    return *this;
}

void ParticleSystem::AddSubSystem(const ParticleSubSystem& subSystem)
{
    // Copies sized their particle arrays by the list they share: they keep
    // it as it is and this system goes on with a list of its own.
    if (mSystems.use_count() > 1)
        mSystems.reset(new SubSystemList(*mSystems));
    // mMaxParticles sums every sub-system's max_particles and gives the size of the array.
    mMaxParticles += static_cast<int32_t>(subSystem.max_particles);
    mSystems->push_back(subSystem);
    mParticles.resize(static_cast<size_t>(mMaxParticles));
    // Every slot restarts its staggered schedule, not only the new ones.
    ResetParticles();
    // Baked here, so that the copies of a cached system share the tables.
    BakeEnvelopes();
}

void ParticleSystem::BakeEnvelopes()
{
    // A new object is built instead of changing the old one in place, because copies may still
    // hold the old tables.
    boost::shared_ptr<EnvelopeTables> baked(new EnvelopeTables);
    // A weak pointer records the list without keeping it alive.
    baked->list = mSystems;
    baked->tables.resize(mSystems->size());
    std::vector<ParticleEnvelopeTable>::iterator table = baked->tables.begin();
    for (const ParticleSubSystem& s : *mSystems)
        s.BakeEnvelopes(*table++);
    mEnvelopes = baked;
}

// Two pointers name the same list when neither owner_before holds; a missing table or any other
// list bakes again.
const std::vector<ParticleEnvelopeTable>& ParticleSystem::CurrentEnvelopes()
{
    // A loaded or reparsed system has a list the tables were not baked from.
    if (!mEnvelopes || mEnvelopes->list.owner_before(mSystems) || mSystems.owner_before(mEnvelopes->list))
        BakeEnvelopes();
    return mEnvelopes->tables;
}

void ParticleSystem::ResetParticles()
{
    std::vector<Particle>::iterator p = mParticles.begin();
    for (const ParticleSubSystem& s : *mSystems) {
        // Example: lifetime 1000, max_particles 40 and starttime_variation 1 give spacing 25 and
        // step 25, so slot 0 starts at 0, slot 1 at -25 and slot 39 at -975. A max_particles of 0
        // skips the division.
        const uint32_t spacing = s.max_particles == 0 ? 0 : s.lifetime / s.max_particles;
        const uint32_t step =
            static_cast<uint32_t>(TruncateToInt32(static_cast<float>(spacing) * s.starttime_variation));
        for (uint32_t i = 0; i < s.max_particles && p != mParticles.end(); ++i, ++p) {
            // The value is computed unsigned and stored as int32, so i × step wraps to a negative
            // localtime that Simulate counts up to birth.
            p->localtime = static_cast<int32_t>(0u - i * step);
            // Lifetime 0 makes the first step that takes localtime above 0 a birth.
            p->lifetime = 0;
            p->spawn_count = 0;
        }
    }
    mStopEmission = false;
}

void ParticleSystem::Update(int32_t dt)
{
    ZOV_PROFILE("zov::ParticleSystem::Update", "General");
    // 64 bits: a long pause cannot wrap the timer.
    const int64_t timer = static_cast<int64_t>(mUpdateTimer) - dt;
    if (timer > 0) {
        mUpdateTimer = static_cast<int32_t>(timer);
        return;
    }
    int64_t over = -timer;
    const int64_t period = mUpdatePeriod;

    // A period of 0 or less would never finish the catching up.
    if ((mFlags & kFlagHiPrecisionUpdate) && period > 0 && over > period) {
        // With those numbers the loop simulates 250 and leaves 50, and the last call simulates
        // 300. That makes 550 ticks, the period plus the lateness, the same total as the single
        // step below.
        do {
            Simulate(static_cast<uint32_t>(period));
            over -= period;
        } while (over > period);
        Simulate(static_cast<uint32_t>(period + over));
        mUpdateTimer = mUpdatePeriod;
        return;
    }

    // Only this path counts toward mInvisibleTimer and can be throttled.
    uint32_t step = static_cast<uint32_t>(period + over);
    mInvisibleTimer += step;
    mUpdateTimer = mUpdatePeriod;
    // mFramesToUpdate starts at 0, so the first throttled call still simulates; after that, two
    // due calls return before each one that runs.
    if (mInvisibleTimer > kInvisibleTicks) {
        // Unseen: every third due call simulates, with three calls' worth of time.
        if (--mFramesToUpdate > 0)
            return;
        mFramesToUpdate = 3;
        step *= 3;
    }
    Simulate(step);
}

void ParticleSystem::Simulate(uint32_t dt)
{
    // The box starts inside out, so the first live particle sets both corners.
    mMaxParticleSize = 0.0f;
    mAliveCount = 0;
    mAABB.mMin = Vec3(FLT_MAX);
    mAABB.mMax = Vec3(-FLT_MAX);

    std::vector<ParticleEnvelopeTable>::const_iterator table = CurrentEnvelopes().begin();
    std::vector<Particle>::iterator p = mParticles.begin();
    for (const ParticleSubSystem& s : *mSystems) {
        const ParticleEnvelopeTable& envelopes = *table++;
        for (uint32_t i = 0; i < s.max_particles && p != mParticles.end(); ++i, ++p) {
            // The add wraps at 32 bits; a negative localtime marks a slot still waiting for its
            // staggered first birth.
            p->localtime = WrapAdd(p->localtime, static_cast<int32_t>(dt));
            if (p->localtime < 0)
                continue;
            bool born = false;
            // Birth needs localtime strictly past the lifetime. Once emission stops, expired slots
            // stay dead and the others finish their lives.
            if (static_cast<uint32_t>(p->localtime) > p->lifetime && !mStopEmission) {
                const int32_t lives = p->spawn_count;
                // Lives are counted only under a limit. Example: spawn_count 2 lets lives 0 and 1
                // spawn; at 2 the slot stays dead, though its counter keeps rising each step.
                if (s.spawn_count > 0)
                    p->spawn_count = WrapAdd(lives, 1);
                if (s.spawn_count <= 0 || lives < s.spawn_count) {
                    s.SpawnParticle(*p, mEmitterTransformation, envelopes);
                    born = true;
                }
            }
            if (!born) {
                // A slot that reaches exactly its lifetime is dead for this step.
                if (static_cast<uint32_t>(p->localtime) >= p->lifetime)
                    continue;
                // The table overload gives the same values the envelopes would.
                s.UpdateParticle(*p, dt, envelopes);
            }
            // Only slots born or still living this step are counted and boxed.
            ++mAliveCount;
            mAABB.AddPoint(p->position);
            mMaxParticleSize = std::max(mMaxParticleSize, p->size);
        }
    }

    // With no live particle the box stays inside out.
    const Vec3 margin(mScaler * mMaxParticleSize);
    // The box is widened on every side by mScaler times the largest size of this step.
    mAABB.mMin -= margin;
    mAABB.mMax += margin;
}

bool ParticleSystem::IsVisible(const Camera& camera, const Mat4& matrix) const
{
    // mAABB is in the system's local space, and the matrix carries it to where the camera tests
    // it.
    Primitives::OBB box(mAABB);
    box.Transform(matrix);
    if (r_debug_particles->GetInt() != 0)
        zov::Render::Instance()->GetDrawTools().PushDrawOBB(box, kDebugSystemBoxColor);
    return camera.IsVisible(box);
}

void ParticleSystem::Render(const ARGB& tint)
{
    ZOV_PROFILE("zov::ParticleSystem::Render", "Render");
    // A tint with alpha 0 returns before mInvisibleTimer is cleared, so such a system is throttled
    // like an unseen one.
    if (tint.a == 0)
        return;

    const bool flat = (mFlags & kFlag2D) != 0;
    float sx = 1.0f, sy = 1.0f;
    if (flat) {
        // Viewport units to back-buffer pixels.
        const Viewport* viewport = Viewport::Instance();
        const D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        sx = static_cast<float>(pp.BackBufferWidth) * viewport->GetInvWidth();
        sy = static_cast<float>(pp.BackBufferHeight) * viewport->GetInvHeight();
    } else {
        const boost::shared_ptr<Camera>& camera = World::Instance()->mCamera;
        // A culled 3D system returns before the timer is cleared below; with no camera, every
        // particle is drawn.
        if (camera && !IsVisible(*camera, mTransformation))
            return;
    }
    // Reached only on a call that goes on to draw this system.
    mInvisibleTimer = 0;

    const float hx = mScaler * sx;
    const float hy = mScaler * sy;
    // Debug boxes replace the 3D sprites; 2D sprites are never boxed.
    const bool boxes = !flat && r_debug_particles->GetInt() != 0;
    DrawTools& tools = zov::Render::Instance()->GetDrawTools();
    const boost::shared_ptr<ShaderConsts> noConsts;
    const Mat4 identity;

    std::vector<Particle>::const_iterator p = mParticles.begin();
    for (const ParticleSubSystem& s : *mSystems) {
        const boost::shared_ptr<Shader> shader = boost::const_pointer_cast<Shader>(s.shader);
        for (uint32_t i = 0; i < s.max_particles && p != mParticles.end(); ++i, ++p) {
            if (!p->IsAlive())
                continue;
            // Particles whose colour times the tint has alpha 0 are skipped.
            const ARGB c = MultiplyARGB(p->color, tint);
            if (c.a == 0)
                continue;
            // Positions were placed through mEmitterTransformation at spawn and pass through
            // mTransformation here.
            const Vec3 at = mTransformation.TransformPoint(p->position);
            if (flat) {
                // Both position and size are scaled to back-buffer pixels, and the size also by
                // mScaler.
                tools.PushDraw2DSprite(at.x * sx, at.y * sy, p->size * hx, p->size * hy, p->angle, c, shader,
                                       noConsts, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, true);
            } else if (!boxes) {
                // 3D sprites take the size as their half size, unscaled.
                tools.PushDraw3DSprite(at, p->size, p->angle, c, shader, noConsts, 0.0f, 0.0f, 1.0f, 1.0f);
            } else {
                // Each box's full width is the particle's size.
                const Vec3 half(p->size * 0.5f);
                tools.PushDrawAABB(Primitives::AABB(at - half, at + half), identity, kDebugBoxColor);
            }
        }
    }
}

} // namespace zov
