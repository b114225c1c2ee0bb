// The shipped start script's options room, run against stand-ins for the
// menu's controls and the game's options: the three screen sizes are
// offered, the current one lit, those the display cannot show greyed,
// inactive and marked; choosing one sets it.
#include "support/LuaTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// One display: which of the three sizes it supports, which is current, and what the room must then
// show.
struct ScreenModesCase {
    const char* name;
    // Lua lists start at 1, so mode m is at index m + 1.
    const char* supported; // a Lua list of three booleans, 800 x 600 first
    int current;           // the options' screen size when the room opens
    // One digit per button, mm_options_mode_1 to _3, in that order.
    const char* shaders;   // the buttons' frames: 0 normal, 3 chosen, 4 unavailable
    // A 1 where that button's _unavailable control renders.
    const char* marked;    // "not on this display" shown under each
};

class OptionsRoomScript : public test::LuaTest, public ::testing::WithParamInterface<ScreenModesCase> {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        std::ifstream file(ZOV_SOURCE_DIR "/content/scripts/main.lua");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(Run(text), "");
        const ScreenModesCase& c = GetParam();
        // get_control makes each control on first request and keeps it in controls, so the script
        // and Look see the same tables. Look asserts every button's active flag matches support.
        // For only_1024_shown, buttons 1 and 3 get frame 4 and their marks render: "434" and
        // "101".
        ASSERT_EQ(Run("controls = {}\n"
                      "MainMenu = { repository = { get_control = function(self, name)\n"
                      "    if not controls[name] then\n"
                      "        controls[name] = { active = true, render = true, cur_shader = 0,\n"
                      "                           downcast = function(self) return self end }\n"
                      "    end\n"
                      "    return controls[name]\n"
                      "end } }\n"
                      "gBookManager = { get_entry = function(self, key) return { text = key } end }\n"
                      "gApplication = { play_sample_from_file = function() end }\n"
                      "GameOptions = { ESR_800X600 = 0, ESR_1024X768 = 1, ESR_1280X1024 = 2 }\n"
                      "gGameOptions = { music_volume = 0.5, sound_volume = 0.5, fullscreen = true,\n"
                      "    show_helps_flag = true, screen_resolution = " +
                          std::to_string(c.current) +
                          ", supported = " + c.supported +
                          ",\n"
                          "    can_support_screen_resolution = function(self, m) return self.supported[m + 1] end }\n"
                          "function Look()\n"
                          "    local shaders, marked = '', ''\n"
                          "    for k = 1, 3 do\n"
                          "        local button = controls['mm_options_mode_' .. k]\n"
                          "        assert(button.active == gGameOptions.supported[k], 'active ' .. k)\n"
                          "        shaders = shaders .. button.cur_shader\n"
                          "        marked = marked .. (controls['mm_options_mode_' .. k .. '_unavailable'].render\n"
                          "                            and 1 or 0)\n"
                          "    end\n"
                          "    return shaders, marked\n"
                          "end"),
                  "");
    }
};

TEST_P(OptionsRoomScript, OffersTheThreeScreenSizesWithTheCurrentLitAndTheUnavailableMarked)
{
    const ScreenModesCase& c = GetParam();
    // Opening the room is the click on the options button; Look's results go into globals for
    // String to read.
    ASSERT_EQ(Run("OnMouseLButtonUp_mm_options_button(MainMenu.repository:get_control('mm_options_button'))\n"
                  "shaders, marked = Look()"),
              "");
    EXPECT_EQ(String("shaders"), c.shaders);
    EXPECT_EQ(String("marked"), c.marked);
}

// Another offered size where there is one, else the current one again.
TEST_P(OptionsRoomScript, ChoosingAnOfferedSizeSetsItAndLightsItsButtonAlone)
{
    const ScreenModesCase& c = GetParam();
    // The loop runs from 3 down, so the lowest other supported mode is chosen last and wins. With
    // all three and 1 current, it picks 2, then 0. With only 1024, nothing differs, so the current
    // size is clicked again.
    ASSERT_EQ(Run("OnMouseLButtonUp_mm_options_button(MainMenu.repository:get_control('mm_options_button'))\n"
                  "chosen = gGameOptions.screen_resolution\n"
                  "for k = 3, 1, -1 do\n"
                  "    if gGameOptions.supported[k] and k - 1 ~= gGameOptions.screen_resolution then\n"
                  "        chosen = k - 1\n"
                  "    end\n"
                  "end\n"
                  "local button = 'mm_options_mode_' .. (chosen + 1)\n"
                  "_G['OnMouseLButtonDown_' .. button](controls[button])\n"
                  "_G['OnMouseLButtonUp_' .. button](controls[button])\n"
                  "shaders, marked = Look()"),
              "");
    // Copied into a global so Number can read it.
    ASSERT_EQ(Run("resolution = gGameOptions.screen_resolution"), "");
    EXPECT_EQ(Number("resolution"), Number("chosen"));
    std::string expected = c.shaders;
    // The old lit frame goes back to 0 while unavailable 4s stay. For no_1280_800_current, "304"
    // with 1 chosen becomes "034".
    for (char& frame : expected)
        if (frame == '3')
            frame = '0';
    // chosen is 0 to 2, a valid index into the three digits.
    expected[static_cast<size_t>(Number("chosen"))] = '3';
    EXPECT_EQ(String("shaders"), expected);
    EXPECT_EQ(String("marked"), c.marked);
}

// Each case names its test.
INSTANTIATE_TEST_SUITE_P(
    Displays, OptionsRoomScript,
    ::testing::Values(ScreenModesCase{"all_three_shown_1024_current", "{true, true, true}", 1, "030", "000"},
                      ScreenModesCase{"only_1024_shown", "{false, true, false}", 1, "434", "101"},
                      ScreenModesCase{"no_1280_800_current", "{true, true, false}", 0, "304", "001"},
                      ScreenModesCase{"only_1280_shown", "{false, false, true}", 2, "443", "110"}),
    [](const ::testing::TestParamInfo<ScreenModesCase>& info) { return std::string(info.param.name); });

} // namespace
