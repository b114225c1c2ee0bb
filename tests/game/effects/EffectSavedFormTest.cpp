// The saved forms of the effects: what each class writes, that every one
// comes back as itself with its particles still running, that loaded
// effects call nothing back, and that damaged archives are refused.
#include "game/effects/EffectTestSupport.h"

#include "game/effects/EffectParticles.h"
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

#include "support/ArchiveTestUtil.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Vec2.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/function.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Every particle file the effects load.
const char* const kParticleFiles[] = {
    "fx_egg_split_trail",   "fx_link_first",       "fx_link_second",       "fx_col_destroy_expl",
    "fx_col_destroy_trail", "fx_row_destroy_expl", "fx_row_destroy_trail", "fx_link_destroy_hit",
    "fx_dust_emitter",      "fx_bonus_text_trail", "test_saved_particles",
};

// Each test starts from the base's screen. It also gets every file in kParticleFiles written fresh
// into the scratch folder, each holding six steady particles that live 2000 ticks. That folder
// sits in front of the game's search paths, so a class's saved size depends only on these files.
class EffectSavedFormTest : public test::EffectScreenTest {
protected:
    void SetUp() override
    {
        // The base runs first: it keeps the particle scratch state and sets up the screen before
        // any file is written.
        EffectScreenTest::SetUp();
        // Every file gets the same contents, so the particle bytes of two classes differ only in
        // how many systems they hold and the file names those systems store.
        for (const char* name : kParticleFiles)
            WriteResource(std::string("resources/effects/") + name + ".ps", test::SteadyParticles(6, 2000));
    }
};

// The effect is written through its base-class handle, so the archive records the export key of
// the concrete class. The archive lives in its own scope and is gone before the string is taken,
// so everything it wrote is in the result.
std::string SaveHandle(const boost::shared_ptr<Effect>& effect)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << boost::serialization::make_nvp("effect", effect);
    }
    return out.str();
}

// The effect is read into a fresh empty handle, and the object's class is chosen by the export key
// found in the bytes, not by the caller. Archive errors propagate out of this function.
boost::shared_ptr<Effect> LoadHandle(const std::string& bytes)
{
    std::istringstream in(bytes);
    zov::SaveIArchive archive(in);
    boost::shared_ptr<Effect> effect;
    archive >> boost::serialization::make_nvp("effect", effect);
    return effect;
}

// Whether the archive refuses the bytes (an archive error, nothing else).
bool Refused(const std::string& bytes)
{
    // Only archive_exception counts as a refusal. A load that returns normally gives false, and
    // any other exception leaves this function and fails the calling test.
    try {
        (void)LoadHandle(bytes);
    } catch (const boost::archive::archive_exception&) {
        return true;
    }
    return false;
}

// What a handle writes before its effect's own members: the handle's own
// tracking and version, the class id, the export key as a string, the
// class's tracking and version, the object id, and the tracking and version
// of the empty base part.
const size_t kKeyAt = test::kArchiveHeaderSize + 2 + 2 + 4;

// Counts the bytes from the start of the archive to the effect's first member: the key's
// characters plus eight bytes for the fields after it. For "FX_Link", seven characters long, that
// is kKeyAt + 15.
size_t HandlePrelude(const std::string& key)
{
    return kKeyAt + key.size() + 1 + 1 + 4 + 1 + 1;
}

// One parameter map for every class: each reads the names it knows.
EffectParams AllParams()
{
    // The lifetime and total_time are far beyond the 300 ticks that MakeRunning advances. The
    // points differ from one another, so a member read into the wrong field shows up as a changed
    // value.
    return {{"ps_file", std::string("resources\\effects\\test_saved_particles.ps")},
            {"start_point", zov::Vec2(100, 120)},
            {"end_point", zov::Vec2(300, 220)},
            {"split_position", zov::Vec2(200, 200)},
            {"start_position", zov::Vec2(50, 60)},
            {"start_direction", zov::Vec2(0, -100)},
            {"finish_position", zov::Vec2(400, 300)},
            {"finish_direction", zov::Vec2(100, 0)},
            {"lifetime", 20000u},
            {"first_pos", zov::Vec2(120, 140)},
            {"second_pos", zov::Vec2(260, 140)},
            {"position", zov::Vec2(320, 240)},
            {"velocity", zov::Vec2(40, -80)},
            {"gravity", 90.0f},
            {"top_point", zov::Vec2(200, 20)},
            {"middle_point", zov::Vec2(200, 200)},
            {"bottom_point", zov::Vec2(200, 420)},
            {"left_point", zov::Vec2(20, 200)},
            {"right_point", zov::Vec2(420, 200)},
            {"speed", 400.0f},
            {"text", std::wstring(L"60")},
            {"size", 1.5f},
            {"total_time", 40000u},
            {"visible", true}};
}

