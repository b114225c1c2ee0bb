#include "game/screens/GameMapPoints.h"

namespace {

// The points are drawn in a 1280 x 1024 picture and shown on 640 x 480 units.
constexpr float kPictureWidth = 1280.0f;
constexpr float kPictureHeight = 1024.0f;
constexpr float kMapWidth = 640.0f;
constexpr float kMapHeight = 480.0f;

} // namespace

GameMapPoints::GameMapPoints() : ScriptResource("GameMap")
{
    typedef const std::string& Text;
    RegisterKeyword("game_map", &Nothing);
    RegisterKeyword("{", &Nothing);
    // The kind of a point follows from its place in the list, not its word.
    RegisterKeyword("city", [this](unsigned int& pos, Text text) { return ReadPoint(pos, text); });
    RegisterKeyword("town", [this](unsigned int& pos, Text text) { return ReadPoint(pos, text); });
    RegisterKeyword("}", [this](unsigned int& pos, Text text) { return Stop(pos, text); });
}

zov::Result GameMapPoints::OnParseBegin()
{
    mPoints.clear();
    return zov::ZOV_OK;
}

long GameMapPoints::ReadPoint(unsigned int& pos, const std::string& text)
{
    float x = 0.0f, y = 0.0f;
    (void)zov::StringToFloat(x, pos, text);
    (void)zov::StringToFloat(y, pos, text);
    mPoints.push_back(zov::Vec2(x * kMapWidth / kPictureWidth, y * kMapHeight / kPictureHeight));
    return zov::ZOV_OK;
}
