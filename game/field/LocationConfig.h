#pragma once

#include "game/base/GameEnums.h"
#include "game/field/BonusConfig.h"

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// One location of the game: its stages in play order, its bonus level, the
// three shaders of its look and the piece count of its picture puzzle.
//
//   location_config {
//       background_shader textures\locations\location1_background.shader
//       paper_shader ...  color_shader ...  pieces_count 7
//       stage_config { rows 6 columns 8 arcade_score 400 egg_probability ... bonus_config ... }
//       ...
//       bonus_level_config { rows 14 columns 24 egg_probability ... bonus_config ... }
//   }
//
// Stage and bonus-level blocks are script resources of their own, each
// parsed into a fresh object from the location's text, so no value carries
// over from one block to the next. The engine binds keyword handlers to the
// object that registers them: every copy registers its own again.
//
// Values the field, the score keeping or the picture game cannot work with
// are clamped when a block ends, with a warning naming the file, the stage
// and the value.
class LocationConfig : public zov::ScriptResource {
public:
    // The field holds at most this many rows and columns; fewer than two
    // leave a row or column no move.
    static constexpr int kMinStageSize = 2;
    static constexpr int kMaxStageRows = 7;
    static constexpr int kMaxStageColumns = 9;
    // The picture puzzle needs four corners (three pieces at least) and
    // keeps its joins in a 64 x 64 matrix.
    static constexpr int kMinPieces = 3;
    static constexpr int kMaxPieces = 64;
    static constexpr int kDefaultPieces = 7;
    // The map and the play screen play stages 0 to 4.
    static constexpr int kStagesPerLocation = 5;

    // The values of one stage; the member names are the file keys.
    struct StageValues {
        int32_t rows;
        int32_t columns;
        float arcade_score;
        float arcade_start;
        float arcade_decrease_speed;
        float egg_probability[MAX_EGGS];
        int32_t classic_eggs_count[MAX_EGGS];
        uint32_t stage_time;
        float stone_egg_probability;
        float link_egg_probability;
        float lock_egg_probability;
        int32_t bad_bonus_turn;
        bool allow_game_bonus_erase_color;
        bool allow_game_bonus_shuffle;
        bool allow_game_bonus_magic_dust;
        int32_t game_bonus_erase_color_progress;
        int32_t game_bonus_shuffle_progress;
        int32_t game_bonus_magic_dust_progress;
        // Bit k set: kind k makes no power egg.
        std::bitset<MAX_EGGS> disabled_power_eggs;
        BonusConfig bonus_config;
    };

    class StageConfig : public zov::ScriptResource, public StageValues {
    public:
        // Used when a stage gives no arcade_score or one that is not above 0.
        static constexpr float kFallbackArcadeScore = 1000.0f;
        // Used for a game-bonus threshold that is not above 0.
        static const int32_t kFallbackGameBonusProgress = 10;
        // The field's fill may never end with fewer kinds than this.
        static constexpr int kMinEggKinds = 5;

        StageConfig();
        StageConfig(const StageConfig& other);
        StageConfig& operator=(const StageConfig& other);

        // Every default but arcade_score and stage_time; the bonus
        // configuration's probabilities and power eggs reset too.
        [[nodiscard]] zov::Result OnParseBegin() override;
        // Clamps what cannot be played, then ZOV_E_INVALID unless the egg
        // probabilities sum to more than 0.99999.
        [[nodiscard]] zov::Result OnParseEnd() override;

        // The handler of "disabled_power_eggs": nine integers, nonzero sets the bit.
        long ReadDisabledPowerEggs(unsigned int& pos, const std::string& text);

        // How warnings name this stage ("config\location1.config, stage 2").
        void SetOrigin(const std::string& origin) { mOrigin = origin; }

    private:
        void RegisterKeywords();
        void SetDefaults();
        void ClampValues();
        void WarnAboutEggs() const;
        std::string Origin() const;

        std::string mOrigin;
        bool mHasArcadeScore;
    };

    struct BonusLevelValues {
        float egg_probability[MAX_EGGS];
        BonusConfig bonus_config;
        int32_t rows;
        int32_t columns;
    };

    class BonusLevelConfig : public zov::ScriptResource, public BonusLevelValues {
    public:
        static constexpr int kMaxRows = 14;
        static constexpr int kMaxColumns = 24;

        BonusLevelConfig();
        BonusLevelConfig(const BonusLevelConfig& other);
        BonusLevelConfig& operator=(const BonusLevelConfig& other);

        [[nodiscard]] zov::Result OnParseBegin() override;
        // Sizes into 1..14 and 1..24, then ZOV_E_INVALID unless the egg
        // probabilities sum to more than 0.99999.
        [[nodiscard]] zov::Result OnParseEnd() override;

        void SetOrigin(const std::string& origin) { mOrigin = origin; }

    private:
        void RegisterKeywords();
        void SetDefaults();
        std::string Origin() const;

        std::string mOrigin;
    };

    LocationConfig();
    LocationConfig(const LocationConfig& other);
    LocationConfig& operator=(const LocationConfig& other);

    // Empties the stages and the shader names, pieces_count back to 7; the
    // bonus level is kept.
    [[nodiscard]] zov::Result OnParseBegin() override;
    // Clamps pieces_count into 3..64 and warns about a stage count other
    // than five; never fails.
    [[nodiscard]] zov::Result OnParseEnd() override;

    // Handlers of the nested blocks: each parses a fresh block from pos.
    long ReadStageConfig(unsigned int& pos, const std::string& text);
    long ReadBonusLevelConfig(unsigned int& pos, const std::string& text);

    // In file order.
    std::vector<StageConfig> stages;
    BonusLevelConfig bonus_level;
    std::string background_shader;
    std::string paper_shader;
    std::string color_shader;
    int32_t pieces_count;

private:
    void RegisterKeywords();
    std::string Origin() const;
};

// The file of a location, counted from 1: "config\location%d.config".
std::string LocationConfigFileName(int location);

extern zov::Cache<LocationConfig> g_locationConfigCache;

// Copies the location named by name (loaded through the cache on its first
// request) into target; ZOV_E_INVALID, target unchanged, when it cannot be
// loaded. Callers log their own message.
[[nodiscard]] zov::Result LoadLocationConfig(zov::Cache<LocationConfig>& cache, LocationConfig& target,
                                             const std::string& name);

// Sum of nine egg probabilities in single precision, in kind order.
[[nodiscard]] float SumEggProbabilities(const float (&probabilities)[MAX_EGGS]);
