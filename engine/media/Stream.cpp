#include "engine/media/Stream.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/Var.h"

#include <boost/bind/bind.hpp>

namespace zov {

Cache<Stream> g_streamCache;

Stream::Stream() : ScriptResource("Audio Stream"), mVolume(1.0f)
{
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    RegisterBlockKeywords("stream");
    RegisterKeyword("volume", boost::bind(&StringToFloat, boost::ref(mVolume), _1, _2));
    RegisterKeyword("wave", boost::bind(&Stream::SetWave, this, _1, _2));
}

Result Stream::OnParseBegin()
{
    mVolume = 1.0f;
    mWave.reset();
    return ZOV_OK;
}

long Stream::SetWave(unsigned int& pos, const std::string& text)
{
    std::string name;
    long r = StringToString(name, pos, text);
    if (Failed(r))
        return r;
    if (snd_on->GetInt() == 0)
        return ZOV_OK;
    boost::shared_ptr<StreamWaveFile> wave = g_streamWaveCache.Get(name);
    if (!wave) {
        LogError("Couldn't load stream \"%s\", error code: %d", name.c_str(), BASS_ErrorGetCode());
        return ZOV_E_DEVICE;
    }
    mWave = wave;
    return ZOV_OK;
}

} // namespace zov
