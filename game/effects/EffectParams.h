#pragma once

#include <boost/any.hpp>
#include <boost/unordered_map.hpp>

#include <string>

// Parameters handed to an effect by name, each with its exact type.
typedef boost::unordered_map<std::string, boost::any> EffectParams;

// Copies the value of key into out when it holds exactly a T (an int is not
// an unsigned int, a double is not a float); otherwise out keeps its value.
// True when the value was taken.
template <class T>
bool ReadEffectParam(const EffectParams& params, const std::string& key, T& out)
{
    const EffectParams::const_iterator it = params.find(key);
    if (it == params.end())
        return false;
    const T* value = boost::any_cast<T>(&it->second);
    if (!value)
        return false;
    out = *value;
    return true;
}
