/*
 * Parses a stream script. The constructor registers the "stream" block and its "volume" and "wave"
 * keywords. OnParseBegin resets both values before each parse, so a reparsed script keeps nothing
 * from the last one, and OnParseEnd replaces a NaN volume with 1.
 */
#include "engine/media/Stream.h"

#include "engine/core/Log.h"
#include "engine/media/WaveKeyword.h"

#include <boost/bind/bind.hpp>

#include <cmath>

namespace zov {

Cache<Stream> g_streamCache;

Stream::Stream() : ScriptResource("Audio Stream"), mVolume(1.0f)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    RegisterBlockKeywords("stream");
    // The parsed number is written straight into mVolume.
    RegisterKeyword("volume", boost::bind(&StringToFloat, boost::ref(mVolume), _1, _2));
    RegisterKeyword("wave", boost::bind(&Stream::SetWave, this, _1, _2));
}

Result Stream::OnParseBegin()
{
    mVolume = 1.0f;
    mWave.reset();
    return ZOV_OK;
}

Result Stream::OnParseEnd()
{
    if (std::isnan(mVolume)) {
        LogWarning("%s: volume is not a number, using 1", mFileName.c_str());
        mVolume = 1.0f;
    }
    return ZOV_OK;
}

long Stream::SetWave(unsigned int& pos, const std::string& text)
{
    // The wave comes through the shared stream-wave cache, with "stream" as the keyword's context.
    return ReadWaveKeyword(g_streamWaveCache, "stream", pos, text, mWave);
}

} // namespace zov
