#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

namespace plat {
namespace audio {

namespace {

// Frames the device asks for at a time: about 23 ms, short enough for
// clicks to follow the mouse, long enough to ride out a late wake-up of
// the audio thread.
const uint32_t kBlockFrames = 1024;

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(Mixer& mixer, int device, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    const char* name = nullptr;
    if (device > 1) {
        name = SDL_GetAudioDeviceName(device - 2, 0);
        if (!name) {
            *error = "no output device " + std::to_string(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(Mixer::kRate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(mixer));
    want.callback = &SdlAudioOutput::Fill;
    want.userdata = output.get();
    SDL_AudioSpec have;
    // No changes allowed: the system converts whatever its device wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (id == 0) {
        *error = SDL_GetError();
        return nullptr; // the output's end quits the audio system
    }
    output->mDevice = id;
    output->mName = std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ": " +
                    (name ? name : "default device");
    SDL_PauseAudioDevice(id, 0);
    return output;
}

std::string SdlAudioOutput::DeviceName(int device)
{
    if (device == 1)
        return "Default";
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::string name;
    if (opened && device > 1 && device - 2 < SDL_GetNumAudioDevices(0)) {
        const char* text = SDL_GetAudioDeviceName(device - 2, 0);
        name = text ? text : "";
    }
    if (opened)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return name;
}

SdlAudioOutput::SdlAudioOutput(Mixer& mixer) : mMixer(mixer)
{
}

SdlAudioOutput::~SdlAudioOutput()
{
    // Closing waits for a callback under way, so the mixer is not used after.
    if (mDevice)
        SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::SetRunning(bool running)
{
    // While paused the device asks for nothing, so every channel keeps its place.
    SDL_PauseAudioDevice(mDevice, running ? 0 : 1);
}

void SdlAudioOutput::Fill(void* output, uint8_t* stream, int bytes)
{
    SdlAudioOutput* self = static_cast<SdlAudioOutput*>(output);
    const uint32_t frames = static_cast<uint32_t>(bytes) / (sizeof(float) * 2);
    self->mMixer.Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace audio
} // namespace plat
