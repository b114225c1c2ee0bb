#pragma once

namespace zov {

// The deleter of a shared pointer to an object that its owner keeps by
// value (the game mounts the packs of its application object this way):
// releasing the last pointer leaves the object alone.
struct NullDeleter {
    template <class T>
    void operator()(T*) const
    {
    }
};

} // namespace zov