// Builds an effect of class T on the shared parameter map, with extra entries replacing those of
// the same name. The merged map goes to Init and then, unchanged, to SetParams.
template <class T>
boost::shared_ptr<Effect> Make(const EffectParams& extra = EffectParams())
{
    boost::shared_ptr<Effect> effect(new T);
    EffectParams params = AllParams();
    for (const auto& p : extra)
        params[p.first] = p.second;
    effect->Init(params);
    effect->SetParams(params);
    return effect;
}

// One row per saved class: its export key, a maker for a fresh effect, and the expected size of
// its member block.
struct SavedClass {
    // This is the export key as the archive writes it, and it also serves as the test instance's
    // name.
    const char* key;
    boost::shared_ptr<Effect> (*make)();
    // Bytes of the members that are not particle systems, and the files of
    // the particle systems that follow, in order (a system's saved form
    // holds its file's name).
    size_t fixedBytes;
    std::vector<std::string> particleFiles;
};

// Each Vec2 counts as 8 bytes. FX_Electro's 656 is 4 + 4 + 4 + 20 × 32 + 4, and each of its points
// is four Vec2, or 32 bytes.
const SavedClass kClasses[] = {
    {"FX_ParticleSystem", [] { return Make<FX_ParticleSystem>(); }, 1 + 4, {"test_saved_particles"}},
    {"FX_EggSplit", [] { return Make<FX_EggSplit>(); }, 4 + 8 + 8 + 4, {"fx_egg_split_trail"}},
    // 4 + 4 + 4 + 20 points of four Vec2 + 4.
    {"FX_Electro", [] { return Make<FX_Electro>(); }, 656, {}},
    {"FX_ParticleTrail", [] { return Make<FX_ParticleTrail>(); }, 4 * 8 + 4 + 4 + 1 + 4, {"test_saved_particles"}},
    {"FX_Link", [] { return Make<FX_Link>(); }, 2 * 8 + 3 * 4, {"fx_link_first", "fx_link_second"}},
    {"FX_ColDestroy",
     [] { return Make<FX_ColDestroy>(); },
     3 * 8 + 2 * 4,
     {"fx_col_destroy_expl", "fx_col_destroy_trail", "fx_col_destroy_trail"}},
    {"FX_GotionPower", [] { return Make<FX_GotionPower>(); }, 8 + 4 + 4, {}},
    {"FX_RowDestroy",
     [] { return Make<FX_RowDestroy>(); },
     3 * 8 + 2 * 4 + 4,
     {"fx_row_destroy_expl", "fx_row_destroy_trail", "fx_row_destroy_trail"}},
    {"FX_LinkDestroyTrail", [] { return Make<FX_LinkDestroyTrail>(); }, 2 * 8 + 2 * 4, {"fx_link_destroy_hit"}},
    {"FX_DelayedJob", [] { return Make<FX_DelayedJob>(); }, 8, {}},
    // "60" is two units after its length.
    {"FX_ScoreLabel", [] { return Make<FX_ScoreLabel>(); }, 28, {}},
    {"FX_EraseColorTrail", [] { return Make<FX_EraseColorTrail>(); }, 656, {}},
    {"FX_DustEmitter", [] { return Make<FX_DustEmitter>(); }, 3 * 4 + 2 * 8 + 4, {"fx_dust_emitter"}},
    {"FX_ArcadeProgressRed", [] { return Make<FX_ArcadeProgressRed>(); }, 4 + 1 + 1 + 5 * 4, {}},
    {"FX_ColdStream", [] { return Make<FX_ColdStream>(); }, 2 * 8 + 3 * 4, {}},
    {"FX_BonusLabel", [] { return Make<FX_BonusLabel>(); }, 4 + 4 + 4 + 4 + 2 * 2 + 8, {"fx_bonus_text_trail"}},
};

