#pragma once

#include "engine/core/Cache.h"
#include "engine/core/Resource.h"
#include "engine/media/BaseWaveFile.h"

#include <string>

namespace zov {

// A music file that the sound layer decodes while it plays, straight from
// its disk file or from its byte range inside a pack. Its handle is also its
// channel; music loops until paused or stopped. With sound off (snd_on 0) it
// opens nothing and succeeds.
class StreamWaveFile : public BaseWaveFile, public Resource {
public:
    StreamWaveFile();
    ~StreamWaveFile() override;

    Result LoadFile(const std::string& name) override;
};

extern Cache<StreamWaveFile> g_streamWaveCache;

} // namespace zov
