// The field and the effects in the busiest turn egg bonuses make, on the
// headless OpenGL device at 1024 x 768 over an 800 x 600 interface with the
// shipped content, so that pictures and particle files come from the caches
// as in play (the first iteration fills them):
//
// BM_FieldBombBoardWorstFrame: a 9 x 7 board whose every egg carries a bomb,
// all marked at once, so that all 63 fire in one resolve pass (819 delayed
// marks), then frames of 167 ticks (60 Hz) until the turn ends. Each frame
// runs the field's update and the effects manager's, as the play screen
// does. The time of an iteration is its worst frame's CPU time on the
// calling thread (goal: under 1.04 ms, a sixteenth of a 60 Hz frame).
// The argument 1 runs it with effects, 0 with effects switched off
// ("g_effects" 0: only the firing eggs go), which leaves the field's share;
// "worst_us" is the worst frame of all iterations (the first fills the
// caches), "firing_us" the mean of the frames in which the 63 actions fire,
// "mean_us" the mean frame's, "frames" counts them and "last_worst_frame"
// is the number of the last iteration's worst frame.
//
// BM_FieldBombBoardDigest times nothing: it plays the same turn twice, the
// second time from warm caches (the two turns differ: the first is longer),
// and folds every frame's state
// (field and cells, every particle of every effect, counts, boxes, the
// random seed) into one digest, "digest_hi" and "digest_lo". A change made
// for speed must leave both as they were. The warm firing frame runs in
// FiringFrame, so that a profiler can collect it alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*FiringFrame*'
#include "BenchScreen.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/field/GameField.h"
#include "game/field/GameFieldCell.h"

#include "engine/core/Cmd.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"

#include "platform/host/Platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

typedef GameField Field;

const uint32_t kFrameTicks = 167;

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocationConfig::StageConfig Stage()
{
    LocationConfig::StageConfig stage;
    stage.rows = 7;
    stage.columns = 9;
    for (int k = 0; k < MAX_EGGS; ++k)
        stage.egg_probability[k] = k < 5 ? 0.2f : 0.0f;
    stage.bad_bonus_turn = 0;
    return stage;
}

// Kinds that take a bomb, (column + 2 row) mod 4: no three in a line.
void LoadBombs(Field& field)
{
    const EEggType kinds[4] = {EET_PHUKTU, EET_GOTION, EET_CAVOR, EET_KIDEUR};
    field.SetStageConfig(Stage());
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            const boost::shared_ptr<GameFieldCell> cell = GameFieldCell::Create(kinds[(c + 2 * r) % 4]);
            (void)cell->SetBonus(EBT_BOMB);
            field.SetCell(c, r, cell);
        }
    field.SetRect(-270.0f, 210.0f, 270.0f, -210.0f);
    field.LayoutCells();
}

// Starts the turn: the board loaded, every egg marked, the seed fixed.
void StartTurn(Field& field, EffectsManager* effects)
{
    plat::srand(1);
    effects->Clear();
    LoadBombs(field);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c)
            field.MarkForDestroy(c, r);
}

// 64-bit FNV-1a over the values fed to it.
class Digest {
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            mHash = (mHash ^ b) * 1099511628211ull;
    }
    void AddVec(const zov::Vec3& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void AddEffect(const boost::shared_ptr<Effect>& effect)
    {
        Add(effect ? 1 : 0);
        const FX_ParticleSystem* fx = dynamic_cast<const FX_ParticleSystem*>(effect.get());
        if (!fx)
            return;
        const zov::ParticleSystem& ps = fx->GetParticleSystem();
        Add(ps.mAliveCount);
        Add(ps.mMaxParticleSize);
        Add(ps.mStopEmission);
        AddVec(ps.mAABB.mMin);
        AddVec(ps.mAABB.mMax);
        Add(ps.GetUpdateTimer());
        Add(ps.GetInvisibleTimer());
        Add(ps.GetFramesToUpdate());
        Add(ps.GetParticles().size());
        for (const zov::Particle& p : ps.GetParticles()) {
            AddVec(p.position);
            AddVec(p.velocity);
            Add(p.size);
            Add(p.acceleration);
            Add(p.angle);
            Add(p.spin);
            Add(p.motionrand);
            Add(p.color.value);
            Add(p.spawn_count);
            Add(p.start_size);
            Add(p.lifetime);
            Add(p.localtime);
        }
    }
    uint64_t Value() const { return mHash; }

private:
    uint64_t mHash = 14695981039346656037ull;
};

