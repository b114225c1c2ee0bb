// Particle system files on the recording device: every key and its unit,
// the angle and envelope readers, the scratch block whose values carry from
// block to block and file to file, the limits a file must keep, malformed
// files, re-reading a cached system while copies of it live, two files read
// at once, and the game's own files.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/Caches.h"
#include "engine/core/Result.h"
#include "engine/media/ParticleReaders.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zov::ARGB;
using zov::ParticleSubSystem;
using zov::ParticleSystem;
using zov::Vec3;

// The scratch block is the program's: each test leaves it as it found it.
class ScratchKeeper {
public:
    // Constructed as the fixture's first member, before SetUp resets the scratch block, and
    // destroyed after TearDown, so the block the test found is always written back.
    ScratchKeeper() : mSaved(ParticleSystem::Scratch()) {}
    ~ScratchKeeper() { ParticleSystem::Scratch() = mSaved; }

private:
    ParticleSubSystem mSaved;
};

class ParticleFileTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        // Recordings are cleared before the application opens and again after it closes, so no
        // test sees another's calls.
        plat::recording::ResetAll();
        // ASSERT_PRED1 prints the Result it got when opening fails.
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "particle_files.log", "ParticleFileTest", "ps"));
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        // The effect, the texture and the shader that names both are all written here, because the
        // shader key's test and the malformed and shipped-file tests load glow.shader by its path
        // in this folder.
        dir.Write("flat.fx", "texture DiffuseTex;\ntechnique T { pass { Texture[0] = DiffuseTex; } }\n");
        dir.Write("glow.tga", test::MakeTga(4, 4, test::Solid(4, 4, 0xFFFFFFFF)));
        dir.Write("glow.shader", "shader { effect " + P() + "flat map DiffuseTex " + P() + "glow }");
        // The first block a program reads starts from nothing.
        ParticleSystem::Scratch() = ParticleSubSystem();
    }

    void TearDown() override
    {
        // Cached systems and shaders are dropped before the application closes, so the next test
        // reads its files afresh.
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    // The scratch folder's prefix; file names are prefixed with it so each cache finds the files
    // of this test's folder.
    std::string P() const { return dir.Prefix(); }

    static zov::Result Parse(ParticleSystem& system, const std::string& text)
    {
        // The length is passed as a uint32_t, so the text needs no terminating zero.
        return system.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
    }

    // The first sub-system of a file of one block with the given keys.
    const ParticleSubSystem* Block(ParticleSystem& system, const std::string& keys)
    {
        // max_particles 2 and lifetime 1000 come first so that a block whose keys leave them out
        // still adds a sub-system; keys given later in the text can still change them.
        const std::string text = "particle_system { subsystem { max_particles 2 lifetime 1000 " + keys + " } }";
        // EXPECT rather than ASSERT, because an ASSERT cannot return a pointer; a failed read
        // shows up as nullptr.
        EXPECT_EQ(Parse(system, text), zov::ZOV_OK) << text;
        // nullptr when the block added no sub-system; callers ASSERT on it before dereferencing.
        return system.GetSubSystems().empty() ? nullptr : &system.GetSubSystems().front();
    }

    ScratchKeeper keeper;
    test::LogCapture log;
    zov::Render* render = zov::Render::Instance();
    zov::Application app;
    test::ScratchFolder dir{"particles"};
};

// ---- Every key -------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* text;
    // Given the first sub-system, and true when the key set its field as expected.
    std::function<bool(const ParticleSubSystem&)> check;
};

