// The reference-counted interface base shared by the drawing and input
// faces: AddRef and Release; an object is destroyed by the Release that
// drops its last reference.
#pragma once

#include <cstdint>

typedef uint32_t ULONG;

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() {}
};
