/*
 * Reads one stage's settings from a script block. The constructor and both copies register a
 * handler for each keyword, and each handler writes straight into a StageValues field of this
 * object. A parse runs OnParseBegin first, which restores the defaults. The keyword handlers run
 * next, then OnParseEnd, which clamps out-of-range values with warnings and warns about egg setups
 * that cannot fill the field or end a classic stage. OnParseEnd fails the parse when the egg
 * probabilities fall short of 1, and Origin names the config in every message.
 */
#include "game/field/LocationConfig.h"

#include "game/field/ConfigReaders.h"
#include "game/field/GameNames.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {

// Sums within a float's rounding of 1 pass.
const float kMinimumEggTotal = 0.99999f;
const uint32_t kDefaultStageTime = 30000000; // ticks: 50 minutes

} // namespace

// Adds all MAX_EGGS entries as they stand, negative ones included, so a negative entry lowers the
// total that OnParseEnd checks.
float SumEggProbabilities(const float (&probabilities)[MAX_EGGS])
{
    float total = 0.0f;
    for (float p : probabilities)
        total += p;
    return total;
}

// mHasArcadeScore starts false, so a config never parsed with an arcade_score keyword gets the
// fallback score and a warning from ClampValues.
LocationConfig::StageConfig::StageConfig() : ScriptResource("Stage config"), mHasArcadeScore(false)
{
    SetDefaults();
    // arcade_score and stage_time are set here and not in SetDefaults, so OnParseBegin leaves them
    // as this constructor or the previous parse left them.
    arcade_score = kFallbackArcadeScore;
    stage_time = kDefaultStageTime;
    RegisterKeywords();
}

LocationConfig::StageConfig::StageConfig(const StageConfig& other)
    : ScriptResource(other), StageValues(other), mOrigin(other.mOrigin), mHasArcadeScore(other.mHasArcadeScore)
{
    // Keyword handlers capture this, so any handler copied from other would parse into other; the
    // table is cleared and rebuilt for this object.
    mKeywords.clear();
    RegisterKeywords();
}

LocationConfig::StageConfig& LocationConfig::StageConfig::operator=(const StageConfig& other)
{
    if (this != &other) {
        ScriptResource::operator=(other);
        mKeywords.clear();
        // The base assignment brings over other's handlers, which point at other; they are
        // replaced before the values are copied.
        RegisterKeywords();
        StageValues::operator=(other);
        mOrigin = other.mOrigin;
        mHasArcadeScore = other.mHasArcadeScore;
    }
    return *this;
}

