#pragma once

#include "game/base/GameEnums.h"

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"

#include <cstdint>
#include <string>

// For each egg kind, how likely a new egg is to carry each egg bonus, which
// bonus the kind's power egg carries, and whether power eggs exist at all.
//
//   bonus_config {
//       bonus_probability 1 0 0 ...        (9 rows of 14, one row per kind)
//       power_egg_bonus mivoha bomb
//       allow_power_egg 1
//   }
//
// Files are loaded once through g_bonusConfigCache and copied into every
// stage and bonus level that names them.
class BonusConfig : public zov::ScriptResource {
public:
    static constexpr int kProbabilityCount = MAX_EGGS * MAX_BONUSES;

    BonusConfig();
    // A copy takes every value and parses into itself, never into the
    // configuration it was copied from.
    BonusConfig(const BonusConfig& other);
    BonusConfig& operator=(const BonusConfig& other);

    // Probabilities back to "no bonus" for every kind, no power eggs;
    // allow_power_egg keeps its value.
    [[nodiscard]] zov::Result OnParseBegin() override;
    // ZOV_E_INVALID unless the 126 probabilities sum to more than 8.99999.
    [[nodiscard]] zov::Result OnParseEnd() override;

    // The handler of "power_egg_bonus": a kind name and a bonus name.
    long ReadPowerEggBonus(unsigned int& pos, const std::string& text);

    // Entry for kind k and bonus b: k * MAX_BONUSES + b. Column 0 is the
    // chance of no bonus; each row is meant to sum to 1.
    float bonus_probability[kProbabilityCount];
    // Per kind: the bonus its power egg carries; 0 means no power egg.
    int32_t power_egg_bonus[MAX_EGGS];
    bool allow_power_egg;

    // The probability reset that a stage or bonus level also applies to its
    // own bonus configuration when its parse begins.
    void ResetValues();

private:
    void RegisterKeywords();
    void CopyValues(const BonusConfig& other);
    long ReadProbabilities(unsigned int& pos, const std::string& text);
};

extern zov::Cache<BonusConfig> g_bonusConfigCache;

// Copies the configuration named by name (loaded through the cache on its
// first request) into target; ZOV_E_INVALID, target unchanged, when it
// cannot be loaded.
[[nodiscard]] zov::Result LoadBonusConfig(BonusConfig& target, zov::Cache<BonusConfig>& cache,
                                          const std::string& name);
