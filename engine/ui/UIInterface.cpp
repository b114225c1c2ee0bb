#include "engine/ui/UIInterface.h"

namespace zov {

void UIInterface::ProcessKey(wchar_t)
{
}

bool UIInterface::ProcessMouse(float, float, unsigned, unsigned)
{
    return false;
}

} // namespace zov
