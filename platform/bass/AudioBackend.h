// What plays the sound face's mix, and the hooks tests use to drive and
// watch it without a sound card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
namespace audio {

// Automatic: the window system's audio output for a real device, silent
// output for device 0 and whenever no output device opens. Silent: never
// open a device. Manual: nothing mixes on its own; tests advance the mix
// with RenderManual.
enum class OutputBackend { Automatic, Silent, Manual };
void SetOutputBackend(OutputBackend backend);
OutputBackend GetOutputBackend();

// The output the last successful BASS_Init chose ("silent", "manual" or the
// audio driver and device), and whether it went silent because no device
// opened (the reason in GetFallbackReason).
std::string GetOutputName();
bool IsSilentFallback();
std::string GetFallbackReason();

// With the manual backend and an open device: mixes the next frames
// (stereo, 44100 Hz, interleaved floats) as the output would have. Returns
// the frames written, 0 when there is no manual device.
uint32_t RenderManual(float* stereo, uint32_t frames);

// Tests: while a journal is set, every channel play, pause, stop,
// attribute, position and seconds-to-bytes call and every global volume
// setting is appended to it as one line, the call's name and arguments as
// "BASS_ChannelPlay(7, 0)" (float arguments with 2 decimals); the calls
// themselves run as ever. Null stops the recording.
void SetCallJournal(std::vector<std::string>* journal);

// How often BASS_Apply3D has run since the last BASS_Init.
uint32_t GetApply3DCount();

} // namespace audio
} // namespace plat