// Angles are in 65536ths of a turn: 45° is 8192, 720° is 131072, -90° is -16384, 1° is 182 (65536
// / 360 = 182.04, truncated) and 10° is 1820. lifetime 0x100 shows hexadecimal being read as 256.
const KeyCase kKeyCases[] = {
    {"emitter_pos", "emitter_pos 1 -2.5 3",
     [](const ParticleSubSystem& s) { return s.emitter_pos == Vec3(1, -2.5f, 3); }},
    {"accelerate_dir_IsNormalized", "accelerate_dir 0 0 -4",
     [](const ParticleSubSystem& s) {
         // (0, 0, -4) normalises to (0, 0, -1); x must come out exactly zero.
         return std::abs(s.accelerate_dir.z + 1) < 5e-3f && s.accelerate_dir.x == 0;
     }},
    {"velocity_dir_IsNormalized", "velocity_dir 3 4 0",
     // The engine's fast inverse square root is good to a few parts in a thousand.
     [](const ParticleSubSystem& s) {
         // (3, 4, 0) has length 5, so it normalises to (0.6, 0.8, 0).
         return std::abs(s.velocity_dir.x - 0.6f) < 5e-3f && std::abs(s.velocity_dir.y - 0.8f) < 5e-3f;
     }},
    {"velocity_dir_ZeroStaysZero", "velocity_dir 0 0 0",
     [](const ParticleSubSystem& s) { return s.velocity_dir == Vec3(); }},
    {"volume", "volume 10 20 30", [](const ParticleSubSystem& s) { return s.volume == Vec3(10, 20, 30); }},
    {"max_particles", "max_particles 7", [](const ParticleSubSystem& s) { return s.max_particles == 7; }},
    {"spawn_count", "spawn_count -3", [](const ParticleSubSystem& s) { return s.spawn_count == -3; }},
    {"lifetime", "lifetime 0x100", [](const ParticleSubSystem& s) { return s.lifetime == 256; }},
    {"size", "size 12.5", [](const ParticleSubSystem& s) { return s.size == 12.5f; }},
    {"velocity", "velocity 40", [](const ParticleSubSystem& s) { return s.velocity == 40.0f; }},
    {"acceleration", "acceleration -9.5", [](const ParticleSubSystem& s) { return s.acceleration == -9.5f; }},
    {"emissionrange", "emissionrange 45", [](const ParticleSubSystem& s) { return s.emissionrange == 8192; }},
    {"spin", "spin 720", [](const ParticleSubSystem& s) { return s.spin == 131072; }},
    {"motionrand", "motionrand 3", [](const ParticleSubSystem& s) { return s.motionrand == 3.0f; }},
    {"particleangle", "particleangle -90", [](const ParticleSubSystem& s) { return s.particleangle == -16384; }},
    {"align_to_motion", "align_to_motion 1", [](const ParticleSubSystem& s) { return s.align_to_motion; }},
    {"life_variation", "life_variation 300", [](const ParticleSubSystem& s) { return s.life_variation == 300; }},
    {"size_variation", "size_variation 2", [](const ParticleSubSystem& s) { return s.size_variation == 2.0f; }},
    {"velocity_variation", "velocity_variation 5",
     [](const ParticleSubSystem& s) { return s.velocity_variation == 5.0f; }},
    {"accelerate_variation", "accelerate_variation 6",
     [](const ParticleSubSystem& s) { return s.accelerate_variation == 6.0f; }},
    {"spin_variation", "spin_variation 1", [](const ParticleSubSystem& s) { return s.spin_variation == 182; }},
    {"motionrand_variation", "motionrand_variation 0.5",
     [](const ParticleSubSystem& s) { return s.motionrand_variation == 0.5f; }},
    {"particleangle_variation", "particleangle_variation 10",
     [](const ParticleSubSystem& s) { return s.particleangle_variation == 1820; }},
    {"starttime_variation", "starttime_variation 0.75",
     [](const ParticleSubSystem& s) { return s.starttime_variation == 0.75f; }},
    {"size_envelope", "size_envelope { 0 : 0.5 255 : 2 }",
     // clang-format off
     [](const ParticleSubSystem& s) { return s.size_envelope.mKeys.size() == 2 && s.size_envelope.GetValue(255) == 2.0f; }},
    {"velocity_envelope", "velocity_envelope { 10 : 1 }", [](const ParticleSubSystem& s) { return s.velocity_envelope.GetValue(0) == 1.0f; }},
    {"acceleration_envelope", "acceleration_envelope { 0 : 3 }", [](const ParticleSubSystem& s) { return s.acceleration_envelope.GetValue(99) == 3.0f; }},
    {"spin_envelope", "spin_envelope { 0 : -1 }", [](const ParticleSubSystem& s) { return s.spin_envelope.GetValue(99) == -1.0f; }},
    {"motionrand_envelope", "motionrand_envelope { 0 : 4 }", [](const ParticleSubSystem& s) { return s.motionrand_envelope.GetValue(9) == 4.0f; }},
    // clang-format on
    {"colors_envelope", "colors_envelope { 0 : 0xFF102030 128 : 0x00000000 }",
     [](const ParticleSubSystem& s) {
         // Both keys must be kept, and the first colour must come back unchanged.
         return s.colors_envelope.GetValue(0).value == 0xFF102030u && s.colors_envelope.mKeys.size() == 2;
     }},
    {"CommentsBetweenKeys", "// a comment\n size /* and another */ 3",
     [](const ParticleSubSystem& s) { return s.size == 3.0f; }},
};

