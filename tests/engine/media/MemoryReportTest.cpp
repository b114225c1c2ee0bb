// The memory report on the recording device: the textures of the cache
// summed by folder, size and format, with the figures the device gives.
#include "support/FileTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/RenderTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/media/MemoryReport.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

class MemoryReportTest : public test::RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_texture_cache_enable->SetValue("0");
        ASSERT_PRED1(zov::Succeeded, test::OpenApplication(app, "memory.log", "MemoryReportTest", "memory"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
    }

    void TearDown() override
    {
        zov::Caches::Instance()->ClearAll();
        test::CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
};

TEST_F(MemoryReportTest, SumsTheCachedTexturesByFolderSizeAndFormat)
{
    test::ScratchFolder dir("report");
    // 600 x 300 lies in a 1024 x 512 texture of eleven levels; 20 x 10 in 32 x 16.
    dir.Write("pic.tga", test::MakeTga(600, 300, test::Solid(600, 300, 0xFF808080)));
    dir.Write("sub/small.tga", test::MakeTga(20, 10, test::Solid(20, 10, 0xFF808080)));
    ASSERT_TRUE(zov::g_textureCache.Get(dir.Prefix() + "pic"));
    ASSERT_TRUE(zov::g_textureCache.Get(dir.Prefix() + "sub\\small"));
    test::LogCapture log;
    zov::LogMemoryReport("test");

    const std::string head = "Memory report \"test\":   ";
    // The picture: 600 x 300 x 4 bytes; the texture 1024 x 512 x 4 and its lower levels a third more.
    const std::string big =
        ", pictures 0.7 MB, textures 2.7 MB (lower levels 0.7 MB), ours 2.7 MB, driver's 0.0 MB";
    const std::string pic = ": 1" + big, both = ": 2" + big;
    const std::string small = ": 1, pictures 0.0 MB, textures 0.0 MB (lower levels 0.0 MB), ours 0.0 MB, "
                              "driver's 0.0 MB";
    EXPECT_EQ(log.Count(head + "textures of the cache" + both), 1);
    EXPECT_EQ(log.Count(head + "folder " + dir.Name() + pic), 1);
    EXPECT_EQ(log.Count(head + "folder " + dir.Name() + "\\sub" + small), 1);
    EXPECT_EQ(log.Count(head + "size up to 1024x1024" + pic), 1);
    EXPECT_EQ(log.Count(head + "size up to 64x64" + small), 1);
    EXPECT_EQ(log.Count(head + "format A8R8G8B8" + both), 1);
    // The device counts every texture alive, the cache's among them.
    bool device = false;
    for (const auto& line : log.Lines())
        device = device || line.second.find("Memory report \"test\": device: textures 2 ") == 0;
    EXPECT_TRUE(device);
}

} // namespace
