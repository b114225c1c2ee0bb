/*
 * Holds the out-of-line parts of the signal helpers: the reverb's delay lines and its per-sample
 * step, and the conversion from note name to frequency.
 */
#include "Dsp.h"

#include <cctype>
#include <string>

namespace soundgen {

Reverb::Reverb(size_t spread)
{
    // Delay lengths in samples; spread adds to every comb, and a third as much to each all-pass.
    const size_t combs[4] = {1557, 1617, 1491, 1422};
    const size_t passes[2] = {225, 556};
    for (int i = 0; i < 4; ++i)
        mCombs[i].buffer.assign(combs[i] + spread, 0.0f);
    for (int i = 0; i < 2; ++i)
        mPasses[i].buffer.assign(passes[i] + spread / 3, 0.0f);
}

float Reverb::Run(float in)
{
    float out = 0.0f;
    for (Line& comb : mCombs) {
        float delayed = comb.buffer[comb.at];
        // A damped comb: the tail darkens as it fades.
        comb.state = delayed * 0.7f + comb.state * 0.3f;
        comb.buffer[comb.at] = in + comb.state * 0.82f;
        comb.at = (comb.at + 1) % comb.buffer.size();
        out += delayed;
    }
    // The four combs are averaged; each all-pass then stores the input plus half its delayed
    // sample and outputs the delayed sample minus half of what it stored.
    out *= 0.25f;
    for (Line& pass : mPasses) {
        float delayed = pass.buffer[pass.at];
        float fed = out + delayed * 0.5f;
        pass.buffer[pass.at] = fed;
        pass.at = (pass.at + 1) % pass.buffer.size();
        out = delayed - fed * 0.5f;
    }
    return out;
}

double NoteFrequency(const std::string& name)
{
    if (name.empty() || name[0] == 'r')
        return 0.0;
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G')
        return 0.0;
    // Semitones above C within the octave; an accidental moves it by one, so "Cb4" gives -1, a
    // semitone below C4.
    int semitone = semitones[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#')
        ++semitone, ++i;
    else if (i < name.size() && name[i] == 'b')
        --semitone, ++i;
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return 0.0;
    int octave = name[i] - '0';
    // MIDI numbering puts A4 at 69: A4 gives (4+1)·12+9 = 69 and 440 Hz, and C4 gives 60 and about
    // 261.6 Hz. Only one octave digit is read.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace soundgen