// The shared fixture, taking one KeyCase per instance.
class ParticleFileKey : public ParticleFileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ParticleFileKey, SetsItsFieldInItsUnit)
{
    ParticleSystem system;
    const ParticleSubSystem* s = Block(system, GetParam().text);
    ASSERT_NE(s, nullptr);
    // The predicate runs on the first block's sub-system; on failure the key text is printed.
    EXPECT_TRUE(GetParam().check(*s)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(ParticleFile, ParticleFileKey, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // The case names become the test names, so they must be unique and
                             // valid identifiers.
                             return std::string(info.param.name);
                         });

TEST_F(ParticleFileTest, TheShaderKeyLoadsTheShaderFromItsCache)
{
    ParticleSystem system;
    // The shader key takes the full path, prefix included.
    const ParticleSubSystem* s = Block(system, "shader " + P() + "glow.shader");
    ASSERT_NE(s, nullptr);
    // The block holds the very pointer the shader cache hands out for that path, not a second
    // load.
    EXPECT_EQ(s->shader, zov::g_shaderCache.Get(P() + "glow.shader"));
    EXPECT_TRUE(s->shader);
}

struct SystemKeyCase {
    const char* name;
    const char* text;
    uint32_t flags;
    // The update period expected after reading the case's text.
    int32_t period;
};

// An empty system block gives flags 0 and a period of 250; is_2d 2 sets the flag as well as 1, and
// a later is_2d 0 clears an earlier 1.
const SystemKeyCase kSystemKeyCases[] = {
    {"Defaults", "", 0, 250},
    {"Is2dTwoSetsTheFlag", "is_2d 2", ParticleSystem::kFlag2D, 250},
    {"Is2dZeroClearsIt", "is_2d 1 is_2d 0", 0, 250},
    {"HiPrecisionUpdate", "hi_precision_update 1", ParticleSystem::kFlagHiPrecisionUpdate, 250},
    {"UpdatePeriod", "update_period 100", 0, 100},
    {"Both", "is_2d 1 hi_precision_update 1 update_period 40",
     ParticleSystem::kFlag2D | ParticleSystem::kFlagHiPrecisionUpdate, 40},
};

class ParticleFileSystemKey : public ParticleFileTest, public ::testing::WithParamInterface<SystemKeyCase> {};

TEST_P(ParticleFileSystemKey, SetsTheSystemsFlagsAndPeriod)
{
    ParticleSystem system;
    // A second read starts again from the defaults.
    ASSERT_EQ(Parse(system, "particle_system { is_2d 1 hi_precision_update 1 update_period 7 }"), zov::ZOV_OK);
    ASSERT_EQ(Parse(system, std::string("particle_system { ") + GetParam().text + " }"), zov::ZOV_OK);
    // GetFlags holds exactly the expected bits, no others.
    EXPECT_EQ(system.GetFlags(), GetParam().flags);
    EXPECT_EQ(system.GetUpdatePeriod(), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(ParticleFile, ParticleFileSystemKey, ::testing::ValuesIn(kSystemKeyCases),
                         [](const ::testing::TestParamInfo<SystemKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Readers ---------------------------------------------------------------

struct AngleCase {
    const char* name;
    const char* text;
    // The 16-bit result wraps: 360° gives 65536, which becomes 0, and 180° gives 32768, which
    // becomes -32768.
    int16_t angle16;
    int32_t angle;
};

// Text that is no number still returns ZOV_OK and gives 0; a comment before the number is skipped.
const AngleCase kAngleCases[] = {
    {"FullTurnIsZeroIn16Bits", "360", 0, 65536}, {"HalfTurnIsMinus32768In16Bits", "180", -32768, 32768},
    {"QuarterTurn", "90", 16384, 16384},         {"NegativeQuarter", "-90", -16384, -16384},
    {"OneDegreeTruncates", "1", 182, 182},       {"TwoTurns", "720", 0, 131072},
    {"NotANumberIsZero", "abc", 0, 0},           {"CommentBeforeTheValue", "/* x */ 45", 8192, 8192},
};

class AngleReader : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleReader, ReadsDegreesAs65536thsOfATurn)
{
    const std::string text = GetParam().text;
    unsigned int pos = 0;
    // Started at 1, so that a zero result shows that the reader wrote it.
    int16_t a16 = 1;
    EXPECT_EQ(zov::StringToAngle16(a16, pos, text), zov::ZOV_OK);
    EXPECT_EQ(a16, GetParam().angle16);
    // The reader moves pos past what it read, so it is reset before the 32-bit reader starts over.
    pos = 0;
    int32_t a32 = 1;
    EXPECT_EQ(zov::StringToAngle(a32, pos, text), zov::ZOV_OK);
    EXPECT_EQ(a32, GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(ParticleFile, AngleReader, ::testing::ValuesIn(kAngleCases),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Vec3Reader, ReadsThreeFloatsXYZ)
{
    // Blanks, a tab and a // comment between numbers are skipped; 3e1 reads as 30, and pos stops
    // at the start of "rest".
    const std::string text = " 1.5\t-2 // c\n 3e1 rest";
    unsigned int pos = 0;
    Vec3 v;
    EXPECT_EQ(zov::StringToVec3(v, pos, text), zov::ZOV_OK);
    EXPECT_EQ(v, Vec3(1.5f, -2, 30));
    EXPECT_EQ(text.substr(pos), "rest");
}

struct EnvelopeCase {
    const char* name;
    const char* text;
    zov::Result result;
    // The keys left in the envelope after the read, including after a failed one.
    std::vector<std::pair<int, float>> keys;
    // nullptr where the position after a failed read is not checked.
    const char* rest; // what follows the envelope, when it was read
};

// Positions are read as C integers: 010 is octal 8, 0x10 is 16, and 256 wraps to 0. Keys must rise
// strictly, so in "50 50 40 60" the second 50 and the 40 are dropped; a 256 after key 10 becomes 0
// and is dropped too.
const EnvelopeCase kEnvelopeCases[] = {
    {"ThreeKeys", "{ 0 : 0.5 128 : 1.0 255 : 0.0 } x", zov::ZOV_OK, {{0, 0.5f}, {128, 1}, {255, 0}}, " x"},
    {"Empty", "{ } x", zov::ZOV_OK, {}, " x"},
    {"OctalPosition", "{ 010 : 1 }", zov::ZOV_OK, {{8, 1}}, ""},
    {"HexadecimalPosition", "{ 0x10 : 1 }", zov::ZOV_OK, {{16, 1}}, ""},
    {"Position256IsZeroAndDroppedAfterAKey", "{ 10 : 1 256 : 2 }", zov::ZOV_OK, {{10, 1}}, ""},
    {"Position256AloneIsZero", "{ 256 : 2 }", zov::ZOV_OK, {{0, 2}}, ""},
    {"KeyNotAboveThePreviousIsDropped", "{ 50 : 1 50 : 2 40 : 3 60 : 4 }", zov::ZOV_OK, {{50, 1}, {60, 4}}, ""},
    {"BraceRightAfterTheLastBlank", "{ 0 : 1\n}x", zov::ZOV_OK, {{0, 1}}, "x"},
    {"GluedKeyIsOneTokenAndFails", "{ 0:1.0 }", zov::ZOV_E_INVALID, {}, nullptr},
    {"GluedEverythingFails", "{0:1.0}", zov::ZOV_E_INVALID, {}, nullptr},
    {"NoOpeningBraceFails", "0 : 1 }", zov::ZOV_E_INVALID, {}, nullptr},
    {"MissingColonFails", "{ 0 1 }", zov::ZOV_E_INVALID, {}, nullptr},
    {"CommentBeforeTheClosingBraceFails", "{ 0 : 1 /* end */ }", zov::ZOV_E_INVALID, {{0, 1}}, nullptr},
    // The value swallows the brace; the keys go on until a brace begins a token.
    {"ValueGluedToTheBraceReadsOn", "{ 0 : 1.0} 20 : 3 }", zov::ZOV_OK, {{0, 1}, {20, 3}}, ""},
    {"UnclosedFailsAtTheEnd", "{ 0 : 1", zov::ZOV_E_INVALID, {{0, 1}}, nullptr},
};

class EnvelopeReader : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeReader, ReadsKeysBetweenBraces)
{
    const EnvelopeCase& c = GetParam();
    const std::string text = c.text;
    zov::Envelope<float> envelope;
    // The expected key lists never contain 200 : 9, so the reader must clear the envelope first,
    // also when the read fails.
    envelope.AddKey(200, 9.0f); // removed first
    unsigned int pos = 0;
    EXPECT_EQ(zov::StringToFloatEnvelope(envelope, pos, text), c.result);
    std::vector<std::pair<int, float>> keys;
    for (const auto& k : envelope.mKeys)
        keys.emplace_back(k.first, k.second);
    EXPECT_EQ(keys, c.keys);
    if (c.rest) {
        // min keeps substr from throwing when pos has run past the end of the text.
        EXPECT_EQ(text.substr(std::min<size_t>(pos, text.size())), c.rest);
    }
}

INSTANTIATE_TEST_SUITE_P(ParticleFile, EnvelopeReader, ::testing::ValuesIn(kEnvelopeCases),
                         [](const ::testing::TestParamInfo<EnvelopeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ColorEnvelopeReader, ReadsColoursAsUnsignedNumbers)
{
    // 4278190080 is 0xFF000000 written in decimal; it is above the largest int32, so the reader
    // must read it unsigned.
    const std::string text = "{ 0 : 0xFF00FF00 255 : 4278190080 }";
    zov::Envelope<ARGB> envelope;
    unsigned int pos = 0;
    ASSERT_EQ(zov::StringToColorEnvelope(envelope, pos, text), zov::ZOV_OK);
    ASSERT_EQ(envelope.mKeys.size(), 2u);
    EXPECT_EQ(envelope.mKeys[0].second.value, 0xFF00FF00u);
    EXPECT_EQ(envelope.mKeys[1].second.value, 0xFF000000u);
}

// ---- The scratch block -----------------------------------------------------

TEST_F(ParticleFileTest, ASecondBlockInheritsAllButTheShaderSpawnCountAndAlignment)
{
    // The second block sets only max_particles and lifetime; everything else it has comes from the
    // scratch block the first one left.
    ParticleSystem system;
    ASSERT_EQ(Parse(system, "particle_system {\n"
                            " subsystem { shader " +
                                P() +
                                "glow.shader max_particles 3 lifetime 500 size 7\n"
                                "   velocity 20 velocity_dir 0 2 0 spawn_count 1 align_to_motion 1\n"
                                "   size_envelope { 0 : 1 } }\n"
                                " subsystem { max_particles 4 lifetime 900 }\n"
                                "}"),
              zov::ZOV_OK);
    ASSERT_EQ(system.GetSubSystems().size(), 2u);
    // 3 + 4 = 7, the total over both blocks, and the particle list gets one slot for each.
    EXPECT_EQ(system.mMaxParticles, 7);
    EXPECT_EQ(system.GetParticles().size(), 7u);
    const ParticleSubSystem& first = system.GetSubSystems().front();
    const ParticleSubSystem& second = system.GetSubSystems().back();
    EXPECT_TRUE(first.shader);
    // shader, spawn_count and align_to_motion are reset for the second block even though the first
    // set them.
    EXPECT_FALSE(second.shader);
    EXPECT_EQ(second.spawn_count, 0);
    EXPECT_FALSE(second.align_to_motion);
    EXPECT_EQ(second.size, 7.0f);
    EXPECT_EQ(second.velocity, 20.0f);
    // The already normalised (0, 1, 0) is carried over, not the (0, 2, 0) written in the file.
    EXPECT_EQ(second.velocity_dir, first.velocity_dir);
    EXPECT_EQ(second.size_envelope.mKeys.size(), 1u);
    EXPECT_EQ(second.lifetime, 900u);
    EXPECT_EQ(first.lifetime, 500u);
}

TEST_F(ParticleFileTest, ValuesCarryOverFromOneFileToTheNext)
{
    ParticleSystem a, b;
    ASSERT_EQ(Parse(a, "particle_system { subsystem { max_particles 1 lifetime 100 size 9 } }"), zov::ZOV_OK);
    // b's block sets only max_particles; size 9 and lifetime 100 reach it from a's block through
    // the scratch block.
    ASSERT_EQ(Parse(b, "particle_system { subsystem { max_particles 2 } }"), zov::ZOV_OK);
    ASSERT_EQ(b.GetSubSystems().size(), 1u);
    EXPECT_EQ(b.GetSubSystems().front().size, 9.0f);
    EXPECT_EQ(b.GetSubSystems().front().lifetime, 100u);
}

TEST_F(ParticleFileTest, TheFirstBlockEverReadHasEnvelopesWithoutKeys)
{
    ParticleSystem system;
    // SetUp reset the scratch block, so these envelopes have no keys and give 0 at every position.
    const ParticleSubSystem* s = Block(system, "");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->size_envelope.mKeys.empty());
    EXPECT_EQ(s->size_envelope.GetValue(100), 0.0f);
    EXPECT_EQ(s->velocity_envelope.GetValue(100), 0.0f);
    EXPECT_EQ(s->colors_envelope.GetValue(100).value, 0u);
}

TEST_F(ParticleFileTest, ABlockWithoutParticlesAddsNothingButLeavesItsValues)
{
    ParticleSystem system;
    // The max_particles 0 block adds no sub-system, yet its size 5 is what the next block
    // inherits.
    ASSERT_EQ(Parse(system, "particle_system { subsystem { max_particles 0 lifetime 300 size 5 }\n"
                            " subsystem { max_particles 2 } }"),
              zov::ZOV_OK);
    ASSERT_EQ(system.GetSubSystems().size(), 1u);
    EXPECT_EQ(system.GetSubSystems().front().size, 5.0f);
    // Only the second block's 2 slots count toward the total.
    EXPECT_EQ(system.mMaxParticles, 2);
}

// ---- Limits ----------------------------------------------------------------

bool Logged(test::LogCapture& log, int level, const std::string& part)
{
    // A match needs both the level and the text part; Lines gives pairs of level and message.
    for (const auto& line : log.Lines())
        if (line.first == level && line.second.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(ParticleFileTest, ALifetimeOfZeroIsRaisedToOneTickWithAWarningNamingFileAndKey)
{
    // Loaded through the cache rather than from memory, so the warning can name the file.
    dir.Write("zero.ps", "particle_system { subsystem { max_particles 1 lifetime 0 life_variation 0 } }");
    boost::shared_ptr<ParticleSystem> system = zov::g_particleSystemCache.Get(P() + "zero.ps");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetSubSystems().front().lifetime, 1u);
    // The message quotes the file's path, then the key and the value read.
    EXPECT_TRUE(Logged(log, 2, "zero.ps\": lifetime 0")) << "no warning";
    // The raised one-tick lifetime still lets a particle be born and counted as alive.
    system->Update(1000);
    EXPECT_EQ(system->mAliveCount, 1);
}

TEST_F(ParticleFileTest, ALifeVariationThatReachesTheLifetimeIsCutBelowIt)
{
    ParticleSystem system;
    const ParticleSubSystem* s = Block(system, "lifetime 100 life_variation 150");
    ASSERT_NE(s, nullptr);
    // 150 reaches the lifetime of 100, so it is cut to 100 − 1 = 99.
    EXPECT_EQ(s->life_variation, 99u);
    EXPECT_TRUE(Logged(log, 2, "life_variation 150"));
}

TEST_F(ParticleFileTest, AnUpdatePeriodOfZeroWithHiPrecisionDropsHiPrecisionWithAWarning)
{
    // Read with the hi_precision_update flag and a period of 0 together.
    dir.Write("endless.ps", "particle_system { hi_precision_update 1 update_period 0 }");
    boost::shared_ptr<ParticleSystem> system = zov::g_particleSystemCache.Get(P() + "endless.ps");
    ASSERT_TRUE(system);
    // Only the hi-precision flag must be cleared here.
    EXPECT_EQ(system->GetFlags() & ParticleSystem::kFlagHiPrecisionUpdate, 0u);
    EXPECT_TRUE(Logged(log, 2, "endless.ps\": update_period 0"));
    // The call must return: if it did not, the test would hang here.
    system->Update(100000); // returns
}

TEST_F(ParticleFileTest, TooManyParticlesAreCutToTheLimit)
{
    ParticleSystem system;
    // 4000000000 fits in 32 bits unsigned but not signed.
    ASSERT_EQ(Parse(system, "particle_system { subsystem { max_particles 4000000000 lifetime 100 } }"),
              zov::ZOV_OK);
    // The total is cut to the per-sub-system limit, and the cut is logged with the value the file
    // gave.
    EXPECT_EQ(system.mMaxParticles, static_cast<int32_t>(ParticleSystem::kMaxSubSystemParticles));
    EXPECT_TRUE(Logged(log, 2, "max_particles 4000000000"));
}

// ---- Malformed files -------------------------------------------------------

struct MalformedCase {
    const char* name;
    const char* text;
    const char* nearToken;
};

// nearToken is the token named in the error: after an unknown key it is the key's value; a shader
// that cannot be found is reported at the next key; the glued key 0:1 makes the envelope fail at
// its closing brace.
const MalformedCase kMalformedCases[] = {
    {"UnknownSystemKey", "particle_system { colour 3 }", "3"},
    {"UnknownBlockKey", "particle_system { subsystem { max_particles 1 speed 3 } }", "3"},
    {"MissingShader", "particle_system { subsystem { shader nowhere.shader max_particles 1 } }", "max_particles"},
    {"BadEnvelope", "particle_system { subsystem { size_envelope { 0:1 } } }", "}"},
};

class MalformedParticleFile : public ParticleFileTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedParticleFile, IsLoggedAndNotCached)
{
    dir.Write("bad.ps", GetParam().text);
    // A file that fails to read is not cached; Get returns an empty pointer.
    EXPECT_FALSE(zov::g_particleSystemCache.Get(P() + "bad.ps"));
    // Logged by the block and by the file, then by the cache.
    EXPECT_TRUE(Logged(log, 1, std::string("Parsing script failed near token ") + GetParam().nearToken));
    // The cache's own error names the whole path.
    EXPECT_TRUE(log.HasError("Can't load resource: " + P() + "bad.ps"));
    // The program goes on: a good file still loads.
    dir.Write("good.ps", "particle_system { subsystem { max_particles 1 lifetime 10 } }");
    EXPECT_TRUE(zov::g_particleSystemCache.Get(P() + "good.ps"));
}

INSTANTIATE_TEST_SUITE_P(ParticleFile, MalformedParticleFile, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Re-reading and concurrency -------------------------------------------

TEST_F(ParticleFileTest, ReReadingACachedSystemLeavesLiveCopiesTheirSubSystems)
{
    // Two blocks of 6 and 4 slots; the second inherits lifetime, size and envelopes from the
    // first.
    dir.Write("cursor.ps", "particle_system { is_2d 1\n"
                           " subsystem { max_particles 6 lifetime 1000 size 3 size_envelope { 0 : 1 }\n"
                           "   colors_envelope { 0 : 0xFFFFFFFF } }\n"
                           " subsystem { max_particles 4 } }");
    boost::shared_ptr<ParticleSystem> cached = zov::g_particleSystemCache.Get(P() + "cursor.ps");
    ASSERT_TRUE(cached);
    ParticleSystem copy;
    copy.CopyFrom(*cached);
    // The copy steps once before the list is taken, so the list is the one its particles were
    // sized by.
    copy.Update(0);
    const boost::shared_ptr<ParticleSystem::SubSystemList> before = copy.GetSubSystemList();

    // The reload: the same object reads its file again, now with one block.
    dir.Write("cursor.ps", "particle_system { subsystem { max_particles 2 lifetime 1000 } }");
    // The cached object reads its own file again by its stored name, while the copy still lives.
    ASSERT_EQ(cached->LoadFile(cached->GetFileName()), zov::ZOV_OK);
    EXPECT_EQ(cached->GetSubSystems().size(), 1u);
    EXPECT_EQ(cached->mMaxParticles, 2);

    // The copy still has the list its particles were sized by.
    EXPECT_EQ(copy.GetSubSystemList(), before);
    ASSERT_EQ(copy.GetSubSystems().size(), 2u);
    // 8 × 250 ms = 2 s of steps and draws on the old list.
    for (int i = 0; i < 8; ++i) {
        copy.Update(250);
        copy.Render(ARGB(0xFFFFFFFFu));
    }
    // 10 is every slot of the old list, 6 + 4.
    EXPECT_EQ(copy.mAliveCount, 10);

    // A copy made now follows the new file.
    ParticleSystem fresh;
    fresh.CopyFrom(*cached);
    fresh.Update(0);
    // 2 is the new file's max_particles.
    EXPECT_EQ(fresh.mAliveCount, 2);
}

TEST_F(ParticleFileTest, TwoFilesReadAtOnceEachGetTheirOwnInheritedValues)
{
    // Each file's second block inherits its size from its own first block.
    const std::string small = "particle_system { subsystem { max_particles 1 lifetime 100 size 1 }"
                              " subsystem { max_particles 1 } }";
    const std::string large = "particle_system { subsystem { max_particles 1 lifetime 100 size 2 }"
                              " subsystem { max_particles 1 } }";
    // Atomic, because both threads may increment it at the same time.
    std::atomic<int> wrong(0);
    // Each of the 300 reads uses a new system, so that reads from the two threads overlap many
    // times.
    auto reader = [&wrong](const std::string& text, float size) {
        for (int i = 0; i < 300; ++i) {
            ParticleSystem system;
            if (Parse(system, text) != zov::ZOV_OK || system.GetSubSystems().size() != 2 ||
                system.GetSubSystems().back().size != size)
                ++wrong;
        }
    };
    // The texts and sizes are copied into each thread.
    std::thread a(reader, small, 1.0f);
    std::thread b(reader, large, 2.0f);
    a.join();
    b.join();
    // Zero means every read in both threads gave its second block its own first block's size.
    EXPECT_EQ(wrong.load(), 0);
}

// ---- The game's files -----------------------------------------------------

// The game's files with this test's shader in place of the one each block
// names on a line of its own (the pictures are made by the build), and the
// number of blocks.
struct ShippedFile {
    std::string name;
    std::string text;
    // The number of lines whose first word is shader.
    int blocks;
};

std::vector<ShippedFile> ReadShippedFiles(const std::string& shader)
{
    // The effects folder of the source tree, reached from ZOV_SOURCE_DIR.
    const std::filesystem::path effects =
        std::filesystem::path(ZOV_SOURCE_DIR) / "content" / "resources" / "resources" / "effects";
    std::vector<ShippedFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(effects)) {
        // Only .ps files are read; other files in the folder are skipped.
        if (entry.path().extension() != ".ps")
            continue;
        ShippedFile file{entry.path().filename().string(), std::string(), 0};
        std::istringstream lines(test::ReadFile(entry.path().string()));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            // The whole line is replaced, so anything after the shader path on that line is
            // dropped.
            if (first == "shader") {
                line = "shader " + shader;
                ++file.blocks;
            }
            // getline removed the line end, so it is put back.
            file.text += line + "\n";
        }
        files.push_back(file);
    }
    return files;
}

TEST_F(ParticleFileTest, TheGamesParticleFilesReadWithEveryBlock)
{
    const std::vector<ShippedFile> files = ReadShippedFiles(P() + "glow.shader");
    for (const ShippedFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string& rewritten = file.text;
        const int blocks = file.blocks;
        ParticleSystem system;
        ASSERT_EQ(Parse(system, rewritten), zov::ZOV_OK);
        // Each shader line is counted as one block, so the counts match only if every block names
        // its shader on a line of its own and every block adds a sub-system.
        EXPECT_EQ(static_cast<int>(system.GetSubSystems().size()), blocks) << "every block names its shader";
        EXPECT_GT(system.mMaxParticles, 0);
        for (const ParticleSubSystem& s : system.GetSubSystems()) {
            // A shipped block must give its own size and colour keys.
            EXPECT_FALSE(s.size_envelope.mKeys.empty());
            EXPECT_FALSE(s.colors_envelope.mKeys.empty());
        }
        // 20 × 250 ms = 5 s of steps.
        for (int i = 0; i < 20; ++i)
            system.Update(250);
        EXPECT_GT(system.mAliveCount, 0);
    }
    // At least three files must be found, so a loop that passed over no files cannot pass the
    // test.
    EXPECT_GE(files.size(), 3u);
}

// A file's first block inherits whatever the file read before it left, so
// each shipped file sets every value there: its particles are the same
// after a file that set nothing and after one that set every value oddly.
TEST_F(ParticleFileTest, TheGamesParticleFilesMeanTheSameWhicheverFileWasReadBefore)
{
    // max_particles 0 makes this block add no sub-system, yet it sets every key and every
    // envelope, so the scratch block it leaves differs from the default in everything.
    const std::string odd =
        "particle_system { subsystem { max_particles 0 emitter_pos 7 -9 3 accelerate_dir 1 1 1 "
        "velocity_dir -1 2 5 volume 40 30 20 lifetime 777 size 55 velocity 66 acceleration 77 "
        "emissionrange 33 spin 99 motionrand 44 particleangle 12 life_variation 300 "
        "size_variation 9 velocity_variation 13 accelerate_variation 17 spin_variation 19 "
        "motionrand_variation 23 particleangle_variation 29 starttime_variation 3 "
        "size_envelope { 0 : 5 } velocity_envelope { 0 : 7 } acceleration_envelope { 0 : 9 } "
        "spin_envelope { 0 : 11 } motionrand_envelope { 0 : 13 } "
        "colors_envelope { 0 : 0x12345678 } } }";
    // Two seconds of particles from one seed.
    auto play = [](const std::string& text) {
        // Each play reads into a new system and reseeds to 7, so any difference comes from the
        // scratch block alone.
        ParticleSystem system;
        EXPECT_EQ(Parse(system, text), zov::ZOV_OK);
        test::SavedRand rand;
        plat::srand(7);
        std::ostringstream out;
        for (int step = 0; step < 8; ++step) {
            system.Update(250);
            // Only particles that are alive go into the string; empty slots are skipped.
            for (const zov::Particle& p : system.GetParticles())
                if (p.IsAlive())
                    out << p.position.x << ' ' << p.position.y << ' ' << p.size << ' ' << p.angle << ' '
                        << p.color.value << ';';
        }
        return out.str();
    };
    for (const ShippedFile& file : ReadShippedFiles(P() + "glow.shader")) {
        SCOPED_TRACE(file.name);
        // The first play starts from the default scratch block.
        ParticleSystem::Scratch() = ParticleSubSystem();
        const std::string afterNothing = play(file.text);
        ParticleSystem before;
        // Reading the odd file leaves its values in the scratch block for the next play.
        ASSERT_EQ(Parse(before, odd), zov::ZOV_OK);
        // The two plays must give the same string: position, size, angle and colour of each live
        // particle at each of the 8 steps.
        EXPECT_TRUE(play(file.text) == afterNothing) << "its particles change with the file read before it";
    }
}

} // namespace
