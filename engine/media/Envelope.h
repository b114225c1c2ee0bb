#pragma once

#include "engine/media/SimpleLerpFn.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zov {

// A value over a particle's life: keys at positions 0 (birth) to 255 (end),
// linear between keys and held before the first and after the last. An
// envelope without keys gives its default value everywhere.
template <class T, class P = uint8_t, class Lerp = SimpleLerpFn>
class Envelope {
public:
    typedef std::pair<P, T> Key;

    Envelope() : mDefaultValue() {}

    // The caller keeps positions strictly increasing (the file reader drops
    // keys that would break the order).
    void AddKey(P position, const T& value) { mKeys.push_back(Key(position, value)); }
    void Clear() { mKeys.clear(); }

    T GetValue(P p) const
    {
        if (mKeys.empty())
            return mDefaultValue;
        typename std::vector<Key>::const_iterator it =
            std::lower_bound(mKeys.begin(), mKeys.end(), p, [](const Key& k, P v) { return k.first < v; });
        if (it == mKeys.end())
            return mKeys.back().second;
        if (it == mKeys.begin())
            return it->second;
        const Key& a = *(it - 1);
        const float f = static_cast<float>(p - a.first) / static_cast<float>(it->first - a.first);
        return Lerp()(a.second, it->second, f);
    }

    std::vector<Key> mKeys;
    T mDefaultValue;
};

} // namespace zov
