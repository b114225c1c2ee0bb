/*
 * Reads an interface file: its design size and background number, then each control block, which
 * the factory creates from its type name, is parsed in place and is registered under its name. A
 * new parse empties the set first.
 */
#include "engine/ui/UIRepository.h"

#include "engine/core/Log.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIObject.h"

#include <boost/bind/bind.hpp>

namespace zov {

UIRepository::UIRepository() : ScriptResource("Interface"), mDesignWidth(0), mDesignHeight(0), mBackground(0)
{
    using namespace boost::placeholders;
    RegisterKeyword("{", &TextScript::Nothing);
    RegisterKeyword("interface", &TextScript::Nothing);
    // These three keys write straight into the fields through StringToUnsigned.
    RegisterKeyword("width", boost::bind(&StringToUnsigned, boost::ref(mDesignWidth), _1, _2));
    RegisterKeyword("height", boost::bind(&StringToUnsigned, boost::ref(mDesignHeight), _1, _2));
    RegisterKeyword("background", boost::bind(&StringToUnsigned, boost::ref(mBackground), _1, _2));
    RegisterKeyword("control",
                    [this](unsigned int& pos, const std::string& text) { return ParseControl(pos, text); });
    RegisterKeyword("}", [this](unsigned int& pos, const std::string& text) { return Stop(pos, text); });
}

UIRepository::~UIRepository()
{
    mControls.clear();
}

Result UIRepository::OnParseBegin()
{
    mControls.clear();
    return ZOV_OK;
}

Result UIRepository::OnParseEnd()
{
    return ZOV_OK;
}

long UIRepository::ParseControl(unsigned int& pos, const std::string& text)
{
    std::string type;
    (void)StringToString(type, pos, text);
    boost::shared_ptr<UIObject> control = UIFactory::Instance()->Create(type);
    if (!control)
        return ZOV_E_INVALID; // the block that follows is not read
    // Set before parsing, so the control's OnParseEnd measures its anchors against this file's
    // design size.
    control->mRepository = this;
    Result r = control->ParseAt(pos, text);
    // A control that fails to parse is dropped, not registered, and its error ends this key.
    if (Failed(r))
        return r;
    AddControl(control->GetName(), control);
    return ZOV_OK;
}

const boost::shared_ptr<UIObject>& UIRepository::GetControl(const std::string& name) const
{
    // A static empty pointer lets a miss return a reference that stays valid after the call.
    static const boost::shared_ptr<UIObject> kNone;
    auto it = mControls.find(name);
    if (it != mControls.end())
        return it->second;
    if (!name.empty())
        LogWarning("Control %s not found!", name.c_str());
    return kNone;
}

void UIRepository::AddControl(const std::string& name, const boost::shared_ptr<UIObject>& control)
{
    // A second control of the same name is not kept: the first one stays.
    mControls.emplace(name, control);
    LogInfo("Control %s has been registered", name.c_str());
}

void UIRepository::Clear()
{
    mControls.clear();
}

} // namespace zov
