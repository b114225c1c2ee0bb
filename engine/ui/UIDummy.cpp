/*
 * Gives the control without a picture a Render that draws nothing.
 */
#include "engine/ui/UIDummy.h"

namespace zov {

UIDummy::~UIDummy()
{
}

void UIDummy::Render(const ARGB&, const Vec2&, const Vec2&)
{
}

} // namespace zov
