// The sound face on our mixer: the device state, the last error of each
// thread, and the translation of handles, bytes and seconds.
#include "platform/bass/Bass.h"

#include "platform/audio/ByteSource.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullOutput.h"
#include "platform/audio/SampleData.h"
#include "platform/bass/AudioBackend.h"
#include "platform/sdl/SdlAudioOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

using plat::audio::AudioOutput;
using plat::audio::ByteSource;
using plat::audio::Decoder;
using plat::audio::Mixer;
using plat::audio::OutputBackend;

// One process-wide record behind every entry point. Fields without an atomic type are read and
// written under its mutex, while initialized and applies are atomic so that Ready and BASS_Apply3D
// can check them without taking the lock.
struct Device {
    std::mutex mutex; // guards the fields below; the mixer locks itself
    std::atomic<bool> initialized{false};
    bool started = false;
    // Read by BASS_Init and RenderManual, so a change made after Init only takes effect at the
    // next Init.
    OutputBackend backend = OutputBackend::Automatic;
    // Stays null with the Manual backend; RenderManual then pulls the mix itself.
    std::unique_ptr<AudioOutput> output;
    std::string outputName;
    bool fallback = false;
    std::string fallbackReason;
    // Only stored and handed back by the 3D-factor calls. Each starts at 1.0 and is kept across
    // BASS_Free.
    float distf = 1.0f, rollf = 1.0f, doppf = 1.0f;
    // Counts BASS_Apply3D calls since the last BASS_Init, which resets it to 0; GetApply3DCount
    // reads it.
    std::atomic<uint32_t> applies{0};
    Mixer mixer;
};

// Never destroyed: the engine's audio manager frees the device from its own
// destructor at exit, after this file's statics would be gone.
Device& TheDevice()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call at once.
    static Device* device = new Device;
    return *device;
}

// Per thread, so BASS_ErrorGetCode reports the last call made on the same thread; a thread starts
// at BASS_OK.
thread_local int gError = BASS_OK;

// Also used where a handle is returned: FALSE converts to the failure handle 0.
BOOL Fail(int code)
{
    gError = code;
    return FALSE;
}

// Turns a mixer code into a BOOL and records it, so a success also clears the error left by an
// earlier failing call.
BOOL Done(int code)
{
    gError = code;
    return code == BASS_OK ? TRUE : FALSE;
}

// All bits set. The position, length and seconds-to-bytes calls return it on failure.
const QWORD kBadPosition = static_cast<QWORD>(-1);

// Lock-free check of the device. On success it leaves gError alone; the caller sets it afterwards.
bool Ready()
{
    if (TheDevice().initialized)
        return true;
    gError = BASS_ERROR_INIT;
    return false;
}

