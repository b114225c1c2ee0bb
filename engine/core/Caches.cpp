#include "engine/core/Caches.h"

#include "engine/core/Cmd.h"
#include "engine/core/Engine.h"
#include "engine/core/ProfileManager.h"

namespace zov {

Caches::Caches()
{
    // What a log line reaches: built first, so destroyed after this object.
    Cmd::Instance();
    Engine::Instance();
    ProfileManager::Instance();
}

Caches::~Caches()
{
    ClearAll();
}

} // namespace zov
