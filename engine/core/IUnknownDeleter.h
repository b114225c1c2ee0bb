#pragma once

#include "platform/win32/Unknown.h"

namespace zov {

// The deleter of every shared pointer that holds a reference-counted
// platform interface (drawing device objects, input devices).
struct IUnknownDeleter {
    void operator()(IUnknown* p) const
    {
        if (p)
            p->Release();
    }
};

} // namespace zov
