// A recording device with test pictures of known lengths for every kind, so
// that cells can be driven and their queued quads read back.
#pragma once

#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/SavedState.h"

#include "game/app/Application.h"
#include "game/effects/EffectsManager.h"
#include "game/field/GameFieldCell.h"
#include "game/field/GameNames.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/DrawTools.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test {

// Lengths of the test pictures: frames × 10000 / frames per second.
const uint32_t kBlinkLength = 5000;      // 8 frames at 16
const uint32_t kHighlightLength = 10000; // 8 at 8
const uint32_t kDestroyLength = 4000;    // 4 at 10
const uint32_t kBonusLength = 3000;      // 3 at 10

// The back buffer of the recording device.
const unsigned kTargetWidth = 800;
const unsigned kTargetHeight = 600;

// One quad read back from the draw queue.
struct Quad {
    float x, y, width, height; // centre and size, before the pixel snap
    zov::ARGB color;
};

// Cells hand their glows and bursts to the effects manager when they drop
// them: the manager is emptied after each test.
class EffectsClearingTest : public RestoringTest {
protected:
    void TearDown() override { EffectsManager::Instance()->Clear(); }
};

class CellDeviceTest : public RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_logfile->SetValue((std::filesystem::temp_directory_path() / "zov_cell_test.log").string());
        for (zov::Var* v : {zov::r_maxsprites, zov::r_maxtris, zov::r_maxlines})
            v->SetValue("1024");
        app = Application::Instance();
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "CellTest", "cell"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        ASSERT_EQ(render->SetVideoMode(false, kTargetWidth, kTargetHeight, nullptr, nullptr), zov::ZOV_OK);
        // Interface units as pixels.
        zov::Viewport* viewport = zov::Viewport::Instance();
        oldWidth = viewport->GetWidth();
        oldHeight = viewport->GetHeight();
        viewport->SetSize(kTargetWidth, kTargetHeight);
        WritePictures();
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    }

    void TearDown() override
    {
        EffectsManager::Instance()->Clear();
        zov::Caches::Instance()->ClearAll();
        zov::Viewport::Instance()->SetSize(oldWidth, oldHeight);
        render->Shutdown();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
    }

    void WritePictures()
    {
        folder.Write("sprite.fx", "texture DiffuseTex;\n"
                                  "technique Main { pass P0 { Texture[0] = DiffuseTex; } }\n");
        folder.Write("white.tga", MakeTga(8, 8, Solid(8, 8, 0xFFFFFFFF)));
        const std::string still = "shader { effect sprite.fx map DiffuseTex white.tga }";
        auto animated = [](int frames, int fps) {
            return "shader { effect sprite.fx animmap DiffuseTex white.tga 0.25 0.5 " + std::to_string(frames) +
                   " " + std::to_string(fps) + " }";
        };
        for (int kind = 0; kind < MAX_EGGS; ++kind) {
            const std::string base = "textures/game_field/" + CellKindNames[kind];
            folder.Write(base + "_default.shader", still);
            folder.Write(base + "_blink.shader", animated(8, 16));
            folder.Write(base + "_highlight.shader", animated(8, 8));
            folder.Write(base + "_destroy.shader", animated(4, 10));
        }
        for (const char* bonus : {"phuktu_power", "silvecur_reflect", "gotion_power", "cavor_link", "clifur_stone",
                                  "mivoha_bomb", "glorus_lock", "kideur_random", "evalon_lighting"})
            folder.Write(std::string("textures/game_field/") + bonus + ".shader", animated(3, 10));
        for (const char* extra : {"cavor_power", "clifur_power", "glorus_power", "glorus_lock_on", "glorus_lock_off"})
            folder.Write(std::string("textures/game_field/") + extra + ".shader", animated(8, 8));
        folder.Write("textures/sfx/stone_rune_alpha.shader", still);
        folder.Write("textures/sfx/rune_paper_alpha.shader", still);
    }

    zov::DrawTools& Tools() { return render->GetDrawTools(); }

    // The quads queued since the last flush, in order; the queue is emptied.
    std::vector<Quad> TakeQuads()
    {
        std::vector<Quad> quads;
        const zov::DrawTools::SpriteVertex* v = Tools().GetSpriteVertices();
        for (int i = 0; i + 3 < Tools().GetSpriteVertexCount(); i += 4) {
            Quad q;
            q.width = v[i + 1].x - v[i].x;
            q.height = v[i + 2].y - v[i].y;
            // Corners are snapped to whole pixels minus a half.
            q.x = (v[i].x + v[i + 1].x) * 0.5f + 0.5f;
            q.y = (v[i].y + v[i + 2].y) * 0.5f + 0.5f;
            q.color = zov::ARGB(v[i].color);
            quads.push_back(q);
        }
        Tools().FlushTrisAndSprites();
        return quads;
    }

    ScratchFolder folder{"cells"};
    LogCapture log;
    ::Application* app = nullptr;
    zov::Render* render = nullptr;
    unsigned oldWidth = 0, oldHeight = 0;
};

} // namespace test
