// Small signal-processing pieces of the synthesiser: oscillators, a state
// variable filter, envelopes and a loop-friendly reverb.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

const double kRate = 44100.0;
const double kPi = 3.14159265358979323846;

// The program's own noise: the same sounds on every build.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x2545F491u) : mState(seed ? seed : 1) {}
    float Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return static_cast<float>(mState) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t mState;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One cycle's value at phase 0..1; square and saw are softened (a few
// harmonics only) so that nothing buzzes.
inline float Oscillate(Wave wave, double phase)
{
    const double x = 2.0 * kPi * phase;
    switch (wave) {
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Square:
        return static_cast<float>(0.8 *
                                  (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5 + std::sin(7 * x) / 7));
    case Wave::Saw:
        return static_cast<float>(0.55 * (std::sin(x) + std::sin(2 * x) / 2 + std::sin(3 * x) / 3 +
                                          std::sin(4 * x) / 4 + std::sin(5 * x) / 5 + std::sin(6 * x) / 6));
    default: return static_cast<float>(std::sin(x));
    }
}

// Chamberlin state variable filter: low, band and high pass at once.
class Filter {
public:
    void Set(double cutoff, double q)
    {
        mF = static_cast<float>(2.0 * std::sin(kPi * std::min(cutoff, kRate / 6.5) / kRate));
        mDamp = static_cast<float>(1.0 / std::max(q, 0.5));
    }
    void Run(float in)
    {
        low += mF * band;
        high = in - low - mDamp * band;
        band += mF * high;
    }
    float low = 0, band = 0, high = 0;

private:
    float mF = 0.1f, mDamp = 1.0f;
};

// Schroeder reverb: four combs in parallel, two all-passes in series.
class Reverb {
public:
    // spread lengthens every delay a little: two reverbs with different
    // spreads make a stereo pair.
    explicit Reverb(size_t spread = 0);
    float Run(float in);

private:
    struct Line {
        std::vector<float> buffer;
        size_t at = 0;
        float state = 0;
    };
    Line mCombs[4];
    Line mPasses[2];
};

// A note's frequency from its name ("A4", "C#3", "Eb5"); 0 for a rest or
// an unknown name.
double NoteFrequency(const std::string& name);

} // namespace soundgen
