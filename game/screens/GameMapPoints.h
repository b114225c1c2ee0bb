#pragma once

#include "engine/core/ScriptResource.h"
#include "engine/core/Vec2.h"

#include <string>
#include <vector>

// The map's point file "config\game_map.config", the text-script part of the
// map screen: a list of "town" and "city" lines of two numbers each in the
// 1280 x 1024 picture of the map, kept as interface units of its 640 x 480
// view. Every load replaces the points; a load that fails keeps those read
// before the failure. Which word a line used is not kept: a point's kind
// follows from its place in the list.
class GameMapPoints : public zov::ScriptResource {
public:
    static constexpr const char* kFileName = "config\\game_map.config";

    GameMapPoints();

    // Interface units from the top-left corner, y down.
    const std::vector<zov::Vec2>& GetPoints() const { return mPoints; }

protected:
    std::vector<zov::Vec2> mPoints;

private:
    zov::Result OnParseBegin() override;
    long ReadPoint(unsigned int& pos, const std::string& text);
};
