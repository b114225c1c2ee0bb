#include "Effect.h"

#include "Dsp.h"

#include <cmath>
#include <cstdlib>

namespace soundgen {

namespace {

Wave WaveNamed(const std::string& name)
{
    if (name == "triangle")
        return Wave::Triangle;
    if (name == "square")
        return Wave::Square;
    if (name == "saw")
        return Wave::Saw;
    if (name == "noise")
        return Wave::Noise;
    return Wave::Sine;
}

// Adds one strike of a layer at start seconds, pitch scaled.
// A looping effect (period > 0) holds every layer steady and rounds each
// frequency to whole cycles of the period, so the end meets the start.
double WholeCycles(double freq, double period)
{
    return period > 0 ? std::max(1.0, std::round(freq * period)) / period : freq;
}

void RenderLayer(const Section& layer, double start, double pitch, uint32_t seed, double period,
                 std::vector<float>& out)
{
    const Wave wave = WaveNamed(layer.Word("wave", "sine"));
    const double length = period > 0 ? out.size() / kRate : layer.Number("length", 0.2);
    const double f0 = WholeCycles(layer.Number("freq", 440.0) * pitch, period);
    const double f1 = period > 0 ? f0 : layer.Number("freq", f0 / pitch, 1) * pitch;
    const double gain = layer.Number("gain", 0.5);
    const double attack = std::max(layer.Number("attack", 0.002), 0.0005);
    const double decay = layer.Number("decay", 0.1);
    const double lp0 = layer.Number("lowpass", 0.0);
    const double lp1 = layer.Number("lowpass", lp0, 1);
    const double hp = layer.Number("highpass", 0.0);
    const double q = layer.Number("q", 0.7);
    const double fmRatio = layer.Number("fm", 0.0);
    const double fmIndex = layer.Number("fm", 0.0, 1);
    const double vibRate = WholeCycles(layer.Number("vibrato", 0.0), period);
    const double vibDepth = layer.Number("vibrato", 0.0, 1);

    Noise noise(seed);
    Filter lowpass, highpass;
    double phase = 0.0, modPhase = 0.0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    const double fade = 0.004 * kRate; // the last 4 ms always close to silence: no click
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = i / kRate;
        const double along = t / length;
        double env = 1.0;
        if (period <= 0) {
            env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
            if (count - i < fade)
                env *= (count - i) / fade;
        }
        double freq = f0 * std::pow(f1 / f0, along);
        if (vibDepth > 0)
            freq *= std::pow(2.0, vibDepth / 12.0 * std::sin(2 * kPi * vibRate * t));
        float value;
        if (wave == Wave::Noise) {
            value = noise.Next();
        } else if (fmRatio > 0) {
            // The modulation fades with the note: bright strike, mellow ring.
            double mod = fmIndex * env * std::sin(2 * kPi * modPhase);
            value = static_cast<float>(std::sin(2 * kPi * phase + mod));
            modPhase += freq * fmRatio / kRate;
        } else {
            value = Oscillate(wave, phase);
        }
        if (period > 0) {
            // Vibrato as a phase swing: the phase comes back to whole cycles
            // at the end of the period, which a swinging frequency would not.
            const double swing =
                vibDepth > 0 ? f0 * (std::pow(2.0, vibDepth / 12.0) - 1) / (2 * kPi * vibRate) : 0.0;
            phase = f0 * (i + 1) / kRate - swing * std::cos(2 * kPi * vibRate * (i + 1) / kRate);
        } else {
            phase += freq / kRate;
        }
        phase -= std::floor(phase);
        modPhase -= std::floor(modPhase);
        if (lp0 > 0) {
            lowpass.Set(lp0 * std::pow(lp1 / lp0, along), q);
            lowpass.Run(value);
            value = lowpass.low;
        }
        if (hp > 0) {
            highpass.Set(hp, 0.7);
            highpass.Run(value);
            value = highpass.high;
        }
        out[first + i] += static_cast<float>(value * env * gain);
    }
}

} // namespace

std::vector<float> RenderEffect(const Description& description, int variant)
{
    const Section& head = description.sections[0];
    const double length = head.Number("length", 0.5);
    const int variants = static_cast<int>(head.Number("variants", 1));
    // Variants spread evenly around the written pitch.
    const double offset = variants > 1 ? (variant - (variants - 1) / 2.0) * head.Number("vary", 1.0) : 0.0;
    const double pitch = std::pow(2.0, offset / 12.0);
    // A loop renders two periods and keeps the second: the filters have
    // settled by then, so nothing jumps where the loop starts over.
    const bool loop = head.Number("loop", 0) != 0;
    const double period = loop ? length : 0.0;
    std::vector<float> out(static_cast<size_t>(length * kRate) * (loop ? 2 : 1), 0.0f);
    uint32_t seed = 0x9E3779B9u + static_cast<uint32_t>(variant) * 7919u;
    for (size_t s = 1; s < description.sections.size(); ++s) {
        const Section& layer = description.sections[s];
        const double start = layer.Number("start", 0.0);
        std::vector<std::string> arpeggio = layer.All("arpeggio");
        if (arpeggio.empty())
            arpeggio.push_back("0");
        const double step = layer.Number("step", 0.08);
        for (size_t k = 0; k < arpeggio.size(); ++k)
            RenderLayer(layer, start + k * step, pitch * std::pow(2.0, std::atof(arpeggio[k].c_str()) / 12.0),
                        seed + static_cast<uint32_t>(s * 131 + k), period, out);
    }
    if (loop)
        out.erase(out.begin(), out.begin() + out.size() / 2);
    const double wet = head.Number("reverb", 0.0);
    if (wet > 0 && !loop) {
        Reverb reverb;
        for (float& v : out)
            v += static_cast<float>(wet * reverb.Run(v));
    }
    // Every effect peaks at its level: loudness is set in the description.
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    const double level = head.Number("level", 0.7);
    if (peak > 0)
        for (float& v : out)
            v = static_cast<float>(v * level / peak);
    if (loop)
        return out;
    // The reverb tail ends inside the sound: a short fade closes it.
    const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(0.01 * kRate));
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    return out;
}

} // namespace soundgen