void AddFrame(Digest& digest, const Field& field, const EffectsManager& effects)
{
    digest.Add(plat::GetRandSeed());
    digest.Add(field.GetState());
    for (int r = 0; r < field.GetRows(); ++r)
        for (int c = 0; c < field.GetColumns(); ++c) {
            const boost::shared_ptr<GameFieldCell>& cell = field.GetCell(c, r);
            digest.Add(cell ? 1 : 0);
            if (!cell)
                continue;
            digest.Add(cell->mState);
            digest.Add(cell->mKind);
            digest.Add(cell->mBonus);
            digest.Add(cell->GetStateTime());
            digest.Add(cell->GetX());
            digest.Add(cell->GetY());
            digest.AddEffect(cell->GetBonusEffect());
            digest.AddEffect(cell->GetBoomEffect());
            digest.AddEffect(cell->GetRuneEffect());
        }
    digest.Add(effects.GetCount());
    digest.Add(effects.GetSlotCount());
    for (size_t i = 0; i < effects.GetSlotCount(); ++i)
        digest.AddEffect(effects.GetSlot(i));
}

__attribute__((noinline)) void FiringFrame(Field& field, EffectsManager* effects)
{
    field.Update(kFrameTicks);
    effects->Update(kFrameTicks);
}

// The screen and a silent audio device, or the benchmark skipped. New eggs
// load their samples as in play: once, then from the cache.
bool OpenBoard(benchmark::State& state)
{
    if (!bench::OpenScreen()) {
        state.SkipWithError("no OpenGL device or no game folder");
        return false;
    }
    static const bool audio = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return zov::Succeeded(zov::Audio::Instance()->Init());
    }();
    if (!audio) {
        state.SkipWithError("no audio device");
        return false;
    }
    return true;
}

void BM_FieldBombBoardDigest(benchmark::State& state)
{
    if (!OpenBoard(state))
        return;
    const unsigned saved = plat::GetRandSeed();
    EffectsManager* effects = EffectsManager::Instance();
    Field field;
    Digest digest;
    int frames = 0;
    bool warm = false;
    for (auto _ : state) {
        StartTurn(field, effects);
        int frame = 0;
        do {
            if (frame == 0 && warm) {
                FiringFrame(field, effects);
            } else {
                field.Update(kFrameTicks);
                effects->Update(kFrameTicks);
            }
            AddFrame(digest, field, *effects);
            ++frame;
        } while (field.GetState() != EFS_IDLE && frame < 100000);
        frames += frame;
        warm = true;
    }
    state.counters["frames"] = frames;
    state.counters["digest_hi"] = static_cast<double>(digest.Value() >> 32);
    state.counters["digest_lo"] = static_cast<double>(digest.Value() & 0xFFFFFFFFu);
    effects->Clear();
    plat::srand(saved);
}
BENCHMARK(BM_FieldBombBoardDigest)->Iterations(2);

void BM_FieldBombBoardWorstFrame(benchmark::State& state)
{
    if (!OpenBoard(state))
        return;
    const unsigned saved = plat::GetRandSeed();
    // The manager registers "g_effects" when no one has: made first, so that
    // the switch exists even when this benchmark runs alone.
    EffectsManager* effects = EffectsManager::Instance();
    zov::Var* switched = zov::Cmd::Instance()->FindVar("g_effects");
    const std::string was = switched ? switched->GetValue() : "1";
    if (switched)
        switched->SetValue(state.range(0) ? "1" : "0");
    Field field;
    int frames = 0;
    double total = 0.0, worstOfAll = 0.0, firing = 0.0;
    int worstFrame = 0;
    for (auto _ : state) {
        StartTurn(field, effects);
        double worst = 0.0;
        int frame = 0;
        do {
            const double start = ThreadCpuSeconds();
            field.Update(kFrameTicks);
            effects->Update(kFrameTicks);
            const double spent = ThreadCpuSeconds() - start;
            if (spent > worst) {
                worst = spent;
                worstFrame = frame;
            }
            total += spent;
            firing += frame == 0 ? spent : 0.0;
            ++frame;
        } while (field.GetState() != EFS_IDLE && frame < 100000);
        frames += frame;
        worstOfAll = std::max(worstOfAll, worst);
        state.SetIterationTime(worst);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["mean_us"] = frames > 0 ? total / frames * 1e6 : 0.0;
    state.counters["worst_us"] = worstOfAll * 1e6;
    state.counters["firing_us"] = benchmark::Counter(firing * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["last_worst_frame"] = worstFrame;
    effects->Clear();
    if (switched)
        switched->SetValue(was);
    plat::srand(saved);
}
BENCHMARK(BM_FieldBombBoardWorstFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