void LocationConfig::StageConfig::RegisterKeywords()
{
    // Each handler passes pos and text to the reader for its field and returns that reader's
    // result.
    typedef const std::string& Text;
    RegisterBlockKeywords("stage_config");
    RegisterKeyword("rows", [this](unsigned int& pos, Text text) { return zov::StringToInt(rows, pos, text); });
    RegisterKeyword("columns",
                    [this](unsigned int& pos, Text text) { return zov::StringToInt(columns, pos, text); });
    RegisterKeyword("arcade_score", [this](unsigned int& pos, Text text) {
        // Set before the value is read, so a keyword that is present but fails to read still
        // counts as given. Whatever is then left in arcade_score goes through the above-zero check
        // in ClampValues.
        mHasArcadeScore = true;
        return zov::StringToFloat(arcade_score, pos, text);
    });
    RegisterKeyword("arcade_start",
                    [this](unsigned int& pos, Text text) { return zov::StringToFloat(arcade_start, pos, text); });
    RegisterKeyword("arcade_decrease_speed", [this](unsigned int& pos, Text text) {
        return zov::StringToFloat(arcade_decrease_speed, pos, text);
    });
    RegisterKeyword("egg_probability",
                    [this](unsigned int& pos, Text text) { return ReadFloatList(egg_probability, pos, text); });
    RegisterKeyword("classic_eggs_count",
                    [this](unsigned int& pos, Text text) { return ReadIntList(classic_eggs_count, pos, text); });
    // The keyword names a bonus config: the name is read first, then the config is loaded into
    // bonus_config through the shared cache, and the load's result becomes the handler's.
    RegisterKeyword("bonus_config", [this](unsigned int& pos, Text text) -> long {
        std::string name;
        zov::StringToString(name, pos, text);
        return LoadBonusConfig(bonus_config, g_bonusConfigCache, name);
    });
    RegisterKeyword("stage_time",
                    [this](unsigned int& pos, Text text) { return zov::StringToUnsigned(stage_time, pos, text); });
    RegisterKeyword("stone_egg_probability", [this](unsigned int& pos, Text text) {
        return zov::StringToFloat(stone_egg_probability, pos, text);
    });
    RegisterKeyword("link_egg_probability", [this](unsigned int& pos, Text text) {
        return zov::StringToFloat(link_egg_probability, pos, text);
    });
    RegisterKeyword("lock_egg_probability", [this](unsigned int& pos, Text text) {
        return zov::StringToFloat(lock_egg_probability, pos, text);
    });
    RegisterKeyword("allow_game_bonus_erase_color", [this](unsigned int& pos, Text text) {
        return zov::StringToBool(allow_game_bonus_erase_color, pos, text);
    });
    RegisterKeyword("allow_game_bonus_shuffle", [this](unsigned int& pos, Text text) {
        return zov::StringToBool(allow_game_bonus_shuffle, pos, text);
    });
    RegisterKeyword("allow_game_bonus_magic_dust", [this](unsigned int& pos, Text text) {
        return zov::StringToBool(allow_game_bonus_magic_dust, pos, text);
    });
    RegisterKeyword("game_bonus_erase_color_progress", [this](unsigned int& pos, Text text) {
        return zov::StringToInt(game_bonus_erase_color_progress, pos, text);
    });
    RegisterKeyword("game_bonus_shuffle_progress", [this](unsigned int& pos, Text text) {
        return zov::StringToInt(game_bonus_shuffle_progress, pos, text);
    });
    RegisterKeyword("game_bonus_magic_dust_progress", [this](unsigned int& pos, Text text) {
        return zov::StringToInt(game_bonus_magic_dust_progress, pos, text);
    });
    RegisterKeyword("bad_bonus_turn",
                    [this](unsigned int& pos, Text text) { return zov::StringToInt(bad_bonus_turn, pos, text); });
    RegisterKeyword("disabled_power_eggs",
                    [this](unsigned int& pos, Text text) { return ReadDisabledPowerEggs(pos, text); });
}

// The defaults give every probability to Phuktu eggs, so an empty block passes the sum check with
// a total of exactly 1. Every classic_eggs_count is 1, so WarnAboutEggs then reports each other
// kind, since its probability is 0.
void LocationConfig::StageConfig::SetDefaults()
{
    rows = 1;
    columns = 1;
    arcade_start = 200.0f;
    arcade_decrease_speed = 4.0f;
    std::fill(egg_probability, egg_probability + MAX_EGGS, 0.0f);
    egg_probability[EET_PHUKTU] = 1.0f;
    std::fill(classic_eggs_count, classic_eggs_count + MAX_EGGS, 1);
    stone_egg_probability = 0.25f;
    link_egg_probability = 0.125f;
    lock_egg_probability = 0.25f;
    bad_bonus_turn = 5;
    allow_game_bonus_erase_color = true;
    allow_game_bonus_shuffle = true;
    allow_game_bonus_magic_dust = true;
    game_bonus_erase_color_progress = kFallbackGameBonusProgress;
    game_bonus_shuffle_progress = kFallbackGameBonusProgress;
    game_bonus_magic_dust_progress = kFallbackGameBonusProgress;
    // Clears every disabled power egg flag.
    disabled_power_eggs.reset();
}

zov::Result LocationConfig::StageConfig::OnParseBegin()
{
    // Defaults come first so values from an earlier parse do not leak into this one; bonus_config
    // is reset separately.
    SetDefaults();
    bonus_config.ResetValues();
    return zov::ZOV_OK;
}

zov::Result LocationConfig::StageConfig::OnParseEnd()
{
    // Clamping comes before the warnings so the egg checks see corrected counts, such as a
    // negative classic_eggs_count already raised to 0.
    ClampValues();
    WarnAboutEggs();
    const float total = SumEggProbabilities(egg_probability);
    // Passes when the total is above 0.99999. For example, 0.5, 0.3 and 0.2 add up in float to
    // within a rounding step of 1 and pass, while 0.5 and 0.4 give 0.9 and fail. Totals above 1
    // pass as well.
    if (total > kMinimumEggTotal)
        return zov::ZOV_OK;
    zov::LogError("%s: egg probabilities sum to %g, not 1", Origin().c_str(), static_cast<double>(total));
    return zov::ZOV_E_INVALID;
}

