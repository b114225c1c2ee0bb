// The sound face the engine is written against: a small library of sound
// devices, samples, channels and streams, with its own numbers and error
// codes. Our mixer does the work (platform/audio) and plays through the
// window system's audio output (platform/sdl), or silently when no device
// opens.
//
// Handles are 32-bit and never reused for another sound; 0 means failure,
// and BASS_ErrorGetCode then tells why (per thread). Any thread may call:
// the layer locks inside. Channel volumes run 0..100 (-1 leaves it as it
// is), pans -100..100 (-101 leaves it), frequencies in Hz (-1 leaves it,
// 0 is the source's own rate).
#pragma once

#include "platform/win32/Win32.h"

#include <cstddef>
#include <cstdint>

typedef uint64_t QWORD;
typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef DWORD HSTREAM;

// Error codes
#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_NOCHAN 18
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_NO3D 21
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_FREQ 25
#define BASS_ERROR_NOTFILE 27
#define BASS_ERROR_EMPTY 31
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_CODEC 44
#define BASS_ERROR_UNKNOWN -1

// BASS_Init flags
#define BASS_DEVICE_3D 4

// Sample and stream flags
#define BASS_SAMPLE_LOOP 4
#define BASS_SAMPLE_3D 8
#define BASS_SAMPLE_SOFTWARE 0x10
#define BASS_SAMPLE_MUTEMAX 0x20

// BASS_SetConfig options: global volumes, 0..100
#define BASS_CONFIG_GVOL_SAMPLE 4
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6

// BASS_ChannelIsActive
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

// 3D modes
#define BASS_3DMODE_NORMAL 0
#define BASS_3DMODE_RELATIVE 1
#define BASS_3DMODE_OFF 2

// Channel types (BASS_CHANNELINFO::ctype)
#define BASS_CTYPE_SAMPLE 1
#define BASS_CTYPE_STREAM_WAV 0x10001
#define BASS_CTYPE_STREAM_OGG 0x10002

struct BASS_CHANNELINFO {
    DWORD freq;    // the source's own rate
    DWORD chans;   // 1 or 2
    DWORD flags;   // BASS_SAMPLE_*
    DWORD ctype;   // BASS_CTYPE_*
    DWORD origres; // bits per sample of the source
};

// Device. Device 0 is the no-sound device, which always starts: channels
// play and finish in real time, but nothing is heard. 1 (or -1) is the
// default output; 2 and up the further outputs. A real device that cannot be
// opened leaves the layer playing silently (see AudioBackend.h).
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid);
BOOL BASS_Free();
BOOL BASS_Start();
// Pauses all output: channels keep their places until BASS_Start.
BOOL BASS_Pause();
BOOL BASS_Stop();
int BASS_ErrorGetCode();
// The name of a device, null past the last one.
const char* BASS_GetDeviceDescription(DWORD device);

BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);

// 3D: stored, with no audible effect.
BOOL BASS_Set3DFactors(float distf, float rollf, float doppf);
BOOL BASS_Get3DFactors(float* distf, float* rollf, float* doppf);
void BASS_Apply3D();

// Samples: decoded into memory (PCM WAV, Ogg Vorbis). mem: file is a
// pointer to length bytes; else a path, read from offset for length bytes
// (0: to the end). max: channels of the sample at once.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
BOOL BASS_SampleFree(HSAMPLE handle);
// A new channel for every call (onlynew is accepted and changes nothing).
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);

// Streams: decoded while they play. mem as for samples; the file (or its
// byte range) is read by the layer itself while the stream exists.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);

// Channels (a sample's channel or a stream).
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// Only BASS_SAMPLE_LOOP can change; the other bits are kept as they were.
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// A sample's channel is gone once stopped or finished; a stream stays.
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
// BASS_ACTIVE_*; an unknown or finished channel is BASS_ACTIVE_STOPPED.
DWORD BASS_ChannelIsActive(DWORD handle);
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
// Slides each given attribute from its current value to the new one over
// time milliseconds; 0 ms sets it at once.
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time);
BOOL BASS_ChannelIsSliding(DWORD handle);
BOOL BASS_ChannelSet3DAttributes(DWORD handle, int mode, float min, float max, int iangle, int oangle, int outvol);
BOOL BASS_ChannelGet3DAttributes(DWORD handle, DWORD* mode, float* min, float* max, DWORD* iangle, DWORD* oangle,
                                 DWORD* outvol);
// Positions count bytes of the source as 16-bit frames: 2 x channels a frame.
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
QWORD BASS_ChannelGetLength(DWORD handle);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos);
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);

namespace plat {
// The memory report's figure: the bytes of every sample decoded and alive.
size_t AudioSampleBytes();
} // namespace plat
