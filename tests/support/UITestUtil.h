// Helpers of the interface tests: a Lua state with the UI classes, the
// viewport size put back after each test, and interface files loaded from
// text.
#pragma once

#include "support/LuaTestUtil.h"

#include "engine/media/Viewport.h"
#include "engine/ui/UIBindings.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

class UITest : public LuaTest {
protected:
    void SetUp() override
    {
        zov::Viewport* viewport = zov::Viewport::Instance();
        mSavedWidth = viewport->GetWidth();
        mSavedHeight = viewport->GetHeight();
        zov::LuaScript::SetUIRegistrar(&zov::RegisterUIClasses);
        LuaTest::SetUp();
    }
    void TearDown() override
    {
        LuaTest::TearDown();
        zov::Viewport::Instance()->SetSize(mSavedWidth, mSavedHeight);
    }

    // Loads an interface file's text into the repository; its result.
    static zov::Result Load(zov::UIRepository& repository, const std::string& text)
    {
        return repository.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
    }

private:
    unsigned mSavedWidth = 0;
    unsigned mSavedHeight = 0;
};

} // namespace test
