#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include <cstdint>

namespace zov {

// The audio device. Until audio lands it is silent.
class Audio : public Singleton<Audio> {
public:
    [[nodiscard]] Result Init();
    void Update(int32_t dt);
};

} // namespace zov
