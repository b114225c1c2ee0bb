#include "engine/media/Input.h"

namespace zov {

Result Input::Init()
{
    return ZOV_OK;
}

void Input::Shutdown()
{
}

void Input::RetrieveData()
{
}

void Input::Bind(bool, const std::string&)
{
}

int Input::GetKeyCode(const std::string&) const
{
    return kNoKey;
}

bool Input::IsKeyDown(int) const
{
    return false;
}

} // namespace zov
