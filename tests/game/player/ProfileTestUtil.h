// Helpers of the profile tests: "profiles.dat" images made by hand, a
// folder to keep them in, the user's login name and the name font.
#pragma once

#include "game/app/Application.h"
#include "game/player/ProfileManager.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Caches.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Var.h"
#include "engine/media/Render.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MessagesBook.h"

#include "platform/host/LoginName.h"
#include "platform/host/Platform.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace test {

inline void PutI32(std::string& out, int32_t v)
{
    PutU32(out, static_cast<uint32_t>(v));
}

inline void PutName(std::string& out, const std::u16string& name)
{
    PutU32(out, static_cast<uint32_t>(name.size()));
    for (char16_t c : name)
        out += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
}

inline std::string ArchiveHeader()
{
    std::string out;
    PutU32(out, 22);
    out += "serialization::archive";
    out += std::string("\x04\x04\x04\x04\x08", 5);
    PutU32(out, 1);
    return out;
}

// One profile as the file holds it; first: the first in the file, which
// carries the class preambles.
struct ProfileImage {
    int32_t id = 0;
    std::u16string name = u"Player";
    int32_t gameMode = 0;
    int32_t arcadeScore = 0;
    uint16_t trophies = 0;
    uint8_t lastHelpByte = 0; // bits 32 to 39 of the shown help messages

    std::string Bytes(bool first) const
    {
        const std::string preamble(2, '\0');
        std::string out;
        if (first)
            out += preamble; // PlayerProfile
        PutI32(out, id);
        PutName(out, name);
        if (first)
            out += preamble; // the array of the two modes
        for (int mode = 0; mode < 2; ++mode) {
            const bool firstMode = first && mode == 0;
            if (firstMode)
                out += preamble; // GameModeData
            if (firstMode)
                out += preamble; // array of 3 ints
            for (int i = 0; i < 3; ++i)
                PutI32(out, 0);
            if (firstMode)
                out += preamble; // array of 3 floats
            for (int i = 0; i < 3; ++i)
                PutU32(out, 0);
            for (int i = 0; i < 4; ++i)
                PutI32(out, 0); // location, stage, reached location and stage
            out += '\0';        // hint_used
            PutI32(out, mode == 0 ? arcadeScore : 0);
            out += '\0'; // game_completed
            PutI32(out, 0);
            PutI32(out, 0);
        }
        PutI32(out, gameMode);
        if (first)
            out += preamble;
        out += static_cast<char>(trophies & 0xFF);
        out += static_cast<char>(trophies >> 8);
        if (first)
            out += preamble;
        out += std::string(4, '\0');
        out += static_cast<char>(lastHelpByte);
        return out;
    }
};

inline std::string ProfilesFile(int32_t count, int32_t nextId, int32_t current,
                                const std::vector<ProfileImage>& profiles)
{
    std::string out = ArchiveHeader();
    PutI32(out, count);
    PutI32(out, nextId);
    PutI32(out, current);
    for (size_t i = 0; i < profiles.size(); ++i)
        out += profiles[i].Bytes(i == 0);
    return out;
}

inline std::string Hex(const std::string& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof(piece), "%02X ", c);
        out += piece;
    }
    return out;
}

// The device and the window of an application started with Init, gone.
inline void CloseWindow(Application& app)
{
    zov::Render::Instance()->Shutdown();
    if (app.GetWindow())
        DestroyWindow(app.GetWindow());
}

// A profile manager of its own on a scratch folder, the login name the
// test chooses, and the game's fonts and message book within reach (the
// name font loads on the recording device).
class ProfileTest : public RestoringTest {
protected:
    void SetUp() override
    {
        plat::recording::ResetAll();
        zov::g_logfile->SetValue(folder.Path("profiles.log"));
        ASSERT_PRED1(zov::Succeeded, app.Init(nullptr, "", "ProfileTest", "profiles"));
        ASSERT_EQ(zov::Render::Instance()->Init(), zov::ZOV_OK);
        zov::FileSystem::Instance()->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS),
                                                   zov::FileSystem::kLowPriority);
        zov::FileSystem::Instance()->AddSearchPath(NamePrefix(ZOV_GAME_DIR_FROM_TESTS "/fx/dx8"),
                                                   zov::FileSystem::kLowPriority);
        zov::MessagesBook book;
        if (zov::Succeeded(book.LoadFile("scripts\\messages.book")))
            zov::BooksManager::Instance()->AddBook(book);
        defaultName = zov::BooksManager::Instance()->GetEntry("SYS_default_player").mText;
        SetLoginName("marta");
        manager.SetDataFolder(folder.Name());
        log.Clear();
    }
    void TearDown() override
    {
        plat::SetLoginNameHook(nullptr);
        zov::Caches::Instance()->ClearAll();
        CloseWindow(app);
    }

    void SetLoginName(const std::string& utf8)
    {
        plat::SetLoginNameHook([utf8](std::string& name) {
            name = utf8;
            return true;
        });
    }
    std::string FilePath() const { return folder.Path("profiles.dat"); }
    std::string FileBytes() const { return ReadFile(FilePath()); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The log line as the manager writes it, with the engine's path.
    std::string EnginePath() const { return manager.GetFilePath(); }

    Application app;
    ScratchFolder folder{"profiles"};
    LogCapture log;
    ProfileManager manager;
    std::wstring defaultName;
};

} // namespace test
