#include "engine/ui/UIFactory.h"

#include "engine/ui/UIComposite.h"
#include "engine/ui/UIDummy.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UISprite.h"

#include <boost/make_shared.hpp>

namespace zov {

namespace {

template <class Control>
boost::shared_ptr<UIObject> Make()
{
    return boost::make_shared<Control>();
}

} // namespace

UIFactory::UIFactory()
{
    // The other control types join as they are built, in the order
    // sprite, label, edit, console, composite, dummy, progress, hscroll.
    Register("sprite", &Make<UISprite>);
    Register("label", &Make<UILabel>);
    Register("composite", &Make<UIComposite>);
    Register("dummy", &Make<UIDummy>);
    Register("progress", &Make<UIProgress>);
}

void UIFactory::Register(const std::string& type, const Creator& creator)
{
    mCreators.emplace(type, creator);
}

boost::shared_ptr<UIObject> UIFactory::Create(const std::string& type) const
{
    auto it = mCreators.find(type);
    if (it == mCreators.end())
        return boost::shared_ptr<UIObject>();
    return it->second();
}

} // namespace zov