// The export keys hold only letters and underscores, so they can serve directly as test names.
std::string ClassName(const ::testing::TestParamInfo<SavedClass>& info)
{
    return info.param.key;
}

class EffectSavedClassTest : public EffectSavedFormTest, public ::testing::WithParamInterface<SavedClass> {
protected:
    // The bytes of the particle systems of these files, one after another
    // in one archive (the first with its class information).
    static size_t ParticleBytes(const std::vector<std::string>& files)
    {
        // Loads each named file into its own system, one system per entry, and writes them in
        // order into one archive. Each load must report a non-negative result.
        std::vector<zov::ParticleSystem> systems(files.size());
        std::ostringstream out;
        {
            zov::SaveOArchive archive(out);
            for (size_t i = 0; i < files.size(); ++i) {
                EXPECT_GE(effect_particles::Load(systems[i], "resources\\effects\\" + files[i] + ".ps"), 0);
                archive << systems[i];
            }
        }
        // Only the header is taken off, so the class information that the first system carries
        // stays counted, just as it does inside the effect's own archive.
        return out.str().size() - test::kArchiveHeaderSize;
    }

    // A running effect: a few updates in, particles alive.
    boost::shared_ptr<Effect> MakeRunning() const
    {
        // Three updates of 100 ticks each, 300 in all, leave the particles mid-life. What Update
        // returns is ignored here.
        boost::shared_ptr<Effect> effect = GetParam().make();
        for (int i = 0; i < 3; ++i)
            (void)effect->Update(100);
        return effect;
    }
};

// The layout is checked in two steps: the class key sits at kKeyAt, and what follows the prelude
// is exactly the fixed members plus the particle systems' bytes. Adding, dropping or resizing a
// member changes the total and fails this test.
TEST_P(EffectSavedClassTest, WritesItsMembersAfterItsExportKey)
{
    const SavedClass& c = GetParam();
    const std::string bytes = SaveHandle(MakeRunning());
    const std::string key = c.key;
    ASSERT_EQ(bytes.compare(kKeyAt, key.size(), key), 0) << "the export key";
    // This guards the subtraction below, which on size_t would wrap around instead of going
    // negative.
    ASSERT_GE(bytes.size(), HandlePrelude(key));
    EXPECT_EQ(bytes.size() - HandlePrelude(key), c.fixedBytes + ParticleBytes(c.particleFiles));
}

// Known before the program starts, so that any saved handle can be read.
TEST_P(EffectSavedClassTest, ItsExportKeyIsRegistered)
{
    // Looks the key up in Boost's global registry of exported types; a class that was never
    // exported gives null.
    const boost::serialization::extended_type_info* type =
        boost::serialization::extended_type_info::find(GetParam().key);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->get_key(), GetParam().key);
}

TEST_P(EffectSavedClassTest, ComesBackAsItselfWithItsParticlesRunning)
{
    const boost::shared_ptr<Effect> effect = MakeRunning();
    const std::string bytes = SaveHandle(effect);
    const boost::shared_ptr<Effect> loaded = LoadHandle(bytes);
    ASSERT_TRUE(loaded);
    // typeid on the dereferenced handle compares the dynamic classes, so an effect that loads back
    // as a different class fails this check.
    EXPECT_EQ(typeid(*loaded), typeid(*effect));
    EXPECT_EQ(loaded->IsPostInterface(), effect->IsPostInterface());
    // The particles, their timers and every member: written again, the same bytes.
    EXPECT_EQ(SaveHandle(loaded), bytes);
    // It runs on from there, on its own.
    (void)loaded->Update(100);
    loaded->Render();
}

INSTANTIATE_TEST_SUITE_P(EveryClass, EffectSavedClassTest, ::testing::ValuesIn(kClasses), ClassName);

