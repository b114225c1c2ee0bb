#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>

namespace zov {

// Lua state machines, advanced once per frame. Until scripting lands there
// are none.
class LuaSMManager : public Singleton<LuaSMManager> {
public:
    void Update(int32_t dt);
};

} // namespace zov
