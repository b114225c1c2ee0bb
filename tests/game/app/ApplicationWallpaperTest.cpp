// A location's background as the wallpaper, on the recording device: the
// bitmap in the data folder, the desktop's tool (a fake on PATH recording
// its arguments), and each failure's warning with nothing after it done.
#include "game/app/ApplicationProbe.h"

#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "game/app/Application.h"
#include "game/field/LocationConfig.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Var.h"
#include "engine/media/Render.h"

#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// Builds a location config whose background shader is the given one and whose paper and colour
// shaders are always wall_bg.shader. It holds five identical stage configs.
std::string Location(const std::string& backgroundShader)
{
    std::string text = "location_config {\n background_shader " + backgroundShader +
                       " paper_shader wall_bg.shader color_shader wall_bg.shader\n";
    for (int i = 0; i < 5; ++i)
        text += "stage_config { rows 5 columns 6 arcade_score 300 egg_probability 0.2 0.2 0.2 0.2 0.2 0 0 0 0 "
                "classic_eggs_count 5 5 5 5 5 0 0 0 0 }\n";
    return text + "}\n";
}

// The cases pair location N with config/location(N+1).config. Location 0 uses wall_bg, 1 uses
// missing, 2 uses wall_small and 3 uses wall_none. No config/location7.config exists for location
// 6.
struct WallpaperCase {
    const char* name;
    int location;
    const char* desktop;
    const char* warning; // empty: none
    bool bitmap;         // the picture is left in the data folder
    bool toolCalled;
};

std::ostream& operator<<(std::ostream& out, const WallpaperCase& c)
{
    return out << c.name;
}

class ApplicationWallpaper : public RestoringTest, public ::testing::WithParamInterface<WallpaperCase> {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_logfile->SetValue((std::filesystem::temp_directory_path() / "zov_wallpaper_test.log").string());
        app = Application::Instance();
        // The qualified call runs zov::Application's own Init, bypassing any override in the
        // game's Application.
        ASSERT_PRED1(zov::Succeeded, app->zov::Application::Init(nullptr, "", "WallpaperTest", "wallpaper"));
        render = zov::Render::Instance();
        ASSERT_EQ(render->Init(), zov::ZOV_OK);
        // The window is 640 × 480, while the pictures are 1280 × 1024 and 8 × 8. Only the first
        // matches the wallpaper's size; the 8 × 8 one is expected to fail with "Can't save surface
        // to file".
        ASSERT_EQ(render->SetVideoMode(false, 640, 480, nullptr, nullptr), zov::ZOV_OK);