long LocationConfig::StageConfig::ReadDisabledPowerEggs(unsigned int& pos, const std::string& text)
{
    int32_t flags[MAX_EGGS];
    // Entry k of the list is the flag for egg kind k.
    ReadIntList(flags, pos, text);
    // Any nonzero value disables the power egg of kind k; 0 leaves it enabled.
    for (int k = 0; k < MAX_EGGS; ++k)
        disabled_power_eggs[k] = flags[k] != 0;
    return zov::ZOV_OK;
}

std::string LocationConfig::StageConfig::Origin() const
{
    // The name used in messages is the explicit origin if set, then the file name, then the fixed
    // text "stage config" when both are empty.
    if (!mOrigin.empty())
        return mOrigin;
    return mFileName.empty() ? "stage config" : mFileName;
}

namespace {

// A field of one row or one column has no move across it: a stage is
// clamped to two or more and to what the field holds, warning when it changes.
void ClampSize(int32_t& value, int32_t low, int32_t high, const char* key, const std::string& origin)
{
    // Keeps value within low..high: with bounds 2..8, 1 becomes 2, 12 becomes 8 and 5 stays
    // without a warning.
    const int32_t clamped = std::min(std::max(value, low), high);
    if (clamped == value)
        return;
    zov::LogWarning("%s: %s %d outside %d..%d, using %d", origin.c_str(), key, value, low, high, clamped);
    value = clamped;
}

// A game-bonus threshold divides the rune count: 0 or less would never fill.
void RaiseProgress(int32_t& value, const char* key, int32_t fallback, const std::string& origin)
{
    // Positive values pass unchanged; 0 or a negative value is replaced by fallback with a
    // warning.
    if (value > 0)
        return;
    zov::LogWarning("%s: %s %d is not above 0, using %d", origin.c_str(), key, value, fallback);
    value = fallback;
}

} // namespace

void LocationConfig::StageConfig::ClampValues()
{
    const std::string origin = Origin();
    // Rows and columns share the lower bound but have separate upper bounds.
    ClampSize(rows, kMinStageSize, kMaxStageRows, "rows", origin);
    ClampSize(columns, kMinStageSize, kMaxStageColumns, "columns", origin);

    // The arcade bar divides by its goal.
    if (!mHasArcadeScore) {
        zov::LogWarning("%s: no arcade_score, using %g", origin.c_str(),
                        static_cast<double>(kFallbackArcadeScore));
        arcade_score = kFallbackArcadeScore;
    } else if (!(arcade_score > 0.0f)) {
        zov::LogWarning("%s: arcade_score %g is not above 0, using %g", origin.c_str(),
                        static_cast<double>(arcade_score), static_cast<double>(kFallbackArcadeScore));
        arcade_score = kFallbackArcadeScore;
    }

    RaiseProgress(game_bonus_erase_color_progress, "game_bonus_erase_color_progress", kFallbackGameBonusProgress,
                  origin);
    RaiseProgress(game_bonus_shuffle_progress, "game_bonus_shuffle_progress", kFallbackGameBonusProgress, origin);
    RaiseProgress(game_bonus_magic_dust_progress, "game_bonus_magic_dust_progress", kFallbackGameBonusProgress,
                  origin);

    // Negative counts become 0; zero and positive counts stay.
    for (int k = 0; k < MAX_EGGS; ++k) {
        if (classic_eggs_count[k] >= 0)
            continue;
        zov::LogWarning("%s: classic_eggs_count of %s is %d, using 0", origin.c_str(), CellKindNames[k].c_str(),
                        classic_eggs_count[k]);
        classic_eggs_count[k] = 0;
    }
}

void LocationConfig::StageConfig::WarnAboutEggs() const
{
    const std::string origin = Origin();
    // Counts kinds whose probability is not exactly 0, so a negative entry also counts as a kind
    // that can appear.
    int kinds = 0;
    for (float p : egg_probability)
        kinds += p != 0.0f;
    // With fewer kinds a full field without groups may not exist: the fill
    // would draw new eggs for ever.
    if (kinds < kMinEggKinds)
        zov::LogWarning("%s: only %d egg kinds can appear (at least %d are needed for the field to fill)",
                        origin.c_str(), kinds, kMinEggKinds);
    // A kind with a positive classic count but probability 0 can never be drawn, so its count can
    // never be met.
    for (int k = 0; k < MAX_EGGS; ++k)
        if (classic_eggs_count[k] > 0 && egg_probability[k] == 0.0f)
            zov::LogWarning("%s: classic_eggs_count of %s is %d but its egg_probability is 0: the classic stage "
                            "cannot end",
                            origin.c_str(), CellKindNames[k].c_str(), classic_eggs_count[k]);
}