// The bytes of a file or of memory, as BASS_SampleLoad and
// BASS_StreamCreateFile name them.
std::unique_ptr<ByteSource> OpenBytes(BOOL mem, const void* file, QWORD offset, QWORD length)
{
    // A null file fails the same way for memory and for paths.
    if (!file) {
        gError = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    // For memory, offset moves the pointer and length must be non-zero; the range is not checked
    // against anything further.
    if (mem) {
        if (length == 0) {
            gError = BASS_ERROR_ILLPARAM;
            return nullptr;
        }
        return ByteSource::FromMemory(static_cast<const uint8_t*>(file) + offset, static_cast<size_t>(length));
    }
    // For a path, length 0 is passed on and, per the header, reads to the end of the file.
    std::unique_ptr<ByteSource> source = ByteSource::FromFile(static_cast<const char*>(file), offset, length);
    if (!source)
        gError = BASS_ERROR_FILEOPEN;
    return source;
}

// The decoder of those bytes, once the device is ready; null with the error set.
std::unique_ptr<Decoder> OpenDecoder(BOOL mem, const void* file, QWORD offset, QWORD length)
{
    // Checked first, so no file is opened and nothing is decoded without a device.
    if (!Ready())
        return nullptr;
    std::unique_ptr<ByteSource> source = OpenBytes(mem, file, offset, length);
    if (!source)
        return nullptr;
    int error = BASS_OK;
    std::unique_ptr<Decoder> decoder = Decoder::Open(std::move(source), &error);
    // The decoder's own code reaches gError only on failure.
    if (!decoder)
        gError = error;
    return decoder;
}

// Bytes count 16-bit frames of the channel's own format.
bool FrameBytes(DWORD handle, uint32_t* bytes, uint32_t* rate)
{
    // A frame is channels × 2 bytes, because positions count 16-bit frames: stereo gives 4 bytes
    // per frame. Zero channels also returns false, which keeps the callers' divisions by bytes
    // from dividing by zero.
    uint32_t channels = 0;
    int code = TheDevice().mixer.GetFormat(handle, rate, &channels);
    gError = code;
    *bytes = channels * 2;
    return code == BASS_OK && *bytes > 0;
}

// A frame count of the mixer's (a position or a length) in bytes.
QWORD FramesAsBytes(DWORD handle, int (Mixer::*count)(uint32_t, uint64_t*))
{
    uint32_t bytes = 0, rate = 0;
    uint64_t frames = 0;
    if (!FrameBytes(handle, &bytes, &rate) || !Done((TheDevice().mixer.*count)(handle, &frames)))
        return kBadPosition;
    return frames * bytes;
}

// Start and pause: the output runs or rests, and a manual output's mix with it.
BOOL SetStarted(bool started)
{
    // The started flag is read by RenderManual to output silence instead of the mix.
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.initialized)
        return Fail(BASS_ERROR_INIT);
    if (d.output)
        d.output->SetRunning(started);
    d.started = started;
    return Done(BASS_OK);
}

// A negative value leaves a setting as it is.
template <class Field, class Value>
void SetUnlessNegative(Field& field, Value value)
{
    // Serves both float and integer fields. For example, passing -1 for distf keeps its current
    // value.
    if (value >= 0)
        field = static_cast<Field>(value);
}

// A null pointer asks for nothing.
template <class Out, class Value>
void StoreIfAsked(Out* out, Value value)
{
    // Copies value only into outputs whose pointer is non-null.
    if (out)
        *out = value;
}

// The journal is null by default, so Journal returns before formatting anything. SetCallJournal
// installs a caller-owned vector.
std::mutex gJournalMutex;
std::vector<std::string>* gJournal = nullptr;

void Journal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Journal(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(gJournalMutex);
    if (!gJournal)
        return;
    // vsnprintf truncates longer lines to 159 characters plus the terminator.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Appended under gJournalMutex, so calls from several threads each add one whole line.
    gJournal->push_back(line);
}

} // namespace

// Passing null stops recording. A vector that has been installed must outlive its use, since
// Journal keeps pushing into it.
void plat::audio::SetCallJournal(std::vector<std::string>* journal)
{
    std::lock_guard<std::mutex> lock(gJournalMutex);
    gJournal = journal;
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid)
{
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    // A second Init without BASS_Free fails and changes nothing.
    if (d.initialized)
        return Fail(BASS_ERROR_ALREADY);
    // -1 becomes the default output, 1; any other negative device is refused.
    if (device == -1)
        device = 1;
    if (device < 0)
        return Fail(BASS_ERROR_DEVICE);
    // The mix always runs at 44100 Hz; the output converts when it must.
    d.fallback = false;
    // Cleared on every Init so that an earlier fallback does not linger.
    d.fallbackReason.clear();
    if (d.backend == OutputBackend::Manual) {
        d.outputName = "manual";
    } else if (device == 0 || d.backend == OutputBackend::Silent) {
        d.output.reset(new plat::audio::NullOutput(d.mixer));
    } else {
        std::string reason;
        // On failure Open fills reason, which is kept for GetFallbackReason.
        d.output = plat::audio::SdlAudioOutput::Open(d.mixer, device, &reason);
        if (!d.output) {
            // No sound card is no reason to stop the program: play silently.
            d.fallback = true;
            d.fallbackReason = reason;
            d.output.reset(new plat::audio::NullOutput(d.mixer));
        }
    }
    if (d.output)
        d.outputName = d.output->GetName();
    // The device counts as started straight after Init, so RenderManual mixes without a BASS_Start
    // call.
    d.started = true;
    d.applies = 0;
    // Set last, still under the lock, so the lock-free Ready in other threads sees true only once
    // the output and its name are in place.
    d.initialized = true;
    return Done(BASS_OK);
}

