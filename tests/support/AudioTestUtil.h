// Helpers of the sound tests: WAV files made in memory, a device on the
// manual output that the test advances itself, and sox's measurements of a
// rendered file.
#pragma once

#include "platform/bass/AudioBackend.h"
#include "platform/bass/Bass.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test {

inline void PutLE(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A RIFF WAVE image of interleaved samples (-1..1): PCM of 8, 16, 24 or 32
// bits, or 32-bit floats.
inline std::string MakeWav(const std::vector<float>& samples, int channels, int rate = 44100, int bits = 16,
                           bool isFloat = false)
{
    std::string data;
    for (float v : samples) {
        if (isFloat) {
            uint32_t raw;
            std::memcpy(&raw, &v, 4);
            PutLE(data, raw, 4);
        } else if (bits == 8) {
            PutLE(data, static_cast<uint32_t>(std::lround(v * 127.0f) + 128), 1);
        } else {
            const double scale = std::ldexp(1.0, bits - 1) - 1;
            PutLE(data, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * scale))), bits / 8);
        }
    }
    std::string out = "RIFF";
    PutLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, isFloat ? 3 : 1, 2);
    PutLE(out, static_cast<uint32_t>(channels), 2);
    PutLE(out, static_cast<uint32_t>(rate), 4);
    PutLE(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    PutLE(out, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLE(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    PutLE(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// A mono sine of the given length at the given amplitude.
inline std::vector<float> Sine(double hz, double seconds, double amplitude, int rate = 44100)
{
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * hz * i / rate));
    return out;
}

// The sound device on the manual output for one test: nothing plays unless
// the test renders.
class ManualDevice {
public:
    explicit ManualDevice(int device = 1)
    {
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Manual);
        ok = BASS_Init(device, 44100, 0, nullptr, nullptr) != FALSE;
    }
    ~ManualDevice()
    {
        BASS_Free();
        plat::audio::SetOutputBackend(plat::audio::OutputBackend::Automatic);
        for (DWORD option : {BASS_CONFIG_GVOL_SAMPLE, BASS_CONFIG_GVOL_STREAM, BASS_CONFIG_GVOL_MUSIC})
            BASS_SetConfig(option, 100);
    }
    // The next frames of the mix, interleaved stereo.
    std::vector<float> Render(uint32_t frames)
    {
        std::vector<float> out(frames * 2);
        plat::audio::RenderManual(out.data(), frames);
        return out;
    }
    bool ok;
};

// Writes interleaved stereo floats as a 32-bit float WAV file.
inline void WriteStereoWav(const std::string& path, const std::vector<float>& stereo)
{
    std::ofstream(path, std::ios::binary) << MakeWav(stereo, 2, 44100, 32, true);
}

inline bool HaveSox()
{
    return std::system("sox --version > /dev/null 2>&1") == 0;
}

// sox's "stats" for a file: each row's name (as "RMS lev dB") to its
// columns (overall, then one per channel).
inline std::map<std::string, std::vector<double>> SoxStats(const std::string& path,
                                                           const std::string& effects = "")
{
    std::map<std::string, std::vector<double>> rows;
    std::string command = "sox " + path + " -n " + effects + " stats 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return rows;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // The name runs to the first number: two or more blanks end it.
        size_t end = text.find("  ");
        if (end == std::string::npos)
            continue;
        std::string name = text.substr(0, end);
        std::istringstream values(text.substr(end));
        std::vector<double> columns;
        for (std::string v; values >> v;)
            columns.push_back(v == "-inf" ? -1e9 : std::atof(v.c_str()));
        rows[name] = columns;
    }
    pclose(pipe);
    return rows;
}

inline double SoxDuration(const std::string& path)
{
    FILE* pipe = popen(("soxi -D " + path + " 2>/dev/null").c_str(), "r");
    double seconds = -1;
    if (pipe) {
        if (std::fscanf(pipe, "%lf", &seconds) != 1)
            seconds = -1;
        pclose(pipe);
    }
    return seconds;
}

} // namespace test
