// The profiles as scripts reach them: "gProfileManager" and the profiles
// it hands out.
#include "game/player/ProfileScriptBindings.h"
#include "game/player/ProfileTestUtil.h"

#include "engine/core/LuaScript.h"

#include <lua.hpp>

namespace {

class ProfileScript : public test::ProfileTest {
protected:
    void SetUp() override
    {
        test::ProfileTest::SetUp();
        // The state is taken only once Lua has started.
        ASSERT_EQ(zov::LuaScript::Instance()->Init(), zov::ZOV_OK);
        L = zov::LuaScript::Instance()->GetState();
        {
            zov::LuaScript::ScopedLock lock;
            // The registration runs under the script lock, as Run and Number do.
            RegisterProfileScriptClasses(L, &manager);
        }
        // Loading gives "marta" from the login name, and Ann makes a second profile, with marta
        // current at index 0.
        manager.LoadProfiles();
        ASSERT_TRUE(manager.TryAddProfile(L"Ann"));
    }
    void TearDown() override
    {
        zov::LuaScript::Instance()->Shutdown();
        test::ProfileTest::TearDown();
    }

    // The chunk's error, empty when it ran.
    std::string Run(const std::string& code)
    {
        // Loads and runs the chunk in protected mode. On failure it takes the message on top of
        // the stack ("?" if it is not a string) and pops it to keep the stack balanced.
        zov::LuaScript::ScopedLock lock;
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }
    double Number(const char* global)
    {
        zov::LuaScript::ScopedLock lock;
        lua_getglobal(L, global);
        // lua_tonumber gives 0 for a global that is missing or not a number.
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }

    lua_State* L = nullptr;
};

TEST_F(ProfileScript, TheManagerAnswersCountsAndRunsTheDialogsOperations)
{
    // The count is 2, Bo is added as slot 2, the second Bo is refused, Bo is selected, and
    // deleting slot 0 moves the current index from 2 down to 1.
    ASSERT_EQ(Run("count = gProfileManager.profiles_count\n"
                  "added = gProfileManager:try_add_profile('Bo') and 1 or 0\n"
                  "again = gProfileManager:try_add_profile('Bo') and 1 or 0\n"
                  "gProfileManager:select_profile(2)\n"
                  "gProfileManager:delete_profile(0)\n"
                  "current = gProfileManager.current_profile_index\n"),
              "");
    EXPECT_EQ(Number("count"), 2);
    EXPECT_EQ(Number("added"), 1);
    EXPECT_EQ(Number("again"), 0);
    EXPECT_EQ(Number("current"), 1);
    ASSERT_EQ(manager.GetProfilesCount(), 2);
    EXPECT_EQ(manager.GetCurrentProfile().player_name, L"Bo");
}

TEST_F(ProfileScript, RenamingThroughAProfileChangesTheSlotAtOnceWithoutTheDuplicateTest)
{
    // "marta" is already slot 0's name, and the rename through a profile accepts it anyway.
    ASSERT_EQ(Run("gProfileManager:get_profile(1).player_name = 'marta'"), "");
    EXPECT_EQ(manager.GetProfile(1)->player_name, L"marta");
    // A message book's text is taken as it is, and read back as one.
    ASSERT_EQ(Run("local p = gProfileManager:get_profile(0)\n"
                  "p.player_name = gProfileManager:get_profile(1).player_name\n"),
              "");
    EXPECT_EQ(manager.GetProfile(0)->player_name, L"marta");
    // 60 units are cut to the first 50.
    ASSERT_EQ(Run("gProfileManager:get_profile(0).player_name = string.rep('z', 60)"), "");
    EXPECT_EQ(manager.GetProfile(0)->player_name, std::wstring(50, L'z'));
}

TEST_F(ProfileScript, AnIndexOutsideTheProfilesIsAScriptErrorAndTouchesNoSlot)
{
    // -1, the count itself (2), 5 and a large index each raise an error naming get_profile, and no
    // slot changes.
    for (const char* index : {"-1", "2", "5", "1000000"}) {
        const std::string error = Run(std::string("gProfileManager:get_profile(") + index + ").player_name = 'X'");
        EXPECT_NE(error.find("get_profile"), std::string::npos) << index << ": " << error;
    }
    EXPECT_EQ(manager.GetProfilesCount(), 2);
    EXPECT_EQ(manager.GetProfile(0)->player_name, L"marta");
    EXPECT_EQ(manager.GetProfile(1)->player_name, L"Ann");
}

TEST_F(ProfileScript, TheCountsCannotBeWritten)
{
    // Both counts are read-only: writing them raises a script error and leaves the manager as it
    // was.
    EXPECT_NE(Run("gProfileManager.profiles_count = 5"), "");
    EXPECT_NE(Run("gProfileManager.current_profile_index = 1"), "");
    EXPECT_EQ(manager.GetProfilesCount(), 2);
    EXPECT_EQ(manager.GetCurrentProfileIndex(), 0);
}

} // namespace
