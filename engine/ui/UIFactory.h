#pragma once

#include "engine/core/Singleton.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <unordered_map>

namespace zov {

class UIObject;

// Creates controls by the type names of interface files.
class UIFactory : public Singleton<UIFactory> {
public:
    typedef boost::function<boost::shared_ptr<UIObject>()> Creator;

    UIFactory();

    // A type name that is already registered keeps its first creator.
    void Register(const std::string& type, const Creator& creator);
    // A new control, or an empty pointer for an unknown type name.
    boost::shared_ptr<UIObject> Create(const std::string& type) const;

private:
    std::unordered_map<std::string, Creator> mCreators;
};

} // namespace zov