BOOL BASS_Free()
{
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.initialized)
        return Fail(BASS_ERROR_INIT);
    // Cleared first so lock-free Ready checks fail during teardown. The output, built on the
    // mixer, goes before the mixer is cleared. The backend and the 3D factors survive.
    d.initialized = false;
    d.output.reset();
    d.mixer.Clear();
    d.started = false;
    return Done(BASS_OK);
}

BOOL BASS_Start()
{
    return SetStarted(true);
}

BOOL BASS_Pause()
{
    return SetStarted(false);
}

BOOL BASS_Stop()
{
    // Here stopping is the same as pausing: channels keep their places.
    return BASS_Pause();
}

int BASS_ErrorGetCode()
{
    return gError;
}

const char* BASS_GetDeviceDescription(DWORD device)
{
    // Static slots keep each returned pointer valid until the next call for the same device. The
    // mutex guards the shared array across threads.
    static std::mutex mutex;
    static std::string names[16];
    if (device == 0)
        return "No sound";
    if (device >= 16)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    names[device] = plat::audio::SdlAudioOutput::DeviceName(static_cast<int>(device));
    // An empty name reads as null, marking a device past the last one.
    return names[device].empty() ? nullptr : names[device].c_str();
}

BOOL BASS_SetConfig(DWORD option, DWORD value)
{
    Journal("BASS_SetConfig(%u, %u)", option, value);
    // Needs no BASS_Init. An option the mixer does not know fails with ILLPARAM.
    return TheDevice().mixer.SetGlobalVolume(option, value) ? Done(BASS_OK) : Fail(BASS_ERROR_ILLPARAM);
}

DWORD BASS_GetConfig(DWORD option)
{
    uint32_t value = 0;
    if (!TheDevice().mixer.GetGlobalVolume(option, &value)) {
        gError = BASS_ERROR_ILLPARAM;
        // An unknown option returns all bits set.
        return static_cast<DWORD>(-1);
    }
    gError = BASS_OK;
    return value;
}

BOOL BASS_Set3DFactors(float distf, float rollf, float doppf)
{
    if (!Ready())
        return FALSE;
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    SetUnlessNegative(d.distf, distf);
    SetUnlessNegative(d.rollf, rollf);
    SetUnlessNegative(d.doppf, doppf);
    return Done(BASS_OK);
}

BOOL BASS_Get3DFactors(float* distf, float* rollf, float* doppf)
{
    if (!Ready())
        return FALSE;
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    StoreIfAsked(distf, d.distf);
    StoreIfAsked(rollf, d.rollf);
    StoreIfAsked(doppf, d.doppf);
    return Done(BASS_OK);
}

void BASS_Apply3D()
{
    // Counted only while initialised; the atomic increment needs no lock.
    if (TheDevice().initialized)
        ++TheDevice().applies;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    // Decoded outside every lock: the loading thread does this while the
    // main thread plays.
    std::unique_ptr<Decoder> decoder = OpenDecoder(mem, file, offset, length);
    // OpenDecoder has already set gError.
    if (!decoder)
        return 0;
    int error = BASS_OK;
    // Decodes the whole sound into memory now and reports its own failure code.
    std::shared_ptr<plat::audio::SampleData> data = plat::audio::SampleData::Decode(*decoder, &error);
    if (!data)
        return Fail(error);
    HSAMPLE handle = 0;
    // The mixer's code becomes gError; a failure returns handle 0.
    return Done(TheDevice().mixer.AddSample(data, max, flags, &handle)) ? handle : 0;
}

