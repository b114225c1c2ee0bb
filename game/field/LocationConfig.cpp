/*
 * Parses a location file into its stages, its bonus level, three shader names and a piece count.
 * Nested stage and bonus-level blocks are parsed into fresh objects and kept only when they
 * succeed. At the end, pieces_count is clamped and an unexpected stage count is reported.
 * LoadLocationConfig copies a cached location into a caller's object.
 */
#include "game/field/LocationConfig.h"

#include "engine/core/Log.h"

#include <algorithm>

// This cache is shared by every caller of LoadLocationConfig and loads each file on its first
// request.
zov::Cache<LocationConfig> g_locationConfigCache;

LocationConfig::LocationConfig() : ScriptResource("LocationConfig"), pieces_count(kDefaultPieces)
{
    RegisterKeywords();
}

LocationConfig::LocationConfig(const LocationConfig& other)
    : ScriptResource(other), stages(other.stages), bonus_level(other.bonus_level),
      background_shader(other.background_shader), paper_shader(other.paper_shader),
      color_shader(other.color_shader), pieces_count(other.pieces_count)
{
    // The copy's handlers must write into the copy, not into other.
    mKeywords.clear();
    RegisterKeywords();
}

LocationConfig& LocationConfig::operator=(const LocationConfig& other)
{
    if (this != &other) {
        ScriptResource::operator=(other);
        mKeywords.clear();
        RegisterKeywords();
        stages = other.stages;
        bonus_level = other.bonus_level;
        background_shader = other.background_shader;
        paper_shader = other.paper_shader;
        color_shader = other.color_shader;
        pieces_count = other.pieces_count;
    }
    return *this;
}

void LocationConfig::RegisterKeywords()
{
    typedef const std::string& Text;
    RegisterBlockKeywords("location_config");
    RegisterKeyword("stage_config", [this](unsigned int& pos, Text text) { return ReadStageConfig(pos, text); });
    RegisterKeyword("bonus_level_config",
                    [this](unsigned int& pos, Text text) { return ReadBonusLevelConfig(pos, text); });
    RegisterKeyword("background_shader", [this](unsigned int& pos, Text text) {
        return zov::StringToString(background_shader, pos, text);
    });
    RegisterKeyword("paper_shader",
                    [this](unsigned int& pos, Text text) { return zov::StringToString(paper_shader, pos, text); });
    RegisterKeyword("color_shader",
                    [this](unsigned int& pos, Text text) { return zov::StringToString(color_shader, pos, text); });
    RegisterKeyword("pieces_count",
                    [this](unsigned int& pos, Text text) { return zov::StringToInt(pieces_count, pos, text); });
}

zov::Result LocationConfig::OnParseBegin()
{
    // The bonus level is not reset, so a file without a bonus_level_config block keeps the bonus
    // level from the previous parse.
    stages.clear();
    background_shader.clear();
    paper_shader.clear();
    color_shader.clear();
    pieces_count = kDefaultPieces;
    return zov::ZOV_OK;
}

zov::Result LocationConfig::OnParseEnd()
{
    const std::string origin = Origin();
    // A count of 100 becomes 64 and a count of 1 becomes 3, each with a warning.
    const int32_t pieces = std::min(std::max(pieces_count, kMinPieces), kMaxPieces);
    if (pieces != pieces_count) {
        zov::LogWarning("%s: pieces_count %d outside %d..%d, using %d", origin.c_str(), pieces_count, kMinPieces,
                        kMaxPieces, pieces);
        pieces_count = pieces;
    }
    // This only warns; the stages are kept exactly as parsed.
    if (stages.size() != static_cast<size_t>(kStagesPerLocation))
        zov::LogWarning("%s: stage count %d, the map plays %d", origin.c_str(), static_cast<int>(stages.size()),
                        kStagesPerLocation);
    return zov::ZOV_OK;
}

long LocationConfig::ReadStageConfig(unsigned int& pos, const std::string& text)
{
    // A fresh block each time: nothing carries over from the stage before.
    StageConfig stage;
    // The stage number is the count so far plus one, so the third stored block is named "stage 3".
    stage.SetOrigin(Origin() + ", stage " + std::to_string(stages.size() + 1));
    const zov::Result r = stage.ParseAt(pos, text);
    // On failure the error goes back to the parser and the stage is not stored.
    if (zov::Failed(r))
        return r;
    stages.push_back(stage);
    return zov::ZOV_OK;
}

long LocationConfig::ReadBonusLevelConfig(unsigned int& pos, const std::string& text)
{
    BonusLevelConfig level;
    level.SetOrigin(Origin() + ", bonus level");
    const zov::Result r = level.ParseAt(pos, text);
    if (zov::Failed(r))
        return r;
    // The bonus level is replaced only on success; a failed block leaves the previous one in
    // place.
    bonus_level = level;
    return zov::ZOV_OK;
}

std::string LocationConfig::Origin() const
{
    return mFileName.empty() ? "location config" : mFileName;
}

std::string LocationConfigFileName(int location)
{
    // Location 3 gives config\location3.config.
    return "config\\location" + std::to_string(location) + ".config";
}

zov::Result LoadLocationConfig(zov::Cache<LocationConfig>& cache, LocationConfig& target, const std::string& name)
{
    boost::shared_ptr<LocationConfig> loaded = cache.Get(name);
    if (!loaded)
        return zov::ZOV_E_INVALID;
    // The assignment registers keyword handlers bound to target.
    target = *loaded;
    return zov::ZOV_OK;
}
