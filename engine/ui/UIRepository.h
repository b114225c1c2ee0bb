#pragma once

#include "engine/core/ScriptResource.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace zov {

class UIObject;

// The controls of one interface file, by name, and its design size. Each
// load replaces the whole set.
class UIRepository : public ScriptResource {
public:
    UIRepository();
    ~UIRepository() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;

    // The control registered under the name, or an empty pointer (with a
    // warning when the name is not empty).
    const boost::shared_ptr<UIObject>& GetControl(const std::string& name) const;
    void AddControl(const std::string& name, const boost::shared_ptr<UIObject>& control);
    void Clear();

    uint32_t GetDesignWidth() const { return mDesignWidth; }
    uint32_t GetDesignHeight() const { return mDesignHeight; }
    uint32_t GetBackground() const { return mBackground; }
    const std::map<std::string, boost::shared_ptr<UIObject>>& GetControls() const { return mControls; }

private:
    long ParseControl(unsigned int& pos, const std::string& text);

    std::map<std::string, boost::shared_ptr<UIObject>> mControls;
    uint32_t mDesignWidth;
    uint32_t mDesignHeight;
    uint32_t mBackground;
};

} // namespace zov
