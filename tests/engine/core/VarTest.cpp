/*
 * Checks the console variables in four areas: the engine's table as registered with the Cmd
 * singleton, how a variable's text reads as an integer and as a float, that float reading ignores
 * the C numeric locale, and what a second registration of an existing name does. Each registered
 * Var is owned by its Cmd entry, and the engine's globals point at those same objects.
 */
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(Var, EngineTableDefaultsAndFlags)
{
    // One row per engine variable: its name, its default text, its registration flags, and the
    // global that must point at the registered Var.
    struct Row {
        const char* name;
        const char* def;
        int flags;
        zov::Var* const* global;
    } rows[] = {
        {"g_developer", "0", 1, &zov::g_developer},
        {"g_cheats", "0", 0x10, &zov::g_cheats},
        {"g_logfile", "zov.log", 0x20, &zov::g_logfile},
        {"g_debug_cmd", "0", 2, &zov::g_debug_cmd},
        {"g_profile_frame_rate", "-1", 2, &zov::g_profile_frame_rate},
        {"g_texture_cache_folder", "TextureCache\\", 0, &zov::g_texture_cache_folder},
        {"g_texture_cache_enable", "0", 0, &zov::g_texture_cache_enable},
        {"g_debug_temp_var", "0", 2, &zov::g_debug_temp_var},
        {"g_log_level", "3", 0, &zov::g_log_level},
        {"snd_on", "1", 0x20, &zov::snd_on},
        {"snd_vol_sample", "1.0", 1, &zov::snd_vol_sample},
        {"snd_vol_stream", "1.0", 1, &zov::snd_vol_stream},
        {"snd_vol_music", "1.0", 1, &zov::snd_vol_music},
        {"snd_poll", "333", 2, &zov::snd_poll},
        {"snd_debug_played", "0", 2, &zov::snd_debug_played},
        {"r_device_type", "", 0, &zov::r_device_type},
        {"r_device_depth_stencil", "", 0, &zov::r_device_depth_stencil},
        {"r_device_vp", "", 0, &zov::r_device_vp},
        {"r_background", "0", 0, &zov::r_background},
        {"r_wireframe", "0", 4, &zov::r_wireframe},
        {"r_drawbboxes", "0", 0, &zov::r_drawbboxes},
        {"r_maxsprites", "1024", 0, &zov::r_maxsprites},
        {"r_maxtris", "1024", 0, &zov::r_maxtris},
        {"r_maxlines", "1024", 0, &zov::r_maxlines},
        {"r_debug_frustumculling", "0", 2, &zov::r_debug_frustumculling},
        {"r_debug_aabbtree", "-1", 2, &zov::r_debug_aabbtree},
        {"r_debug_animationframe", "-1", 2, &zov::r_debug_animationframe},
        {"r_debug_particles", "0", 2, &zov::r_debug_particles},
        {"r_debug_perfhud", "0", 2, &zov::r_debug_perfhud},
    };
    // Pins the table at 29 rows, so a variable dropped from the rows shows up as a count failure.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 29u);
    zov::Cmd* cmd = zov::Cmd::Instance();
    for (const Row& r : rows) {
        const zov::Cmd::VarEntry* e = cmd->FindVarEntry(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->var->GetDefault(), r.def) << r.name;
        // The current value is expected to equal the default, so any earlier test that changes one
        // of these variables must put it back.
        EXPECT_EQ(e->var->GetValue(), r.def) << r.name;
        EXPECT_EQ(e->flags, r.flags) << r.name;
        // The global and the entry's owned pointer must be the same object, so a value set through
        // either is seen through both.
        EXPECT_EQ(*r.global, e->var.get()) << r.name;
    }
    // The default "-1" reads as -1 in both numeric views.
    EXPECT_EQ(zov::g_profile_frame_rate->GetInt(), -1);
    EXPECT_FLOAT_EQ(zov::g_profile_frame_rate->GetFloat(), -1.0f);
}

TEST(Var, NumericViews)
{
    // The integer view honours 0x and leading-0 prefixes and the float view does not: "0x20" gives
    // 32 but 0.0, and "010" gives 8 but 10.0. Text past 32 bits comes back as all ones, -1 as
    // int32: "4294967295" exactly, "99999999999" by saturation. Both views stop at the first
    // character they can't use, so "2.5e3x" gives 2 and 2500, and text with no number reads as 0.
    struct Row {
        const char* text;
        int32_t i;
        float f;
    } rows[] = {
        {"0x20", 32, 0.0f},
        {"010", 8, 10.0f},
        {"1.0", 1, 1.0f},
        {"12abc", 12, 12.0f},
        {"-1", -1, -1.0f},
        {"  42", 42, 42.0f},
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"0X1f", 31, 0.0f},
        {"-0x10", -16, -0.0f},
        {"4294967295", -1, 4294967295.0f},
        {"99999999999", -1, 99999999999.0f}, // saturates like a 32-bit unsigned long
        {"2.5e3x", 2, 2500.0f},
        {"1e", 1, 1.0f},
        {".5", 0, 0.5f},
        {"09", 0, 9.0f}, // octal stops at the 9
        {"+7", 7, 7.0f},
    };
    for (const Row& r : rows) {
        // A fresh variable for each row, so no text left by one row reaches the next.
        zov::Var v("");
        v.SetValue(r.text);
        // The raw text is kept verbatim, including leading spaces and trailing letters.
        EXPECT_EQ(v.GetValue(), r.text);
        EXPECT_EQ(v.GetInt(), r.i) << '"' << r.text << '"';
        EXPECT_FLOAT_EQ(v.GetFloat(), r.f) << '"' << r.text << '"';
    }
}

TEST(Var, NumbersIgnoreTheUserLocale)
{
    // The name setlocale returns may be overwritten by the next call, so it is copied into a
    // string before the locale changes.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    std::string restore = saved ? saved : "C";
    // Both locales write the decimal point as a comma; where neither exists, the test runs in the
    // current locale and checks less.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    zov::Var v("1.5");
    EXPECT_FLOAT_EQ(v.GetFloat(), 1.5f);
    std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST(Var, RegisteringAnExistingNameInAnyCaseKeepsTheFirst)
{
    zov::Cmd* cmd = zov::Cmd::Instance();
    // Lookup ignores case, so "g_Developer" finds g_developer. The existing Var comes back with
    // its default "0" and flags 1, and the new default "7" and flags 0x10 are dropped.
    zov::Var* again = cmd->RegisterVar("g_Developer", "7", 0x10);
    EXPECT_EQ(again, zov::g_developer);
    EXPECT_EQ(again->GetDefault(), "0");
    EXPECT_EQ(cmd->FindVarEntry("G_DEVELOPER")->flags, 1);

    // An empty default reads as an empty text, and as zero in both numeric views.
    zov::Var* empty = cmd->RegisterVar("test_empty_default", "", 0);
    EXPECT_EQ(empty->GetValue(), "");
    EXPECT_EQ(empty->GetInt(), 0);
    EXPECT_EQ(empty->GetFloat(), 0.0f);
    EXPECT_EQ(cmd->FindVar("TEST_EMPTY_DEFAULT"), empty);
}

} // namespace
