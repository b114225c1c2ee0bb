// The "wave" keyword of sample and stream scripts: a file name whose wave
// comes from its cache.
#pragma once

#include "engine/core/Cache.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/core/Script.h"
#include "engine/core/Var.h"

#include "platform/bass/Bass.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace zov {

// Reads the name and sets wave to its loaded wave. With sound off nothing
// loads and wave stays as it is, so scripts still parse; a wave that can't
// be loaded is logged, named as kind ("sample", "stream"), and fails.
template <class Wave>
[[nodiscard]] long ReadWaveKeyword(Cache<Wave>& cache, const char* kind, unsigned int& pos,
                                   const std::string& text, boost::shared_ptr<Wave>& wave)
{
    std::string name;
    long r = StringToString(name, pos, text);
    if (Failed(r))
        return r;
    if (snd_on->GetInt() == 0)
        return ZOV_OK;
    boost::shared_ptr<Wave> loaded = cache.Get(name);
    if (!loaded) {
        LogError("Couldn't load %s \"%s\", error code: %d", kind, name.c_str(), BASS_ErrorGetCode());
        return ZOV_E_DEVICE;
    }
    wave = loaded;
    return ZOV_OK;
}

} // namespace zov
