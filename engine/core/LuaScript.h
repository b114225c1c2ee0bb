#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

namespace zov {

// The Lua host. Until scripting lands it only answers the engine's start
// and shut-down.
class LuaScript : public Singleton<LuaScript> {
public:
    Result Init();
    void Shutdown();
};

} // namespace zov
