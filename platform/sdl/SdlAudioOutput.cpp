#include "platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <vector>

namespace plat {
namespace audio {

namespace {

const uint32_t kBlockFrames = 512;
// Frames kept queued ahead of the device: about 35 ms, short enough for
// clicks to follow the mouse, long enough not to starve under load.
const uint32_t kQueuedFrames = 1536;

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
    SDL_AudioSpec have;
    // No changes allowed: the system converts whatever its device wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (id == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::string label = std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ": " +
                        (name ? name : "default device");
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(mixer, id, label));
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

SdlAudioOutput::SdlAudioOutput(Mixer& mixer, uint32_t device, const std::string& name)
    : mMixer(mixer), mDevice(device), mName(name), mRunning(true), mQuit(false)
{
    mThread = std::thread(&SdlAudioOutput::Feed, this);
}

SdlAudioOutput::~SdlAudioOutput()
{
    mQuit = true;
    mThread.join();
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::SetRunning(bool running)
{
    mRunning = running;
    SDL_PauseAudioDevice(mDevice, running ? 0 : 1);
}

void SdlAudioOutput::Feed()
{
    std::vector<float> block(kBlockFrames * 2);
    const uint32_t frameBytes = sizeof(float) * 2;
    while (!mQuit) {
        // While paused the queue does not drain, so nothing more is mixed
        // and every channel keeps its place.
        if (!mRunning || SDL_GetQueuedAudioSize(mDevice) >= kQueuedFrames * frameBytes) {
            SDL_Delay(2);
            continue;
        }
        mMixer.Render(block.data(), kBlockFrames);
        SDL_QueueAudio(mDevice, block.data(), kBlockFrames * frameBytes);
    }
}

} // namespace audio
} // namespace plat
