/*
 * Loads and checks one bonus configuration block. The constructor and the copies register three
 * keyword handlers bound to this object. A parse resets the values first and checks the
 * probability sum at its end. LoadBonusConfig copies a cached instance into the caller's own
 * configuration. A copy registers its handlers again after the base is copied, so the lambdas
 * capture the new object and not the source.
 */
#include "game/field/BonusConfig.h"

#include "game/field/GameNames.h"

#include <algorithm>

zov::Cache<BonusConfig> g_bonusConfigCache;

namespace {

// Sums within a float's rounding of 9 pass.
const float kMinimumTotal = 8.99999f;

} // namespace

// ResetValues does not touch allow_power_egg, so its default comes from this initialiser.
BonusConfig::BonusConfig() : ScriptResource("BonusConfig"), allow_power_egg(false)
{
    ResetValues();
    RegisterKeywords();
}

BonusConfig::BonusConfig(const BonusConfig& other) : ScriptResource(other)
{
    CopyValues(other);
    // Any handlers that came with the base copy are dropped, and the three are registered again
    // with this object as their target.
    mKeywords.clear();
    RegisterKeywords();
}

BonusConfig& BonusConfig::operator=(const BonusConfig& other)
{
    if (this != &other) {
        ScriptResource::operator=(other);
        mKeywords.clear();
        RegisterKeywords();
        CopyValues(other);
    }
    return *this;
}

void BonusConfig::CopyValues(const BonusConfig& other)
{
    std::copy(other.bonus_probability, other.bonus_probability + kProbabilityCount, bonus_probability);
    std::copy(other.power_egg_bonus, other.power_egg_bonus + MAX_EGGS, power_egg_bonus);
    allow_power_egg = other.allow_power_egg;
}

void BonusConfig::RegisterKeywords()
{
    RegisterBlockKeywords("bonus_config");
    RegisterKeyword("bonus_probability",
                    [this](unsigned int& pos, const std::string& text) { return ReadProbabilities(pos, text); });
    RegisterKeyword("power_egg_bonus",
                    [this](unsigned int& pos, const std::string& text) { return ReadPowerEggBonus(pos, text); });
    RegisterKeyword("allow_power_egg", [this](unsigned int& pos, const std::string& text) {
        return zov::StringToBool(allow_power_egg, pos, text);
    });
}

void BonusConfig::ResetValues()
{
    std::fill(bonus_probability, bonus_probability + kProbabilityCount, 0.0f);
    // After a reset only kind 0's row sums to 1, so the total is 1. A file that sets no
    // probabilities therefore fails OnParseEnd, since 1 is not above 8.99999.
    bonus_probability[0] = 1.0f;
    std::fill(power_egg_bonus, power_egg_bonus + MAX_EGGS, 0);
}

zov::Result BonusConfig::OnParseBegin()
{
    ResetValues();
    return zov::ZOV_OK;
}

zov::Result BonusConfig::OnParseEnd()
{
    // For example, nine rows that each sum to 1 give 9, which passes. One row left at zero gives
    // at most 8, which fails. Only the total is checked, not each row.
    float total = 0.0f;
    for (float p : bonus_probability)
        total += p;
    if (total > kMinimumTotal)
        return zov::ZOV_OK;
    zov::LogError("%s: bonus probabilities sum to %g, not 9 (1 for each egg kind)",
                  mFileName.empty() ? "bonus configuration" : mFileName.c_str(), static_cast<double>(total));
    return zov::ZOV_E_INVALID;
}

long BonusConfig::ReadProbabilities(unsigned int& pos, const std::string& text)
{
    // Always the next 126 tokens, whatever they are: a short list swallows
    // the keywords after it.
    for (float& p : bonus_probability)
        zov::StringToFloat(p, pos, text);
    return zov::ZOV_OK;
}

long BonusConfig::ReadPowerEggBonus(unsigned int& pos, const std::string& text)
{
    std::string kindName, bonusName;
    zov::StringToString(kindName, pos, text);
    zov::StringToString(bonusName, pos, text);
    const int kind = EggTypeFromName(kindName);
    const int bonus = EggBonusFromName(bonusName);
    // A kind at or above MAX_EGGS, or a bonus at or above MAX_BONUSES, rejects the line and leaves
    // power_egg_bonus as it was.
    if (kind >= MAX_EGGS || bonus >= MAX_BONUSES)
        return zov::ZOV_E_INVALID;
    power_egg_bonus[kind] = bonus;
    return zov::ZOV_OK;
}

zov::Result LoadBonusConfig(BonusConfig& target, zov::Cache<BonusConfig>& cache, const std::string& name)
{
    boost::shared_ptr<BonusConfig> loaded = cache.Get(name);
    if (!loaded)
        return zov::ZOV_E_INVALID;
    // The cached instance is shared between callers. Assigning it goes through operator=, so
    // target keeps handlers bound to itself.
    target = *loaded;
    return zov::ZOV_OK;
}
