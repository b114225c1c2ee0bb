// Developer events from the console's process_event: jump between stages
// and locations, and the shortcuts into the location's end.
#include "game/process/GameProcess.h"

#include "game/process/AssembleImageGame.h"

#include "engine/core/Log.h"

#include <climits>
#include <string>

namespace {

// Returns the first run of non-whitespace characters. For example, "  next_stage 3\n" gives
// "next_stage". An empty or all-blank event gives an empty string, which matches no command.
std::string FirstToken(const std::string& event)
{
    const char* const separators = " \n\t\r";
    const size_t begin = event.find_first_not_of(separators);
    if (begin == std::string::npos)
        return std::string();
    const size_t end = event.find_first_of(separators, begin);
    // When no separator follows, the token runs to the end of the string.
    return event.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace

// Only the first token counts, so any trailing words are ignored. An unknown token does nothing.
// Each jump is bounded: at the first or last location or stage, the matching command has no
// effect.
void GameProcess::ProcessEvent(const std::string& event)
{
    const std::string token = FirstToken(event);
    const int last = kLocations - 1;
    const int stages = static_cast<int>(mLocationConfig.stages.size());
    if (token == "next_location") {
        if (mLocation < last)
            StartLevel(mLocation + 1, 0);
    } else if (token == "prev_location") {
        if (mLocation > 0)
            StartLevel(mLocation - 1, 0);
    } else if (token == "next_stage") {
        // Past the last stage it moves to stage 0 of the next location. On the last stage of the
        // last location nothing happens.
        if (mStage < stages - 1)
            StartLevel(mLocation, mStage + 1);
        else if (mLocation < last)
            StartLevel(mLocation + 1, 0);
    } else if (token == "prev_stage") {
        if (mStage > 0)
            StartLevel(mLocation, mStage - 1);
        else if (mLocation > 0)
            StartLevel(mLocation - 1, INT_MAX); // the last stage
    } else if (token == "add_bonus_1" || token == "add_bonus_2" || token == "add_bonus_3") {
        // The token's last character selects the kind: '1', '2' and '3' map to 0, 1 and 2.
        AddGameBonus(static_cast<EGameBonusType>(token.back() - '1'));
    } else if (token == "assemble_image") {
        mAssembleImage->Setup(mLocationConfig.pieces_count);
        StartAssembleImage();
    } else if (token == "bonus_level") {
        zov::LogWarning("Event %s is not available yet", token.c_str());
    }
}
