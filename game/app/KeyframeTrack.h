#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Values keyed by an increasing key, read with linear interpolation between
// the two neighbouring keys and held flat before the first and after the last.
template <class K, class V>
class KeyframeTrack {
public:
    explicit KeyframeTrack(const V& defaultValue = V()) : mDefault(defaultValue) {}

    // Keys must rise: one not greater than the last is ignored.
    void AddKey(const K& key, const V& value)
    {
        if (!mKeys.empty() && !(mKeys.back().first < key))
            return;
        mKeys.push_back(std::make_pair(key, value));
    }

    V GetValue(const K& key) const
    {
        if (mKeys.empty())
            return mDefault;
        if (!(mKeys.front().first < key))
            return mKeys.front().second;
        if (mKeys.back().first < key)
            return mKeys.back().second;
        std::size_t i = 1;
        while (mKeys[i].first < key)
            ++i;
        const std::pair<K, V>& a = mKeys[i - 1];
        const std::pair<K, V>& b = mKeys[i];
        const float fraction = static_cast<float>(key - a.first) / static_cast<float>(b.first - a.first);
        return Lerp(a.second, b.second, fraction);
    }

    std::size_t GetKeyCount() const { return mKeys.size(); }

private:
    template <class T>
    static T Lerp(const T& a, const T& b, float fraction)
    {
        return a + (b - a) * fraction;
    }
    // Whole-number values (angles) are truncated toward zero.
    static short Lerp(const short& a, const short& b, float fraction)
    {
        return static_cast<short>(static_cast<float>(a) + static_cast<float>(b - a) * fraction);
    }

    std::vector<std::pair<K, V>> mKeys;
    V mDefault;
};
