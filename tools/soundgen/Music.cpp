/*
 * Renders a music description into interleaved stereo samples built to repeat. RenderMusic cycles
 * through each track's note tokens until the bars are filled. It asks PlayNote for each note's
 * mono sound, pans it into left and right buffers, and wraps any tail past the end back to the
 * beginning. A reverb run twice over the mix and a final scale to the head's level complete the
 * result. PlayNote keeps no state between calls beyond the seed it is given.
 */
#include "Music.h"

#include "Dsp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace soundgen {

namespace {

// One note of an instrument, mono, tail included.
std::vector<float> PlayNote(const std::string& instrument, double freq, double seconds, uint32_t seed)
{
    Noise noise(seed);
    // The release is how long the sound continues after the held time; 0.4 held seconds of pad
    // give a 1.6 s buffer, 70560 samples.
    double release = 0.15;
    if (instrument == "pad")
        release = 1.2;
    else if (instrument == "bell")
        release = 2.5;
    else if (instrument == "pluck")
        release = 1.0;
    const double total = seconds + release;
    std::vector<float> out(static_cast<size_t>(total * kRate), 0.0f);
    Filter filter;
    // The pad uses all three phases, started a third apart; the other instruments use only
    // phase[0].
    double phase[3] = {0, 0.33, 0.66}, modPhase = 0;
    // Karplus-Strong string for the pluck: a noise burst in a delay line.
    std::vector<float> string;
    size_t at = 0;
    if (instrument == "pluck" && freq > 0) {
        // The delay length sets the pitch: 440 Hz gives 44100/440 truncated to 100 samples, and
        // the minimum of 2 keeps the wrap below meaningful.
        string.resize(std::max<size_t>(2, static_cast<size_t>(kRate / freq)));
        for (float& v : string)
            v = noise.Next() * 0.5f;
        // A smoothed burst: a softer pick, no hiss at every note.
        for (int pass = 0; pass < 3; ++pass)
            for (size_t i = 1; i < string.size(); ++i)
                string[i] = 0.5f * (string[i] + string[i - 1]);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // Held, then released: the release is exponential after the note's end.
        const double after = t > seconds ? std::exp(-(t - seconds) / (release / 4)) : 1.0;
        double v = 0;
        if (instrument == "pad") {
            double attack = std::min(1.0, t / 0.5);
            for (int k = 0; k < 3; ++k) {
                // Three saws detuned by -0.4%, 0 and +0.4% beat against each other.
                const double detune = 1.0 + (k - 1) * 0.004;
                v += Oscillate(Wave::Saw, phase[k]) / 3;
                phase[k] += freq * detune / kRate;
                phase[k] -= std::floor(phase[k]);
            }
            // The cutoff sweeps between 400 and 1400 Hz once every ten seconds.
            filter.Set(900 + 500 * std::sin(2 * kPi * 0.1 * t), 0.8);
            filter.Run(static_cast<float>(v));
            v = filter.low * attack * after;
        } else if (instrument == "bell") {
            // The bell keeps its own envelope, ignoring the release. Its modulator runs at 3.5
            // times the pitch, and its index falls from 1.8 with a 0.25 s time constant, so the
            // tone mellows faster than the 0.9 s amplitude decay.
            const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.9);
            v = std::sin(2 * kPi * phase[0] + 1.8 * std::exp(-t / 0.25) * std::sin(2 * kPi * modPhase)) * env;
            phase[0] += freq / kRate;
            modPhase += freq * 3.5 / kRate;
            phase[0] -= std::floor(phase[0]);
            modPhase -= std::floor(modPhase);
        } else if (instrument == "pluck") {
            const size_t next = (at + 1) % string.size();
            const float sample = string[at];
            // Averaging neighbours with a gain just under 0.5 is the string's loss: high partials
            // die first and the whole loop slowly decays.
            string[at] = 0.498f * (string[at] + string[next]);
            at = next;
            v = sample * after;
        } else if (instrument == "bass") {
            const double env = std::min(1.0, t / 0.008) * (0.6 + 0.4 * std::exp(-t / 0.25)) * after;
            v = (std::sin(2 * kPi * phase[0]) + 0.25 * std::sin(4 * kPi * phase[0])) * env;
            phase[0] += freq / kRate;
            phase[0] -= std::floor(phase[0]);
        } else if (instrument == "lead") {
            const double env = std::min(1.0, t / 0.03) * (0.7 + 0.3 * std::exp(-t / 0.3)) * after;
            const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.0 * t) * std::min(1.0, t / 0.4);
            v = Oscillate(Wave::Triangle, phase[0]) * env;
            phase[0] += freq * vib / kRate;
            phase[0] -= std::floor(phase[0]);
        } else if (instrument == "kick") {
            // The kick's pitch drops from 120 Hz toward 45 Hz and ignores freq, which is why drum
            // tracks can trigger it with "x".
            const double f = 45 + 75 * std::exp(-t / 0.03);
            v = std::sin(2 * kPi * phase[0]) * std::exp(-t / 0.12);
            phase[0] += f / kRate;
            phase[0] -= std::floor(phase[0]);
        } else if (instrument == "hat" || instrument == "shaker") {
            // Hats and shakers are highpassed noise with a fixed cutoff and a short exponential
            // decay.
            filter.Set(instrument == "hat" ? 8000 : 4500, 0.7);
            filter.Run(noise.Next());
            v = filter.high * std::exp(-t / (instrument == "hat" ? 0.025 : 0.06));
        }
        out[i] = static_cast<float>(v);
    }
    // Whatever rings at the end of the buffer closes smoothly.
    const size_t fade = std::min<size_t>(out.size(), 256);
    // Since i runs from 0, the very last sample is scaled to exactly zero.
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    return out;
}

} // namespace

