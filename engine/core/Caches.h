#pragma once

#include "engine/core/Singleton.h"

#include <boost/signals2/signal.hpp>

#include <functional>

namespace zov {

// The shut-down signal of all resource caches: the engine fires it before it
// releases the render device, so resources holding device objects go while
// the device still exists. A cache connects on its first Get.
//
// The engine's caches are globals, destroyed after every singleton. So that
// a cache never logs through a log or a variable that is already gone, this
// object is built after the log's owners and empties every cache when it is
// destroyed, before they are (a program that ends without the engine's
// shut-down, for instance).
class Caches : public Singleton<Caches> {
public:
    typedef boost::signals2::signal<void()> Signal;

    Caches();
    ~Caches() override;

    boost::signals2::connection Connect(const std::function<void()>& slot) { return mClear.connect(slot); }
    // Empties every connected cache.
    void ClearAll() { mClear(); }
    size_t GetConnectionCount() const { return mClear.num_slots(); }

private:
    Signal mClear;
};

} // namespace zov
