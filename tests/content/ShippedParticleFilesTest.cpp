// The particle files of the game's effects, as shipped and on the recording
// device: trails and glows have particles from their first update and keep
// them until stopped, then die out; bursts end by themselves.
#include "support/FileTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Render.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The game folder the tests are built against; the pack and both search paths come from it.
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

// Turns "a/b" into "a\b\", the separator and trailing slash the search paths are given in.
std::string Prefix(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder + "\\";
}

// One effect file: burst is true when the effect must end by itself, false when it must keep
// particles until stopped.
struct ShippedFile {
    const char* name;
    bool burst;
};

// Each entry becomes its own test named after the file; the name must match a .ps file under
// resources\effects.
const ShippedFile kShippedFiles[] = {
    {"fx_egg_split_trail", false},   {"fx_dust_emitter", false},    {"fx_bonus_text_trail", false},
    {"fx_link_first", false},        {"fx_link_second", false},     {"fx_col_destroy_trail", false},
    {"fx_row_destroy_trail", false}, {"fx_col_destroy_expl", true}, {"fx_row_destroy_expl", true},
    {"fx_link_destroy_hit", true},   {"fx_erase_color", true},      {"fx_power_egg", true},
    {"fx_bad_bonus_trail_boom", true}, {"fx_good_bonus_trail_boom", true}, {"fx_power_bonus_trail_boom", true},
    {"fx_recolor_trail", false},   {"fx_recolor_egg", true},
    {"fx_stone_destroy", true},      {"fx_stone_cell_destroy", true}, {"fx_glorus_power_destroy", true},
    {"fx_glorus_cell_destroy", true},
    {"fx_hint", false}, {"fx_hint_active", false}, {"fx_bad_good", false},
    {"fx_bad_bonus_glow", false}, {"fx_good_bonus_glow", false}, {"fx_power_bonus_glow", false},
    {"fx_arcade_progress", false},
    {"fx_egg_progress_phuktu", false}, {"fx_egg_progress_silvecur", false}, {"fx_egg_progress_gotion", false},
    {"fx_egg_progress_cavor", false}, {"fx_egg_progress_clifur", false}, {"fx_egg_progress_mivoha", false},
    {"fx_egg_progress_glorus", false}, {"fx_egg_progress_kideur", false}, {"fx_egg_progress_evalon", false},
    // The stage flow's.
    {"fx_level_text_sparks", false}, {"fx_close_book", false}, {"fx_credits_in", true},
    {"fx_credits_stars_in", true}, {"fx_arcade_progress_burn", true}, {"fx_arcade_progress_burn_hint", true},
    {"fx_arcade_progress_full", true}, {"fx_bad_bonus_trail", false}, {"fx_good_bonus_trail", false},
    {"fx_power_bonus_trail", false}, {"fx_game_bonus_red_trail", false}, {"fx_game_bonus_green_trail", false},
    {"fx_game_bonus_blue_trail", false}, {"fx_game_bonus_red_trail_end", true},
    {"fx_game_bonus_green_trail_end", true}, {"fx_game_bonus_blue_trail_end", true}, {"fx_add_bonus_red", true},
    {"fx_add_bonus_green", true}, {"fx_add_bonus_blue", true}, {"fx_hint_trail", false}, {"fx_hint_boom", true},
    {"fx_egg_split_trail_phuktu", false}, {"fx_egg_split_trail_silvecur", false},
    {"fx_egg_split_trail_gotion", false}, {"fx_egg_split_trail_cavor", false},
    {"fx_egg_split_trail_clifur", false}, {"fx_egg_split_trail_mivoha", false},
    {"fx_egg_split_trail_glorus", false}, {"fx_egg_split_trail_kideur", false},
    {"fx_egg_split_trail_evalon", false},
    {"fx_add_pie", true}, {"fx_bonus_text_sparks", false},
    {"fx_final_burn0", false}, {"fx_final_burn1", false}, {"fx_final_burn2", false},
    {"fx_final_burn3", false}, {"fx_final_burn4", false},
    // The main menu's scene.
    {"fx_mm_boil_cloud", false}, {"fx_mm_dragon_fire", false}, {"fx_mm_wizard_cold", false},
    {"fx_mm_wizard_cold_back", false},
    // The runes on eggs and on their buttons: the rune stays drawn until stopped.
    {"fx_rune_erase_color", false}, {"fx_rune_shuffle", false}, {"fx_rune_magic_dust", false},
};