TEST_F(EffectSavedFormTest, ParticlesInALoadedEffectAreStillAlive)
{
    // FX_Link holds two systems. The first must have live particles before saving, or equal counts
    // after loading would prove nothing.
    const boost::shared_ptr<Effect> made = Make<FX_Link>();
    for (int i = 0; i < 3; ++i)
        (void)made->Update(100);
    const FX_Link& link = dynamic_cast<const FX_Link&>(*made);
    ASSERT_GT(link.GetFirstSystem().mAliveCount, 0);
    const boost::shared_ptr<Effect> loaded = LoadHandle(SaveHandle(made));
    const FX_Link& back = dynamic_cast<const FX_Link&>(*loaded);
    EXPECT_EQ(back.GetFirstSystem().mAliveCount, link.GetFirstSystem().mAliveCount);
    EXPECT_EQ(back.GetSecondSystem().mAliveCount, link.GetSecondSystem().mAliveCount);
    // The 300 comes from the three updates of 100 made before saving, carried over in the saved
    // local time.
    EXPECT_EQ(back.GetLocalTime(), 300u);
}

TEST_F(EffectSavedFormTest, ADelayedJobWritesItsTwoTimes)
{
    // The job is held by a handle from the start, so SaveHandle writes it as an Effect like any
    // other class.
    FX_DelayedJob* job = new FX_DelayedJob;
    const boost::shared_ptr<Effect> effect(job);
    job->SetParams({{"total_time", 5000u}});
    (void)job->Update(1234);
    const std::string bytes = SaveHandle(effect);
    // The last eight bytes hold the job's two four-byte times, taken after one update of 1234
    // ticks with a total time of 5000, and are compared with a fixed expectation.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\xD2\x04\x00\x00\x88\x13\x00\x00", 8));
}

TEST_F(EffectSavedFormTest, AScoreLabelWritesItsTextAsUtf16UnitsBeforeItsPosition)
{
    // Only the last 16 bytes are read: a four-byte length, two two-byte units, and two four-byte
    // floats.
    const std::string bytes = SaveHandle(Make<FX_ScoreLabel>());
    // Length 2, '6', '0', then x 320 and y 240.
    const std::string tail = bytes.substr(bytes.size() - 16);
    EXPECT_EQ(tail.substr(0, 8), std::string("\x02\x00\x00\x00\x36\x00\x30\x00", 8));
    float xy[2];
    // memcpy reads the floats out of the string without an unaligned access.
    std::memcpy(xy, tail.data() + 8, 8);
    EXPECT_EQ(xy[0], 320.0f);
    EXPECT_EQ(xy[1], 240.0f);
}

TEST_F(EffectSavedFormTest, ACharacterBeyondTheFirstPlaneIsASurrogatePairAndReadsBackWhole)
{
    const std::wstring text = std::wstring(L"6") + static_cast<wchar_t>(0x1F95A) + L"0";
    // Both label classes are put through the same byte check and the same round trip, each under
    // its own trace.
    for (bool bonus : {false, true}) {
        SCOPED_TRACE(bonus ? "bonus label" : "score label");
        boost::shared_ptr<Effect> effect(bonus ? static_cast<Effect*>(new FX_BonusLabel)
                                               : static_cast<Effect*>(new FX_ScoreLabel));
        effect->Init({{"text", text}, {"total_time", 40000u}});
        const std::string bytes = SaveHandle(effect);
        // The expected run holds the text's length and its units, and it is searched for anywhere
        // in the archive rather than at a fixed offset.
        EXPECT_NE(bytes.find(std::string("\x04\x00\x00\x00\x36\x00\x3E\xD8\x5A\xDD\x30\x00", 12)),
                  std::string::npos);
        const boost::shared_ptr<Effect> loaded = LoadHandle(bytes);
        const std::wstring back = bonus ? dynamic_cast<const FX_BonusLabel&>(*loaded).GetText()
                                        : dynamic_cast<const FX_ScoreLabel&>(*loaded).GetText();
        EXPECT_EQ(back, text);
    }
}

TEST_F(EffectSavedFormTest, AnEmptyHandleStaysEmpty)
{
    // An empty handle is written with no object behind it, and reading it back gives an empty
    // handle rather than an exception.
    const std::string bytes = SaveHandle(boost::shared_ptr<Effect>());
    EXPECT_FALSE(LoadHandle(bytes));
}

