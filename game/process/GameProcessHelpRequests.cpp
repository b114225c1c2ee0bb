// Help and trophy requests: the script decides when a window shows, so every
// request goes to it.
#include "game/process/GameProcess.h"

#include "engine/core/LuaCall.h"

void GameProcess::OnHelpMessageRequest(EHelpMessageType type)
{
    RequestHelpMessage(type);
}

void GameProcess::RequestHelpMessage(const EHelpMessageType& type)
{
    // Called without a test first: a script without it is told in the log.
    (void)zov::CallLuaUnchecked("ShowHelpDelayed", static_cast<int>(type));
}