// One fixture per shipped file: each test opens an application on the recording device, with the
// game folder, its fx\dx8 subfolder and the pack on the search paths.
class ShippedParticleFileTest : public test::RestoringTest, public ::testing::WithParamInterface<ShippedFile> {
protected:
    void SetUp() override
    {
        // ParticleSystem::Scratch is saved here and put back in TearDown, so what a test leaves in
        // it cannot reach the next.
        mScratch = zov::ParticleSystem::Scratch();
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "shipped_particles.log", "ShippedParticles", "ps"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(Prefix(kGame), zov::FileSystem::kLowPriority);
        fs->AddSearchPath(Prefix(kGame) + "fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(kGame + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
    }

    void TearDown() override
    {
        // Cached effects are dropped before the application closes, and recording is reset after,
        // as in SetUp.
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
        zov::ParticleSystem::Scratch() = mScratch;
    }

    zov::Application app;
    zov::ParticleSubSystem mScratch;
};

TEST_P(ShippedParticleFileTest, HasParticlesAtOnceAndEndsAsItsKindDoes)
{
    // Captures the log from before the load, so that any complaint about the file is checked
    // below.
    test::LogCapture log;
    // "fx_hint" is looked up as "resources\effects\fx_hint.ps".
    const boost::shared_ptr<zov::ParticleSystem> cached =
        zov::g_particleSystemCache.Get(std::string("resources\\effects\\") + GetParam().name + ".ps");
    ASSERT_TRUE(cached);
    // Each line logged during the load must have a level above 2.
    for (const auto& line : log.Lines())
        EXPECT_GT(line.first, 2) << line.second;
    // Updates run on a local system filled from the cached one by CopyFrom, not on the cached one
    // itself.
    zov::ParticleSystem ps;
    ps.CopyFrom(*cached);
    // Each sub-system must have its shader, or its particles would have no picture to draw.
    for (const zov::ParticleSubSystem& s : ps.GetSubSystems())
        EXPECT_TRUE(s.shader) << "a block without its picture";
    ps.Update(16);
    // A trail or glow must show from its first frame, not only after some warm-up.
    EXPECT_GT(ps.mAliveCount, 0) << "no particle after the first update";

    // Ten seconds of frames of a sixtieth of a second.
    int emptyFrames = 0;
    for (int frame = 0; frame < 600; ++frame) {
        ps.Update(166);
        // The bool adds 0 or 1, so this counts the frames that ended with no live particle.
        emptyFrames += ps.mAliveCount == 0;
    }
    // A burst is checked only at the end: it must be empty after the 600 frames, however long it
    // lived.
    if (GetParam().burst) {
        EXPECT_EQ(ps.mAliveCount, 0) << "a burst still alive after ten seconds";
        return;
    }
    // A trail must keep at least one particle on every one of the 600 frames.
    EXPECT_EQ(emptyFrames, 0) << "a trail ran out of particles before it was stopped";
    ps.mStopEmission = true;
    // Up to 600 more frames, leaving early once the last particle has died.
    for (int frame = 0; frame < 600 && ps.mAliveCount > 0; ++frame)
        ps.Update(166);
    EXPECT_EQ(ps.mAliveCount, 0) << "still alive ten seconds after it was stopped";
}

// Names each test after its file, e.g.
// Files/ShippedParticleFileTest.HasParticlesAtOnceAndEndsAsItsKindDoes/fx_hint, so a failure shows
// which effect broke.
INSTANTIATE_TEST_SUITE_P(Files, ShippedParticleFileTest, ::testing::ValuesIn(kShippedFiles),
                         [](const ::testing::TestParamInfo<ShippedFile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
