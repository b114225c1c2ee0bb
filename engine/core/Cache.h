#pragma once

#include "engine/core/Caches.h"
#include "engine/core/Log.h"
#include "engine/core/Resource.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zov {

// One cache per resource type: Get loads a resource on its first request and
// shares it afterwards; every cache empties itself on the Caches signal.
// T derives from Resource and has a default constructor.
//
// Both the main and the loading thread call Get. The table is guarded by a
// lock per cache, but the lock is never held while a resource loads: a load
// may Get from other caches (a shader its textures, a particle system its
// shader), and holding one cache's lock while waiting for another's could
// deadlock two threads that load in opposite orders. The price is that two
// threads asking for the same new name at the same moment may both load it;
// the first to finish is kept and handed to both, the other copy is dropped.
template <class T>
class Cache {
public:
    Cache() {}
    ~Cache()
    {
        Clear();
        std::lock_guard<std::mutex> lock(mMutex);
        mConnection.disconnect();
    }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The loaded resource, shared with the cache; empty when it cannot be loaded.
    boost::shared_ptr<T> Get(const std::string& name)
    {
        // Names come lower-cased nearly always: then no copy is made.
        std::string lowered;
        const bool lower = IsLowerName(name);
        if (!lower)
            lowered = LowerName(name);
        const std::string& key = lower ? name : lowered;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mConnection.connected())
                mConnection = Caches::Instance()->Connect([this] { Clear(); });
            typename Table::const_iterator it = mTable.find(key);
            if (it != mTable.end())
                return it->second;
        }

        LogInfo("Registering resource: %s", key.c_str());
        boost::shared_ptr<T> resource(new T);
        if (Failed(resource->LoadFile(key))) {
            LogError("Can't load resource: %s", key.c_str());
            return boost::shared_ptr<T>();
        }

        std::lock_guard<std::mutex> lock(mMutex);
        // Another thread may have loaded the same name meanwhile: share the first.
        return mTable.emplace(key, resource).first->second;
    }

    // Logs every entry and empties the table; the cache can fill again.
    void Clear()
    {
        Table old;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            old.swap(mTable);
            for (typename Table::const_iterator it = old.begin(); it != old.end(); ++it)
                LogInfo("Unregistering resource: %s", it->first.c_str());
        }
        // The references go outside the lock: a destructor may reach other caches.
    }

    // The entries as they stand, name and resource, in the table's order;
    // taken under the lock so that the caller may load while it walks them.
    std::vector<std::pair<std::string, boost::shared_ptr<T>>> GetEntries()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::vector<std::pair<std::string, boost::shared_ptr<T>>>(mTable.begin(), mTable.end());
    }

    size_t GetCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTable.size();
    }

private:
    typedef std::unordered_map<std::string, boost::shared_ptr<T>> Table;

    Table mTable;
    boost::signals2::connection mConnection;
    std::mutex mMutex;
};

} // namespace zov
