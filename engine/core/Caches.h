#pragma once

#include "engine/core/Singleton.h"

#include <boost/signals2/signal.hpp>

namespace zov {

// Tells every resource cache to empty itself at engine shut-down.
class Caches : public Singleton<Caches> {
public:
    boost::signals2::signal<void()> mClear;

    void ClearAll() { mClear(); }
};

} // namespace zov
