// GL names of resources released on any thread, deleted by the context's
// thread at its next present or reset.
#pragma once

#include "platform/gl/GLApi.h"

#include <mutex>
#include <vector>

namespace plat {
namespace gl {

struct Graveyard {
    std::mutex mutex;
    bool alive = true; // false once the device (and its context) is gone
    std::vector<GLuint> textures, buffers;

    void Bury(bool texture, GLuint name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (alive)
            (texture ? textures : buffers).push_back(name);
    }
};

} // namespace gl
} // namespace plat
