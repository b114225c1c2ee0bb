#pragma once

#include <boost/any.hpp>
#include <boost/unordered_map.hpp>

#include <string>

// Parameters handed to an effect by name, each with its exact type.
typedef boost::unordered_map<std::string, boost::any> EffectParams;

// The value of key when it holds exactly a T, else null; nothing is copied.
template <class T>
const T* FindEffectParam(const EffectParams& params, const std::string& key)
{
    const EffectParams::const_iterator it = params.find(key);
    return it == params.end() ? nullptr : boost::any_cast<T>(&it->second);
}

// Copies the value of key into out when it holds exactly a T (an int is not
// an unsigned int, a double is not a float); otherwise out keeps its value.
// True when the value was taken.
template <class T>
bool ReadEffectParam(const EffectParams& params, const std::string& key, T& out)
{
    const T* value = FindEffectParam<T>(params, key);
    if (!value)
        return false;
    out = *value;
    return true;
}
