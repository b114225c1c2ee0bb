// The map's point file: any text loads or fails without harm, and every
// load replaces the points of the one before, so a file read twice gives
// the same answer and the same points both times.
#include "FuzzSupport.h"

#include "game/screens/GameMapPoints.h"

#include <cstring>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    std::filesystem::create_directories(fuzz::Scratch() + "config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("config/game_map.config", data, size);
    GameMapPoints map;
    const zov::Result first = map.LoadFile(GameMapPoints::kFileName);
    const std::vector<zov::Vec2> points = map.GetPoints();
    FUZZ_CHECK(map.LoadFile(GameMapPoints::kFileName) == first);
    FUZZ_CHECK(map.GetPoints().size() == points.size());
    // Bytes, not values: a point read as NaN is the same point.
    FUZZ_CHECK(points.empty() ||
               std::memcmp(map.GetPoints().data(), points.data(), points.size() * sizeof points[0]) == 0);
    fuzz::EndInput();
    return 0;
}
