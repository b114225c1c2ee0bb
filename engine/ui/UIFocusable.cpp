#include "engine/ui/UIFocusable.h"

#include "engine/ui/UIInterface.h"

namespace zov {

UIFocusable::~UIFocusable()
{
    ReleaseHolders(false);
}

void UIFocusable::LeaveInterfaces()
{
    ReleaseHolders(true);
}

void UIFocusable::ReleaseHolders(bool alive)
{
    // Each interface takes itself off the list as it forgets this element.
    // What they held is let go last: an interface may have owned this very
    // element, which then goes with it.
    std::vector<boost::shared_ptr<UIFocusable>> dropped;
    const std::vector<UIInterface*> holders = mHolders;
    for (UIInterface* ui : holders)
        ui->Forget(this, alive, dropped);
    mHolders.clear();
    dropped.clear();
}

} // namespace zov
