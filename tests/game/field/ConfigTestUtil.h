// Helpers of the configuration tests: files written into a scratch folder on
// the engine's search paths, and the game's configuration caches emptied
// afterwards.
#pragma once

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include "game/field/BonusConfig.h"
#include "game/field/LocationConfig.h"

#include "engine/core/FileSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace test {

class ConfigFileTest : public RestoringTest {
protected:
    ConfigFileTest() : dir("config")
    {
        zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
    }
    ~ConfigFileTest() override
    {
        g_locationConfigCache.Clear();
        g_bonusConfigCache.Clear();
    }

    // Writes config/<file> and returns the name the game asks for.
    std::string Write(const std::string& file, const std::string& text)
    {
        dir.Write("config/" + file, text);
        return "config\\" + file;
    }

    // Log lines at warning level or more severe.
    std::vector<std::string> Complaints()
    {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.first <= 2)
                out.push_back(line.second);
        return out;
    }
    bool Logged(const std::string& text)
    {
        for (const auto& line : log.Lines())
            if (line.second == text)
                return true;
        return false;
    }
    bool LoggedStartingWith(const std::string& prefix)
    {
        for (const auto& line : log.Lines())
            if (line.second.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    ScratchFolder dir;
    LogCapture log;
};

// 126 probabilities: per kind, "no bonus" gets 1 - extra and bonus b gets extra.
inline std::string ProbabilityRows(float extra = 0.0f, int bonus = 1)
{
    std::ostringstream s;
    for (int k = 0; k < MAX_EGGS; ++k) {
        for (int b = 0; b < MAX_BONUSES; ++b)
            s << (b == 0 ? 1.0f - extra : b == bonus ? extra : 0.0f) << ' ';
        s << '\n';
    }
    return s.str();
}

} // namespace test