BOOL BASS_SampleFree(HSAMPLE handle)
{
    return Done(TheDevice().mixer.FreeSample(handle));
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew)
{
    HCHANNEL channel = 0;
    // onlynew is not passed on.
    return Done(TheDevice().mixer.NewSampleChannel(handle, &channel)) ? channel : 0;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    std::unique_ptr<Decoder> decoder = OpenDecoder(mem, file, offset, length);
    if (!decoder)
        return 0;
    HSTREAM handle = 0;
    // The mixer takes the decoder and reads from it while the stream plays.
    return Done(TheDevice().mixer.AddStream(std::move(decoder), flags, &handle)) ? handle : 0;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return Done(TheDevice().mixer.FreeStream(handle));
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info)
{
    // A null info is refused before the mixer is asked.
    if (!info)
        return Fail(BASS_ERROR_ILLPARAM);
    return Done(TheDevice().mixer.GetInfo(handle, info));
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    return Done(TheDevice().mixer.SetFlags(handle, flags));
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    Journal("BASS_ChannelPlay(%u, %d)", handle, restart);
    return Done(TheDevice().mixer.Play(handle, restart != FALSE));
}

BOOL BASS_ChannelStop(DWORD handle)
{
    Journal("BASS_ChannelStop(%u)", handle);
    return Done(TheDevice().mixer.Stop(handle));
}

BOOL BASS_ChannelPause(DWORD handle)
{
    Journal("BASS_ChannelPause(%u)", handle);
    return Done(TheDevice().mixer.Pause(handle));
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    // Never fails, so the error is cleared; an unknown handle yields whatever IsActive returns.
    gError = BASS_OK;
    return TheDevice().mixer.IsActive(handle);
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    Journal("BASS_ChannelSetAttributes(%u, %d, %d, %d)", handle, freq, volume, pan);
    return Done(TheDevice().mixer.SetAttributes(handle, freq, volume, pan));
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    return Done(TheDevice().mixer.GetAttributes(handle, freq, volume, pan));
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time)
{
    Journal("BASS_ChannelSlideAttributes(%u, %d, %d, %d, %u)", handle, freq, volume, pan, time);
    return Done(TheDevice().mixer.SlideAttributes(handle, freq, volume, pan, time));
}

BOOL BASS_ChannelIsSliding(DWORD handle)
{
    bool sliding = false;
    // TRUE only when the call succeeded and the channel is sliding; gError holds the call's code.
    return Done(TheDevice().mixer.IsSliding(handle, &sliding)) && sliding ? TRUE : FALSE;
}

BOOL BASS_ChannelSet3DAttributes(DWORD handle, int mode, float min, float max, int iangle, int oangle, int outvol)
{
    plat::audio::MixChannel::Attributes3D attributes;
    Device& d = TheDevice();
    // The current attributes are read first, so each negative argument keeps its value: mode -1
    // with min 5 changes only min.
    int code = d.mixer.Get3DAttributes(handle, &attributes);
    if (code != BASS_OK)
        return Fail(code);
    SetUnlessNegative(attributes.mode, mode);
    SetUnlessNegative(attributes.min, min);
    SetUnlessNegative(attributes.max, max);
    SetUnlessNegative(attributes.iangle, iangle);
    SetUnlessNegative(attributes.oangle, oangle);
    SetUnlessNegative(attributes.outvol, outvol);
    return Done(d.mixer.Set3DAttributes(handle, attributes));
}

