/*
 * Holds the name rules, per-mode progress and file checks behind PlayerProfile. Name length is
 * counted in UTF-16 units, so a character above U+FFFF in a wide string counts twice. Both
 * SetPlayerName and the loader compare against kMaxNameUnits. SetPlayerName cuts an over-long name
 * to that length, while SetDefaultName leaves the name unchanged if the login is too long or its
 * characters cannot be drawn. AdvanceStage moves through locations and stages and keeps the
 * furthest point reached.
 */
#include "game/app/PlayerProfile.h"

#include "engine/core/BooksManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Font.h"

#include "platform/host/LoginName.h"

#include <boost/archive/archive_exception.hpp>

namespace {

// The menus draw player names in this font.
const char* const kNameFont = "font\\title64.font";

// A damaged file, told apart from the archive's own errors by its text.
class CorruptedFile : public boost::archive::archive_exception {
public:
    // Built with the other_exception code; the overridden text is what tells it apart.
    CorruptedFile() : boost::archive::archive_exception(other_exception) {}
    const char* what() const noexcept override { return "Corrupted file"; }
};

size_t Utf16Units(wchar_t c)
{
    // Code points U+10000 to U+10FFFF need a surrogate pair, so U+1F600 counts 2. A 16-bit wchar_t
    // never exceeds 0xFFFF, and values past 0x10FFFF count 1.
    return static_cast<uint32_t>(c) > 0xFFFF && static_cast<uint32_t>(c) <= 0x10FFFF ? 2 : 1;
}

bool FontDrawsEveryCharacter(const std::wstring& name)
{
    // If the font is not available, the name is treated as undrawable and the login is not taken.
    boost::shared_ptr<zov::Font> font = zov::g_fontCache.Get(kNameFont);
    if (!font)
        return false;
    // Terminating zeros are skipped; any other character without a glyph rejects the whole name.
    for (wchar_t c : name)
        if (c != 0 && !font->FindGlyph(c))
            return false;
    return true;
}

} // namespace

PlayerProfile::GameModeData::GameModeData()
{
    // Gives every field a defined value, since the members have no initialisers.
    Clear();
}

void PlayerProfile::GameModeData::Clear()
{
    bonuses_count.fill(0);
    bonuses_progress.fill(0.0f);
    location = 0;
    stage = 0;
    reached_location = 0;
    reached_stage = 0;
    hint_used = false;
    score = 0;
    game_completed = false;
    reached_diary_note_index = 0;
    unseen_diary_note_index = 0;
}

bool PlayerProfile::GameModeData::AdvanceStage()
{
    // This is location 8, stage 4; the record stays as it is.
    if (location == kLastLocation && stage == kLastStage)
        return false;
    // From location 2, stage 4, the step wraps to location 3, stage 0.
    if (++stage > kLastStage) {
        stage = 0;
        ++location;
    }
    // The location is compared first, then the stage. Replaying an earlier stage leaves the
    // reached pair as it is.
    if (location > reached_location) {
        reached_location = location;
        reached_stage = stage;
    } else if (location == reached_location && stage > reached_stage) {
        reached_stage = stage;
    }
    return true;
}

PlayerProfile::PlayerProfile() : PlayerProfile(0)
{
}

// Both constructors take their name from the message book entry, so the books must be loaded
// before a profile is made.
PlayerProfile::PlayerProfile(int id)
    : mProfileID(id), player_name(zov::BooksManager::Instance()->GetEntry("SYS_default_player").mText),
      game_mode(EGMT_ARCADE)
{
}

void PlayerProfile::SetDefaultName()
{
    std::string login;
    // If no login name can be read, the book name stays.
    if (!plat::GetLoginName(login))
        return;
    const std::wstring name = zov::Utf8ToWide(login);
    if (name.empty())
        return;
    // An over-long login is refused outright, not cut short as SetPlayerName would do.
    if (NameUnits(name) > kMaxNameUnits) {
        zov::LogWarning("The user name %s is longer than %u characters; the profile keeps its name", login.c_str(),
                        static_cast<unsigned>(kMaxNameUnits));
        return;
    }
    if (FontDrawsEveryCharacter(name))
        player_name = name;
}

PlayerProfile::GameModeData& PlayerProfile::GetCurrentModeData()
{
    // Any value other than classic reads the arcade record, so the index stays within game_modes.
    return game_modes[game_mode == EGMT_CLASSIC ? EGMT_CLASSIC : EGMT_ARCADE];
}

const PlayerProfile::GameModeData& PlayerProfile::GetCurrentModeData() const
{
    return game_modes[game_mode == EGMT_CLASSIC ? EGMT_CLASSIC : EGMT_ARCADE];
}

size_t PlayerProfile::NameUnits(const std::wstring& name)
{
    size_t units = 0;
    for (wchar_t c : name)
        units += Utf16Units(c);
    return units;
}

std::wstring PlayerProfile::TruncateName(const std::wstring& name)
{
    size_t units = 0, length = 0;
    // A character is taken only if all its units fit. With 49 units used and a two-unit character
    // next, the result stops at 49 and never splits the pair.
    while (length < name.size() && units + Utf16Units(name[length]) <= kMaxNameUnits)
        units += Utf16Units(name[length++]);
    return name.substr(0, length);
}

void PlayerProfile::SetPlayerName(const std::wstring& name)
{
    if (NameUnits(name) <= kMaxNameUnits) {
        player_name = name;
        return;
    }
    player_name = TruncateName(name);
    // Both names are converted to the ANSI code page for the log only; the stored name keeps its
    // wide characters.
    zov::LogWarning("Player name %s is longer than %u characters; its start %s is kept",
                    zov::WideToAnsi(name).c_str(), static_cast<unsigned>(kMaxNameUnits),
                    zov::WideToAnsi(player_name).c_str());
}

void PlayerProfile::ThrowCorrupted()
{
    throw CorruptedFile();
}
