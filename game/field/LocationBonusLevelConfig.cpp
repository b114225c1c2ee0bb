/*
 * Parses a location's bonus-level block, which holds the egg probabilities, a bonus configuration
 * by name, and the row and column counts. Each parse starts from the defaults. When the block
 * ends, the sizes are clamped and the egg probabilities must sum to one. Copies register their
 * keyword handlers again so that the handlers write into the copy.
 */
#include "game/field/LocationConfig.h"

#include "game/field/ConfigReaders.h"

#include "engine/core/Log.h"

namespace {

const float kMinimumEggTotal = 0.99999f;

// The Part's upper bounds, and at least one cell each way: the board's
// layout divides by both sizes.
void ClampBoardSize(int32_t& value, int32_t high, const char* key, const std::string& origin)
{
    int32_t clamped = value;
    if (clamped > high)
        clamped = high;
    if (clamped < 1)
        clamped = 1;
    // With a limit of 14, rows of 20 become 14 and rows of 0 become 1, each with a warning. A
    // value of 5 is left alone and nothing is logged.
    if (clamped == value)
        return;
    zov::LogWarning("%s: %s %d outside 1..%d, using %d", origin.c_str(), key, value, high, clamped);
    value = clamped;
}

} // namespace

LocationConfig::BonusLevelConfig::BonusLevelConfig() : ScriptResource("Bonus level config")
{
    SetDefaults();
    RegisterKeywords();
}

LocationConfig::BonusLevelConfig::BonusLevelConfig(const BonusLevelConfig& other)
    : ScriptResource(other), BonusLevelValues(other), mOrigin(other.mOrigin)
{
    // The copied handlers would write into other, so they are cleared and registered again for
    // this object.
    mKeywords.clear();
    RegisterKeywords();
}

LocationConfig::BonusLevelConfig& LocationConfig::BonusLevelConfig::operator=(const BonusLevelConfig& other)
{
    if (this != &other) {
        ScriptResource::operator=(other);
        mKeywords.clear();
        RegisterKeywords();
        BonusLevelValues::operator=(other);
        mOrigin = other.mOrigin;
    }
    return *this;
}

void LocationConfig::BonusLevelConfig::RegisterKeywords()
{
    typedef const std::string& Text;
    RegisterBlockKeywords("bonus_level_config");
    RegisterKeyword("egg_probability",
                    [this](unsigned int& pos, Text text) { return ReadFloatList(egg_probability, pos, text); });
    RegisterKeyword("bonus_config", [this](unsigned int& pos, Text text) -> long {
        std::string name;
        zov::StringToString(name, pos, text);
        // The named bonus configuration is loaded through the shared cache.
        return LoadBonusConfig(bonus_config, g_bonusConfigCache, name);
    });
    RegisterKeyword("rows", [this](unsigned int& pos, Text text) { return zov::StringToInt(rows, pos, text); });
    RegisterKeyword("columns",
                    [this](unsigned int& pos, Text text) { return zov::StringToInt(columns, pos, text); });
}

void LocationConfig::BonusLevelConfig::SetDefaults()
{
    std::fill(egg_probability, egg_probability + MAX_EGGS, 0.0f);
    // Because every egg defaults to Phuktu, a block without egg_probability still passes the sum
    // check.
    egg_probability[EET_PHUKTU] = 1.0f;
    rows = kMaxRows;
    columns = kMaxColumns;
}

zov::Result LocationConfig::BonusLevelConfig::OnParseBegin()
{
    SetDefaults();
    // The bonus configuration is reset as well, so nothing from an earlier parse remains.
    bonus_config.ResetValues();
    return zov::ZOV_OK;
}

zov::Result LocationConfig::BonusLevelConfig::OnParseEnd()
{
    const std::string origin = Origin();
    ClampBoardSize(rows, kMaxRows, "rows", origin);
    ClampBoardSize(columns, kMaxColumns, "columns", origin);
    // The sizes are clamped before the sum check, so even a failing block ends with valid sizes.
    const float total = SumEggProbabilities(egg_probability);
    if (total > kMinimumEggTotal)
        return zov::ZOV_OK;
    zov::LogError("%s: egg probabilities sum to %g, not 1", origin.c_str(), static_cast<double>(total));
    return zov::ZOV_E_INVALID;
}

std::string LocationConfig::BonusLevelConfig::Origin() const
{
    // A set origin takes precedence, then the file name, then a generic label.
    if (!mOrigin.empty())
        return mOrigin;
    return mFileName.empty() ? "bonus level config" : mFileName;
}
