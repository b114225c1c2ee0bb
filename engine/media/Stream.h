#pragma once

#include "engine/core/Cache.h"
#include "engine/core/ScriptResource.h"
#include "engine/media/StreamWaveFile.h"

#include <boost/shared_ptr.hpp>

namespace zov {

// A piece of music: one music file and the volume the music manager fades
// it in to. Script:
//   stream { volume 0.7 wave music\menu.ogg }
class Stream : public ScriptResource {
public:
    Stream();

    Result OnParseBegin() override;
    // A volume that is not a number is refused with a warning.
    Result OnParseEnd() override;

    // The wave's channel; 0 without a wave (sound off, or no "wave" line).
    DWORD GetChannel() const { return mWave ? mWave->GetHandle() : 0; }
    const boost::shared_ptr<StreamWaveFile>& GetWave() const { return mWave; }

    // 1.0 is full volume; read by the music manager.
    float mVolume;

private:
    long SetWave(unsigned int& pos, const std::string& text);

    boost::shared_ptr<StreamWaveFile> mWave;
};

extern Cache<Stream> g_streamCache;

} // namespace zov