BOOL BASS_ChannelGet3DAttributes(DWORD handle, DWORD* mode, float* min, float* max, DWORD* iangle, DWORD* oangle,
                                 DWORD* outvol)
{
    plat::audio::MixChannel::Attributes3D a;
    int code = TheDevice().mixer.Get3DAttributes(handle, &a);
    if (code != BASS_OK)
        return Fail(code);
    StoreIfAsked(mode, a.mode);
    StoreIfAsked(min, a.min);
    StoreIfAsked(max, a.max);
    StoreIfAsked(iangle, a.iangle);
    StoreIfAsked(oangle, a.oangle);
    StoreIfAsked(outvol, a.outvol);
    return Done(BASS_OK);
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    return FramesAsBytes(handle, &Mixer::GetPosition);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    Journal("BASS_ChannelSetPosition(%u, %llu)", handle, static_cast<unsigned long long>(pos));
    uint32_t bytes = 0, rate = 0;
    if (!FrameBytes(handle, &bytes, &rate))
        return FALSE;
    // Converts the byte position to whole frames, rounding down: 10 bytes of stereo (4 bytes per
    // frame) seek to frame 2.
    return Done(TheDevice().mixer.SetPosition(handle, pos / bytes));
}

QWORD BASS_ChannelGetLength(DWORD handle)
{
    return FramesAsBytes(handle, &Mixer::GetLength);
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos)
{
    Journal("BASS_ChannelSeconds2Bytes(%u, %.2f)", handle, static_cast<double>(pos));
    uint32_t bytes = 0, rate = 0;
    if (!FrameBytes(handle, &bytes, &rate))
        return kBadPosition;
    // Negative seconds are refused, but only after the handle has been checked.
    if (pos < 0.0f) {
        gError = BASS_ERROR_ILLPARAM;
        return kBadPosition;
    }
    // Seconds times rate is truncated to whole frames, then scaled to bytes: 1.5 s at 22050 Hz
    // mono gives 33075 frames, so 66150 bytes.
    return static_cast<QWORD>(static_cast<double>(pos) * rate) * bytes;
}

float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    uint32_t bytes = 0, rate = 0;
    if (!FrameBytes(handle, &bytes, &rate))
        return -1.0f;
    // Partial frames are dropped before dividing by the rate: 176400 bytes of 44100 Hz stereo give
    // 1.0 s.
    return static_cast<float>(static_cast<double>(pos / bytes) / rate);
}

namespace plat {
namespace audio {

void SetOutputBackend(OutputBackend backend)
{
    std::lock_guard<std::mutex> lock(TheDevice().mutex);
    // Takes effect at the next BASS_Init; an open output is not swapped.
    TheDevice().backend = backend;
}

OutputBackend GetOutputBackend()
{
    std::lock_guard<std::mutex> lock(TheDevice().mutex);
    return TheDevice().backend;
}

std::string GetOutputName()
{
    std::lock_guard<std::mutex> lock(TheDevice().mutex);
    return TheDevice().outputName;
}

bool IsSilentFallback()
{
    std::lock_guard<std::mutex> lock(TheDevice().mutex);
    return TheDevice().fallback;
}

std::string GetFallbackReason()
{
    std::lock_guard<std::mutex> lock(TheDevice().mutex);
    return TheDevice().fallbackReason;
}

uint32_t RenderManual(float* stereo, uint32_t frames)
{
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Returns 0 unless initialised under the Manual backend, leaving stereo untouched.
    if (!d.initialized || d.backend != OutputBackend::Manual)
        return 0;
    // stereo takes 2 interleaved floats per frame (512 frames fill 1024 floats). When paused, the
    // same span is zeroed and frames is still returned.
    if (d.started)
        d.mixer.Render(stereo, frames);
    else
        std::memset(stereo, 0, sizeof(float) * 2 * frames);
    return frames;
}

uint32_t GetApply3DCount()
{
    // Atomic read, so no lock is taken.
    return TheDevice().applies;
}

} // namespace audio
} // namespace plat
