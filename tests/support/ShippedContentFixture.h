// The recording device with the built game folder, its effects and
// resources.pack mounted, as the game reads its interface files: the base
// of the tests that check the shipped content.
#pragma once

#include "support/RenderTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/Application.h"
#include "engine/core/Caches.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Pack.h"
#include "engine/media/Render.h"
#include "engine/ui/UIRepository.h"

#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace test {

class ShippedContentTest : public RestoringTest {
protected:
    // name: the log file's and the window's.
    explicit ShippedContentTest(const char* name) : mName(name) {}

    void SetUp() override
    {
        const std::string game = ZOV_GAME_DIR_FROM_TESTS;
        plat::recording::ResetAll();
        ASSERT_PRED1(zov::Succeeded, OpenApplication(app, mName + ".log", mName.c_str(), mName.c_str()));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        std::string folder = game;
        std::replace(folder.begin(), folder.end(), '/', '\\');
        zov::FileSystem* fs = zov::FileSystem::Instance();
        fs->AddSearchPath(folder + "\\", zov::FileSystem::kLowPriority);
        fs->AddSearchPath(folder + "\\fx\\dx8\\", zov::FileSystem::kLowPriority);
        boost::shared_ptr<zov::Pack> pack(new zov::Pack);
        ASSERT_EQ(pack->LoadFile(game + "/resources.pack"), zov::ZOV_OK);
        fs->AddPack(pack);
    }
    void TearDown() override
    {
        repository.Clear();
        zov::Caches::Instance()->ClearAll();
        CloseApplication(app);
        plat::recording::ResetAll();
    }

    zov::Application app;
    zov::UIRepository repository;

private:
    const std::string mName;
};

} // namespace test
