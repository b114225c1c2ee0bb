// Bonus configuration files: any text loads or fails whole, the target left
// as it was on a failure; a loaded file copies into a second target alike.
#include "FuzzSupport.h"

#include "game/field/BonusConfig.h"

#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    std::filesystem::create_directories(fuzz::Scratch() + "config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("config/bonus.config", data, size);
    BonusConfig first;
    first.allow_power_egg = true;
    first.power_egg_bonus[0] = 12345;
    if (LoadBonusConfig(first, g_bonusConfigCache, "config\\bonus.config") < 0) {
        FUZZ_CHECK(first.allow_power_egg && first.power_egg_bonus[0] == 12345);
    } else {
        // The cached file gives the same values to every target.
        BonusConfig second;
        FUZZ_CHECK(LoadBonusConfig(second, g_bonusConfigCache, "config\\bonus.config") >= 0);
        FUZZ_CHECK(second.allow_power_egg == first.allow_power_egg);
        FUZZ_CHECK(std::memcmp(second.power_egg_bonus, first.power_egg_bonus, sizeof first.power_egg_bonus) == 0);
    }
    g_bonusConfigCache.Clear();
    fuzz::EndInput();
    return 0;
}