        folder.Write("sprite.fx", "texture DiffuseTex;\ntechnique Main { pass P0 { Texture[0] = DiffuseTex; } }\n");
        // Painted at the wallpaper's size; the top-left pixel is red.
        std::vector<uint32_t> big = Solid(1280, 1024, 0xFF203040u);
        // A single red pixel in the corner shows whether the saved bitmap's rows end up in the
        // right order.
        big[0] = 0xFFFF0000u;
        folder.Write("wall_bg.tga", MakeTga(1280, 1024, big));
        folder.Write("wall_small.tga", MakeTga(8, 8, Solid(8, 8, 0xFFFFFFFFu)));
        folder.Write("wall_bg.shader", "shader { effect sprite.fx map DiffuseTex wall_bg.tga }");
        folder.Write("wall_small.shader", "shader { effect sprite.fx map DiffuseTex wall_small.tga }");
        folder.Write("config/location1.config", Location("wall_bg.shader"));
        folder.Write("config/location2.config", Location("missing.shader"));
        folder.Write("config/location3.config", Location("wall_small.shader"));
        folder.Write("wall_none.shader", "shader { effect sprite.fx }");
        folder.Write("config/location4.config", Location("wall_none.shader"));
        zov::FileSystem::Instance()->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);

        std::filesystem::create_directories(folder.Path("data"));
        probe.SetDataFolder(folder.Name() + "\\data", "english", false);
        calls = std::filesystem::absolute(folder.Path("calls.log")).string();
        // The fake tool appends its arguments to calls.log. The file therefore exists only if the
        // tool was run, which the test checks against toolCalled.
        folder.Write("bin/gsettings", "#!/bin/sh\necho \"$@\" >> '" + calls + "'\n");
        // The script must be executable to be found and run through PATH.
        std::filesystem::permissions(folder.Path("bin/gsettings"), std::filesystem::perms::owner_all);
        // PATH holds only the scratch bin folder, so the fake is the sole gsettings that can be
        // found. Both environment overrides are reset first in TearDown.
        path.reset(new ScopedEnv("PATH", std::filesystem::absolute(folder.Path("bin")).c_str()));
        desktop.reset(new ScopedEnv("XDG_CURRENT_DESKTOP", GetParam().desktop));
    }

    void TearDown() override
    {
        path.reset();
        desktop.reset();
        g_locationConfigCache.Clear();
        zov::Caches::Instance()->ClearAll();
        render->Shutdown();
        if (app->GetWindow())
            DestroyWindow(app->GetWindow());
        plat::recording::ResetAll();
    }

    // True when any captured log line contains the text anywhere.
    bool Logged(const std::string& text)
    {
        for (const auto& line : log.Lines())
            if (line.second.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScratchFolder folder{"wallpaper"};
    LogCapture log;
    Application* app = nullptr;
    zov::Render* render = nullptr;
    // Built in the member initializer, before SetUp runs, from the same Application::Instance()
    // call that SetUp uses.
    ApplicationProbe probe{*Application::Instance()};
    std::string calls;
    std::unique_ptr<ScopedEnv> path, desktop;
};

TEST_P(ApplicationWallpaper, SavesTheBackgroundAndHandsItToTheDesktopOrWarnsOnce)
{
    const WallpaperCase& c = GetParam();
    app->SetWallpaper(c.location);
    EXPECT_TRUE(Logged("Setting background " + std::to_string(c.location) + " as wallpaper..."));
    // With a warning, that text must be logged. Without one, no log line may contain "Can't".
    if (*c.warning)
        EXPECT_TRUE(Logged(c.warning)) << c.warning;
    else
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.second.find("Can't"), std::string::npos) << line.second;

    const std::string bitmap = folder.Path("data/Quenmoor Wallpaper.bmp");
    ASSERT_EQ(std::filesystem::exists(bitmap), c.bitmap);
    if (c.bitmap) {
        const std::string bytes = ReadFile(bitmap);
        // 3932214 = 54 + 1280 × 1024 × 3. That is a 54-byte header plus 24-bit rows with no
        // padding, since 1280 × 3 = 3840 is a multiple of 4.
        ASSERT_EQ(bytes.size(), 3932214u);
        // The picture's top-left pixel is the file's last row's first, blue green red.
        const size_t topLeft = 54 + 1280u * 3 * 1023;
        EXPECT_EQ(bytes.substr(topLeft, 3), std::string("\x00\x00\xFF", 3));
    }
    EXPECT_EQ(std::filesystem::exists(calls), c.toolCalled);
    if (c.toolCalled) {
        const std::string recorded = ReadFile(calls);
        EXPECT_NE(recorded.find("set org.gnome.desktop.background picture-uri file:///"), std::string::npos);
        EXPECT_NE(recorded.find("/data/Quenmoor%20Wallpaper.bmp"), std::string::npos) << recorded;
    }
}

// An unknown desktop still leaves the bitmap in the data folder but never runs the tool.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationWallpaper,
    ::testing::Values(WallpaperCase{"Gnome", 0, "GNOME", "", true, true},
                      WallpaperCase{"NoLocationFile", 6, "GNOME", "Can't load location config", false, false},
                      WallpaperCase{"NoShader", 1, "GNOME", "Can't load background color shader", false, false},
                      WallpaperCase{"ShaderWithoutPicture", 3, "GNOME", "Texture for background color shader is absent",
                                    false, false},
                      WallpaperCase{"PictureSmallerThanTheWallpaper", 2, "GNOME", "Can't save surface to file",
                                    false, false},
                      WallpaperCase{"UnknownDesktop", 0, "Amiga",
                                    "Can't set the wallpaper: the desktop \"Amiga\" is unknown", true, false}),
    [](const ::testing::TestParamInfo<WallpaperCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace test
