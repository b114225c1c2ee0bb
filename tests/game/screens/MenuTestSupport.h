// A main menu on an interface written by the test (every control it takes,
// the sprites with two frames), the shipped game folder for its pictures and
// configurations, a fresh profile and a Lua state.
#pragma once

#include "game/process/ProcessTestSupport.h"

#include "support/GLWindowFixture.h"
#include "support/UITestUtil.h"

#include "game/field/LocationConfig.h"
#include "game/screens/MainMenu.h"

#include "engine/core/FileSystem.h"
#include "engine/media/Render.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIRepository.h"
#include "engine/ui/UISprite.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <memory>
#include <string>

namespace test {

// Builds one control block of the interface text; with the default empty body, for example
// MenuControl("dummy", "x") gives " control dummy\n {\n  base.name x\n  \n }\n", with a blank line
// where the body would go.
inline std::string MenuControl(const std::string& type, const std::string& name, const std::string& body = "")
{
    return " control " + type + "\n {\n  base.name " + name + "\n  " + body + "\n }\n";
}

// Every control is written before any composite that names it as a child, and the interface keeps
// the game's 640 x 480 units, half the 1280 x 960 back buffer set in the fixture's constructor.
inline std::string MenuInterfaceText()
{
    std::string text = "interface\n{\n width 640\n height 480\n";
    text += MenuControl("sprite", "mouse_cursor", "base.width 16 base.height 16");
    text += MenuControl("label", "mm_welcome_label", "label.x_scale 0.5 label.y_scale 0.5 base.x -300 base.y 230");
    text +=
        MenuControl("label", "mm_player_change_label", "label.x_scale 0.25 label.y_scale 0.25 base.x 0 base.y 0");
    text += MenuControl("label", "mm_nothing_kept_label", "base.x -300 base.y 206 base.render 0");
    text += MenuControl("dummy", "mm_play_composite_part", "base.width 10 base.height 10");
    text += MenuControl("composite", "mm_play_composite", "composite.child mm_play_composite_part");
    text += MenuControl("dummy", "mm_menu_part", "base.width 10 base.height 10");
    text += MenuControl("composite", "mm_menu", "composite.child mm_menu_part");
    text += MenuControl("composite", "mm_frame", "composite.child mm_play_composite composite.child mm_menu");
    std::string rooms;
    // The backgrounds' and trophies' sprites are written just before their room as separate
    // controls, not as its children; only the four room composites are collected into rooms.
    for (const char* room : {"mm_highscores", "mm_backgrounds", "mm_trophies", "mm_credits"}) {
        if (std::string(room) == "mm_backgrounds")
            for (int i = 1; i <= MainMenu::kBackgrounds; ++i) {
                const std::string n = std::to_string(i);
                text +=
                    MenuControl("sprite", "mm_backgrounds_" + n,
                                "base.x " + std::to_string(-150 + 150 * ((i - 1) % 3)) + " base.y " +
                                    std::to_string(118 - 112 * ((i - 1) / 3)) + " base.width 64 base.height 48");
                text += MenuControl("dummy", "mm_backgrounds_" + n + "_label");
            }
        if (std::string(room) == "mm_trophies")
            for (int i = 1; i <= MainMenu::kTrophies; ++i)
                text += MenuControl("sprite", "mm_trophy_" + std::to_string(i), "base.width 40 base.height 40");
        // Each room starts hidden and inactive, so nothing of it is drawn or answers until the
        // menu opens it.
        text += MenuControl("composite", room, "base.render 0 base.active 0");
        rooms += " composite.child " + std::string(room);
    }
    // The results window holds the four rooms, each as a child in the order of the loop.
    text += MenuControl("composite", "mm_results_window", rooms);
    // The root holds the frame and the three labels; mm_nothing_kept_label starts with base.render
    // 0.
    text += MenuControl("composite", "mm_all",
                        "composite.child mm_frame composite.child mm_welcome_label "
                        "composite.child mm_player_change_label composite.child mm_nothing_kept_label");
    text += MenuControl("dummy", "mm_backgrounds_frame_part", "base.width 320 base.height 240");
    text += MenuControl("composite", "mm_backgrounds_frame", "composite.child mm_backgrounds_frame_part");
    return text + "}\n";
}

// Fixture for main-menu tests that need no device: it sets a 1280 x 960 back buffer in the present
// parameters and restores the caller's parameters and viewport size when it ends.
class MenuScreenTest : public UITest {
protected:
    // The present parameters and viewport size are saved in the initialiser list, before the body
    // changes the back buffer, so the destructor can put back what the previous test had.
    MenuScreenTest()
        : profile(EGMT_ARCADE), mSavedPresent(zov::Render::Instance()->GetPresentParams()),
          mSavedWidth(zov::Viewport::Instance()->GetWidth()), mSavedHeight(zov::Viewport::Instance()->GetHeight())
    {
        AddGameWithPack();
        D3DPRESENT_PARAMETERS& pp = zov::Render::Instance()->GetPresentParams();
        pp.BackBufferWidth = 1280;
        pp.BackBufferHeight = 960;
    }
    // The menu is released before the repository it was built from is cleared; then the location
    // configurations are dropped and the saved present parameters and viewport size return.
    ~MenuScreenTest() override
    {
        menu.reset();
        MainMenu::GetRepository().Clear();
        g_locationConfigCache.Clear();
        zov::Render::Instance()->GetPresentParams() = mSavedPresent;
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    // The menu on the test's interface, made and initialised.
    void Make(const std::string& text = MenuInterfaceText())
    {
        // A negative result means the text was refused; the message then shows the last logged
        // line, or nothing if the log is empty.
        ASSERT_GE(MainMenu::GetRepository().LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())), 0)
            << (log.Lines().empty() ? std::string() : log.Lines().back().second);
        // Frames go on after loading and before Init, so the menu finds its sprites already
        // holding pictures.
        AddFrames();
        menu.reset(new MainMenu);
        ASSERT_EQ(menu->Init(), 0);
    }
    // Two frames on each background and trophy sprite, but one on trophy 10,
    // whose not-won frame is then left alone. Pictures need no device here.
    void AddFrames()
    {
        // Every sprite control except the cursor gets frames, so a sprite added to the interface
        // text gets them too.
        for (const auto& entry : MainMenu::GetRepository().GetControls()) {
            const auto sprite = boost::dynamic_pointer_cast<zov::UISprite>(entry.second);
            if (!sprite || entry.first == "mouse_cursor")
                continue;
            // mm_trophy_10 gets a single frame; every other sprite gets two.
            const int frames = entry.first == "mm_trophy_10" ? 1 : 2;
            for (int f = 0; f < frames; ++f)
                sprite->AddShader(boost::make_shared<zov::Shader>());
        }
    }
    // Made and entered as from the map, then waited into the idle menu.
    void MakeIdle()
    {
        // Entering from the map and then one update of 20001 ticks must land in the idle state, or
        // the assertion stops the test.
        Make();
        menu->Enter(EGS_GAME_MAP, 0);
        menu->Update(20001);
        ASSERT_EQ(menu->GetSubState(), MainMenu::kIdle);
    }
    // Steps of dt until the time reaches total.
    void Step(uint32_t total, uint32_t dt)
    {
        // The count is total / dt rounded up, so the time can pass total: total 1000 with dt 300
        // makes four updates, 1200 ticks.
        for (uint32_t t = 0; t < total; t += dt)
            menu->Update(dt);
    }
    // Looks a control up by name in the menu's shared repository, as its base type.
    boost::shared_ptr<zov::UIObject> Control(const std::string& name)
    {
        return MainMenu::GetRepository().GetControl(name);
    }

    // A fresh profile in arcade mode for each test.
    ProfileGuard profile;
    std::unique_ptr<MainMenu> menu;

private:
    // What the constructor found before the test, restored by the destructor.
    D3DPRESENT_PARAMETERS mSavedPresent;
    unsigned mSavedWidth;
    unsigned mSavedHeight;
};

} // namespace test
