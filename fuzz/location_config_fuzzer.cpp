// Location configuration files: any text loads or fails whole (the target
// left as it was), and a loaded location holds only what the field and the
// picture game can play: stage sizes, piece counts and bonus-level boards in
// their ranges. The stage blocks' bonus files come from the scratch folder.
#include "FuzzSupport.h"

#include "game/field/BonusConfig.h"
#include "game/field/LocationConfig.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    std::filesystem::create_directories(fuzz::Scratch() + "config");
    fuzz::WriteScratchFile("config/bonus.config", "bonus_config { }");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("config/location1.config", data, size);
    LocationConfig config;
    config.pieces_count = 99;
    if (LoadLocationConfig(g_locationConfigCache, config, "config\\location1.config") < 0) {
        FUZZ_CHECK(config.pieces_count == 99);
    } else {
        FUZZ_CHECK(config.pieces_count >= LocationConfig::kMinPieces &&
                   config.pieces_count <= LocationConfig::kMaxPieces);
        for (const LocationConfig::StageConfig& stage : config.stages) {
            FUZZ_CHECK(stage.rows >= LocationConfig::kMinStageSize && stage.rows <= LocationConfig::kMaxStageRows);
            FUZZ_CHECK(stage.columns >= LocationConfig::kMinStageSize &&
                       stage.columns <= LocationConfig::kMaxStageColumns);
        }
        FUZZ_CHECK(config.bonus_level.rows <= 14 && config.bonus_level.columns <= 24);
    }
    g_locationConfigCache.Clear();
    g_bonusConfigCache.Clear();
    fuzz::EndInput();
    return 0;
}
