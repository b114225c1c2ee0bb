// The main menu on the test's interface, drawn on the recording device: a
// 1280 x 960 back buffer under the 640 x 480 interface (two pixels a unit),
// the shipped pictures and fonts, and whatever a test writes into its own
// folder first (logos, credits).
#pragma once

#include "game/screens/MenuTestSupport.h"

#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/QueuedSprites.h"

#include "game/app/Application.h"
#include "game/base/GameConsole.h"
#include "game/effects/EffectsManager.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"

#include "platform/recording/RecordingDevice.h"

#include <string>

namespace test {

class MenuDrawingTest : public MenuScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MenuScreenTest::SetUp());
        plat::recording::ResetAll();
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("4096");
        if (!g_effects)
            RegisterGameConfigVars();
        // Pictures cached by an earlier test came from another device or folder.
        zov::Caches::Instance()->ClearAll();
        Application* app = Application::Instance();
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "MenuDrawTest", "menudraw"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_EQ(render->SetVideoMode(false, 1280, 960, nullptr, nullptr), zov::ZOV_OK);
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    }
    void TearDown() override
    {
        menu.reset();
        EffectsManager::Instance()->Clear();
        MainMenu::GetRepository().Clear();
        // Pictures made on this device must not outlive it in the caches.
        zov::Caches::Instance()->ClearAll();
        render->Shutdown();
        Application* app = Application::Instance();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
        MenuScreenTest::TearDown();
    }

    // Both logo pictures with textures of these sizes; a zero width leaves
    // the second without one.
    void WriteLogos(unsigned w1, unsigned h1, unsigned w2, unsigned h2)
    {
        folder.Write("textures/logo/logo1.tga", MakeTga(w1, h1, Solid(w1, h1, 0xFFFFFFFF)));
        folder.Write("textures/logo/game_logo.shader",
                     "shader { effect 2d_alpha_sprite map DiffuseTex textures\\logo\\logo1.tga }");
        if (w2 == 0) {
            folder.Write("textures/logo/game_logo2.shader", "shader { effect 2d_alpha_sprite }");
            return;
        }
        folder.Write("textures/logo/logo2.tga", MakeTga(w2, h2, Solid(w2, h2, 0xFFFFFFFF)));
        folder.Write("textures/logo/game_logo2.shader",
                     "shader { effect 2d_alpha_sprite map DiffuseTex textures\\logo\\logo2.tga }");
    }

    static const zov::Shader* ShaderOf(const char* name) { return zov::g_shaderCache.Get(name).get(); }

    // The scene's sprites, drawn now.
    std::vector<QueuedQuad> Drawn()
    {
        (void)TakeQueuedQuads();
        menu->Render();
        return TakeQueuedQuads();
    }

    ScratchFolder folder{"menu_drawing"};
    zov::Render* render = nullptr;
};

} // namespace test