// Loaded over an effect that holds a callback: the loaded one has none.
struct CallbackCase {
    // The name labels the instance. make builds an effect whose callback counts into the given
    // int. reload writes one effect and reads its bytes into another that already exists.
    const char* name;
    std::function<boost::shared_ptr<Effect>(int& calls)> make;
    std::function<void(const boost::shared_ptr<Effect>& from, const boost::shared_ptr<Effect>& over)> reload;
};

template <class T>
void Reload(const boost::shared_ptr<Effect>& from, const boost::shared_ptr<Effect>& over)
{
    // Saves the concrete object directly rather than through a handle and loads into the existing
    // object, so the test can check that the callback this object held before is gone after the
    // load.
    test::Load(test::Save(static_cast<const T&>(*from)), static_cast<T&>(*over));
}

template <class T>
CallbackCase Case(const char* name)
{
    return {name,
            [](int& calls) {
                // The lambda captures the counter by reference, so the int must outlive every
                // update of the effect; the test's locals do.
                return Make<T>({{"callback", boost::function0<void>([&calls] { ++calls; })}});
            },
            &Reload<T>};
}

// The dust emitter's callback takes two floats, so it needs its own maker with the matching
// function type.
template <>
CallbackCase Case<FX_DustEmitter>(const char* name)
{
    return {name,
            [](int& calls) {
                return Make<FX_DustEmitter>(
                    {{"callback", boost::function2<void, float, float>([&calls](float, float) { ++calls; })}});
            },
            &Reload<FX_DustEmitter>};
}

class EffectSavedCallbackTest : public EffectSavedFormTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(EffectSavedCallbackTest, ALoadedEffectCallsNothingBack)
{
    // calls counts for the effect that is loaded over, and unused counts for the saved one, which
    // must keep calling.
    int calls = 0, unused = 0;
    const boost::shared_ptr<Effect> saved = GetParam().make(unused);
    const boost::shared_ptr<Effect> over = GetParam().make(calls);
    GetParam().reload(saved, over);
    // Up to 100 updates of 1000 ticks, ending as soon as Update returns true, give the effect time
    // to reach the point where it would call back.
    for (int i = 0; i < 100 && !over->Update(1000); ++i) {
    }
    EXPECT_EQ(calls, 0);
    // The effect it was loaded from still has its own.
    for (int i = 0; i < 100 && !saved->Update(1000); ++i) {
    }
    // This shows the run is long enough to reach a callback, so the zero above means the callback
    // is gone and not merely unreached.
    EXPECT_GT(unused, 0);
}

const CallbackCase kCallbackCases[] = {
    Case<FX_Electro>("Electro"),
    Case<FX_EraseColorTrail>("EraseColorTrail"),
    Case<FX_ParticleTrail>("ParticleTrail"),
    Case<FX_LinkDestroyTrail>("LinkDestroyTrail"),
    Case<FX_DelayedJob>("DelayedJob"),
    Case<FX_DustEmitter>("DustEmitter"),
};

INSTANTIATE_TEST_SUITE_P(EveryCallback, EffectSavedCallbackTest, ::testing::ValuesIn(kCallbackCases),
                         [](const ::testing::TestParamInfo<CallbackCase>& info) { return info.param.name; });

// Where an electro bolt's point count lies in its handle's bytes.
size_t PointCountAt(const std::string& bytes)
{
    // The member block is the last 656 bytes, and the count is its third four-byte field, eight
    // bytes in. In a 1000-byte archive it would sit at 352.
    return bytes.size() - 656 + 8;
}

void PutInt(std::string& bytes, size_t at, int32_t value)
{
    // Writes the value's four bytes in place, in host byte order. The string must already hold
    // bytes at positions at through at + 3.
    std::memcpy(&bytes[at], &value, 4);
}

TEST_F(EffectSavedFormTest, ABoltLoadsAsManyPointsAsItsArchiveHolds)
{
    const std::string whole = SaveHandle(Make<FX_Electro>());
    const size_t at = PointCountAt(whole);
    for (int32_t n : {0, 1, 2, 7}) {
        SCOPED_TRACE(n);
        // The first n points, then the total time.
        std::string bytes = whole.substr(0, at + 4 + static_cast<size_t>(n) * 32) + whole.substr(whole.size() - 4);
        PutInt(bytes, at, n);
        const boost::shared_ptr<Effect> loaded = LoadHandle(bytes);
        const FX_Electro& bolt = dynamic_cast<const FX_Electro&>(*loaded);
        EXPECT_EQ(bolt.GetCurve().size(), static_cast<size_t>(n));
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(bolt.GetStrand(j).size(), static_cast<size_t>(n));
        // It draws and runs out with what it has.
        for (int i = 0; i < 12; ++i) {
            loaded->Render();
            (void)loaded->Update(1000);
        }
    }
}

