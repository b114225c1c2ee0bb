// The reference count of every object the drawing and input faces hand
// out through IUnknown; shared by those faces and their backends. Not for
// engine code.
#pragma once

#include "platform/win32/Unknown.h"

#include <atomic>

namespace plat {
namespace detail {

// Born with one reference, the creator's; any thread may drop the last.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++mRefs; }
    // A reference for one who found the object in a table of its own,
    // unless its last one went already and it is being destroyed.
    bool TryAddRef()
    {
        ULONG refs = mRefs.load();
        while (refs != 0)
            if (mRefs.compare_exchange_weak(refs, refs + 1))
                return true;
        return false;
    }
    ULONG Release() override
    {
        ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() : mRefs(1) {}

private:
    std::atomic<ULONG> mRefs;
};

} // namespace detail
} // namespace plat
