// The per-profile game file of the developer commands.
#include "game/player/PlayerProfile.h"

#include "game/base/GameState.h"
#include "game/base/StateManager.h"

#include "engine/core/Log.h"

#include "platform/host/Files.h"
#include "platform/host/Platform.h"

#include <exception>
#include <locale.h>
#include <wctype.h>

namespace {

// Letters and digits of every script, not only the ASCII ones, so that a
// name in any language keeps its look; the C locale knows ASCII only.
bool IsLetterOrDigit(wchar_t c)
{
    // Created once, on the first call, and never freed. If the system has no "C.UTF-8" locale,
    // newlocale gives null and the ASCII test below is used instead.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (unicode != static_cast<locale_t>(nullptr))
        return iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
    // The ASCII fallback: a character such as L'é' counts as neither a letter nor a digit here, so
    // SafeFileName turns it into '_'.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// Besides letters and digits, only space, '-' and '_' survive; '.', '/', '\\' and every other
// character are replaced.
bool IsKept(wchar_t c)
{
    return c == L' ' || c == L'-' || c == L'_' || IsLetterOrDigit(c);
}

} // namespace

std::string PlayerProfile::SafeFileName(const std::wstring& name)
{
    std::wstring safe;
    for (wchar_t c : name)
        safe += IsKept(c) ? c : L'_';
    return safe.empty() ? std::string("profile") : plat::WideToUtf8(safe);
}

std::string PlayerProfile::GameFileName(const std::string& dataFolder) const
{
    // With folder "data", name L"Ann" and id 3, this gives "data\\Ann_3.dat". The id keeps apart
    // two profiles whose names map to the same safe text.
    return dataFolder + "\\" + SafeFileName(player_name) + "_" + std::to_string(mProfileID) + ".dat";
}

void PlayerProfile::SaveGame(const std::string& dataFolder)
{
    // Any exception from building the path or opening the file is logged here and never reaches
    // the caller.
    try {
        const std::string path = GameFileName(dataFolder);
        plat::File file;
        if (!file.Open(path, plat::File::WriteNew)) {
            zov::LogError("Can't save PlayerProfile to file %s", path.c_str());
            return;
        }
        zov::LogInfo("Saving PlayerProfile to file %s", path.c_str());
    } catch (const std::exception& e) {
        zov::LogError("Can't save PlayerProfile, reason: %s", e.what());
    } catch (...) {
        zov::LogError("Can't save PlayerProfile, reason: %s", "unknown");
    }
}

void PlayerProfile::LoadGame(const std::string& dataFolder)
{
    // Returns without logging unless the state manager has the game-process state.
    if (!StateManager::Instance()->GetState(EGS_GAME_PROCESS))
        return;
    try {
        const std::string path = GameFileName(dataFolder);
        plat::File file;
        if (!file.Open(path, plat::File::ReadOnly)) {
            // A file that can't be opened is logged as a warning here, where SaveGame logs an
            // error.
            zov::LogWarning("Can't load PlayerProfile from file %s", path.c_str());
            return;
        }
        zov::LogInfo("Loading PlayerProfile from file %s", path.c_str());
    } catch (const std::exception& e) {
        zov::LogError("Can't load PlayerProfile, reason: %s", e.what());
    } catch (...) {
        zov::LogError("Can't load PlayerProfile, reason: %s", "unknown");
    }
}