std::vector<float> RenderMusic(const Description& description)
{
    const Section& head = description.sections[0];
    // A beat in seconds: tempo 100 gives 0.6 s, so the default 4 × 8 = 32 beats last 19.2 s,
    // 846720 frames.
    const double beat = 60.0 / head.Number("tempo", 100);
    const double beats = head.Number("beats", 4) * head.Number("bars", 8);
    const size_t frames = static_cast<size_t>(std::llround(beats * beat * kRate));
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    // One seed is shared by all tracks and bumped per note, so every note gets its own noise, yet
    // the same description always renders the same.
    uint32_t seed = 12345;
    for (size_t s = 1; s < description.sections.size(); ++s) {
        const Section& track = description.sections[s];
        const std::string instrument = track.Word("instrument", "pad");
        const double gain = track.Number("gain", 0.3);
        const double pan = track.Number("pan", 0.0);
        // Equal-power pan.
        const double gl = gain * std::cos((pan + 1) * kPi / 4), gr = gain * std::sin((pan + 1) * kPi / 4);
        const std::vector<std::string> notes = track.All("notes");
        if (notes.empty())
            continue;
        double at = 0;
        // The notes repeat cyclically until the track fills the loop; the 1e-9 stops a length sum
        // that rounds just below the total from starting one more note.
        for (size_t n = 0; at < beats - 1e-9; n = (n + 1) % notes.size()) {
            const std::string& token = notes[n];
            const size_t colon = token.find(':');
            // A token is note names joined by '+' with an optional ":beats" length, one beat by
            // default; "C4+E4+G4:2" plays a chord for two beats.
            const double length = colon == std::string::npos ? 1.0 : std::atof(token.c_str() + colon + 1);
            std::stringstream chord(token.substr(0, colon));
            for (std::string name; std::getline(chord, name, '+');) {
                const double freq = NoteFrequency(name);
                const bool drum = instrument == "kick" || instrument == "hat" || instrument == "shaker";
                // Rests and unknown names are skipped, yet time still advances; drum tracks also
                // accept "x", which reaches PlayNote with frequency 0.
                if (freq <= 0 && !(drum && name == "x"))
                    continue;
                // Notes are held for 95% of their length, leaving a short release between repeated
                // notes.
                std::vector<float> note = PlayNote(instrument, freq, length * beat * 0.95, seed++);
                const size_t start = static_cast<size_t>(std::llround(at * beat * kRate));
                for (size_t i = 0; i < note.size(); ++i) {
                    const size_t j = (start + i) % frames; // tails come round to the start
                    left[j] += static_cast<float>(note[i] * gl);
                    right[j] += static_cast<float>(note[i] * gr);
                }
            }
            at += length;
        }
    }
    const double wet = head.Number("reverb", 0.2);
    std::vector<float> out(frames * 2);
    // Different delay lengths on each side make the two wet signals differ, widening the stereo
    // image.
    Reverb reverbLeft(0), reverbRight(23);
    // Only the second pass is kept, so the reverb's state at the start already carries the tail of
    // the loop's end.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < frames; ++i) {
            const float mono = 0.5f * (left[i] + right[i]);
            const float wl = reverbLeft.Run(mono), wr = reverbRight.Run(mono);
            if (pass == 1) {
                out[i * 2] = static_cast<float>(left[i] + wet * wl);
                out[i * 2 + 1] = static_cast<float>(right[i] + wet * wr);
            }
        }
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // Peak normalisation: the loudest sample becomes level, whatever the track gains add up to.
    const double level = head.Number("level", 0.7);
    if (peak > 0)
        for (float& v : out)
            v = static_cast<float>(v * level / peak);
    return out;
}

} // namespace soundgen