TEST_F(EffectSavedFormTest, CountsBeyondTheBytesLeftAreRefused)
{
    const std::string bolt = SaveHandle(Make<FX_Electro>());
    // -1 and INT32_MIN are negative. 21 is one past the 20 points written and needs 672 bytes
    // where only 644 follow the count. 0x7FFFFFFF is the largest count an int32 can hold.
    for (int32_t n : {-1, INT32_MIN, 21, 0x7FFFFFFF}) {
        SCOPED_TRACE(n);
        std::string bytes = bolt;
        PutInt(bytes, PointCountAt(bolt), n);
        EXPECT_TRUE(Refused(bytes));
    }
    // A text's length: two units said, 0xFFFFFFFF read.
    std::string label = SaveHandle(Make<FX_ScoreLabel>());
    const size_t lengthAt = label.size() - 16;
    // This confirms that the offset points at the length before the value is overwritten.
    ASSERT_EQ(label[lengthAt], 2);
    PutInt(label, lengthAt, -1);
    EXPECT_TRUE(Refused(label));
}

// Its last member; 0 never comes from its parameters, only from a damaged file.
TEST_F(EffectSavedFormTest, ATrailLoadedWithAStepOfNothingStepsEachFrameOnce)
{
    std::string bytes = SaveHandle(Make<FX_ParticleTrail>());
    // The value its parameters gave is replaced by 0.
    PutInt(bytes, bytes.size() - 4, 0);
    const boost::shared_ptr<Effect> loaded = LoadHandle(bytes);
    EXPECT_EQ(dynamic_cast<const FX_ParticleTrail&>(*loaded).GetMaxUpdateDelta(), 0u);
    (void)loaded->Update(600);
    // The whole 600 ticks are applied in one update, so the local time reaches exactly 600.
    EXPECT_EQ(dynamic_cast<const FX_ParticleTrail&>(*loaded).GetLocalTime(), 600u);
}

// Its last member is the fill's texture width.
TEST_F(EffectSavedFormTest, AWarningLoadedWithAFillThatIsNotANumberDrawsClear)
{
    std::string bytes = SaveHandle(Make<FX_ArcadeProgressRed>());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&bytes[bytes.size() - 4], &nan, 4);
    const boost::shared_ptr<Effect> loaded = LoadHandle(bytes);
    // The queue is emptied after loading, so the single sprite counted is the warning's own draw.
    ClearSprites();
    loaded->Render();
    const std::vector<test::QueuedSprite> sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    // Alpha is the colour's top byte, and zero is the clear draw the test expects.
    EXPECT_EQ(sprites[0].Alpha(), 0u);
}

TEST_F(EffectSavedFormTest, AnUnknownExportKeyIsRefused)
{
    std::string bytes = SaveHandle(Make<FX_Electro>());
    const size_t at = bytes.find("FX_Electro");
    ASSERT_NE(at, std::string::npos);
    // Index 6 is the 'c', so the key becomes a different name of the same length. Only the
    // registry lookup can fail, not the string's framing.
    bytes[at + 6] = 'k';
    EXPECT_TRUE(Refused(bytes));
}

// Every cut of an archive is refused, every changed byte loads or is refused.
TEST_F(EffectSavedFormTest, DamagedArchivesFailCleanly)
{
    // Three classes with different layouts: a point array, a label with a particle system, and an
    // effect with three particle systems.
    for (const char* key : {"FX_Electro", "FX_BonusLabel", "FX_RowDestroy"}) {
        SCOPED_TRACE(key);
        // The class's maker is found by its key. A key missing from kClasses would leave this loop
        // testing nothing.
        for (const SavedClass& c : kClasses)
            if (std::string(c.key) == key)
                test::TryDamaged(SaveHandle(c.make()), [](const std::string& bytes) { return Refused(bytes); });
    }
}

} // namespace
