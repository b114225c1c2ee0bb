// What tests/data/ui/controls.interface needs to load and draw, for the
// interface tests on the OpenGL device.
#pragma once

#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ImageTestUtil.h"

#include "engine/core/BooksManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MessagesBook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test {

// Its two pictures written into folder, a 4 x 4 checker of white and orange
// and the given 16 x 16 ramp; folder, tests/data/ui and the game searched;
// its message book added.
inline void PrepareControlsInterface(const ScratchFolder& folder, const std::vector<uint32_t>& ramp)
{
    folder.Write("ui_checker.tga", MakeTga(16, 16, Checker(16, 4, 0xFFFFFFFF, 0xFFE07020)));
    folder.Write("ui_ramp.tga", MakeTga(16, 16, ramp));
    folder.Write("ui_checker.shader", "shader { effect 2d_alpha_sprite map DiffuseTex ui_checker.tga }");
    folder.Write("ui_ramp.shader", "shader { effect 2d_alpha_sprite map DiffuseTex ui_ramp.tga }");
    zov::FileSystem* fs = zov::FileSystem::Instance();
    fs->AddSearchPath(folder.Prefix(), zov::FileSystem::kHighPriority);
    fs->AddSearchPath(NamePrefix(ZOV_TEST_DATA_DIR "/ui"), zov::FileSystem::kHighPriority);
    AddGameFolder();
    zov::MessagesBook book;
    ASSERT_GE(book.LoadFile("controls.messages"), 0);
    zov::BooksManager::Instance()->AddBook(book);
}

} // namespace test
