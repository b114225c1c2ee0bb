// soundgen: renders the game's sounds and music from the text descriptions
// in a folder: sounds/*.synth become sounds/NAME.wav (NAME_1.wav ... for
// effects with variants), music/*.synth become music/NAME.ogg.
//   soundgen <description folder> <game folder>
#include "AudioFiles.h"
#include "Description.h"
#include "Effect.h"
#include "Music.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Renders each .synth file in the sounds folder; a file that fails to load or write marks the run
// as failed, but the loop still goes on to the remaining files.
bool MakeSounds(const fs::path& from, const fs::path& to)
{
    bool ok = true;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().extension() != ".synth")
            continue;
        soundgen::Description description;
        if (!description.Load(entry.path().string(), {"layer"})) {
            ok = false;
            continue;
        }
        const std::string name = entry.path().stem().string();
        // The variant count comes from the first section and defaults to 1; for example, variants
        // 3 writes NAME_1.wav to NAME_3.wav, rendered with indices 0 to 2, while 0 or less writes
        // nothing.
        const int variants = static_cast<int>(description.sections[0].Number("variants", 1));
        for (int v = 0; v < variants; ++v) {
            const std::string file = variants > 1 ? name + "_" + std::to_string(v + 1) + ".wav" : name + ".wav";
            // The call comes before && ok so that every write still runs after an earlier failure.
            ok = soundgen::WriteWav((to / file).string(), soundgen::RenderEffect(description, v), 1) && ok;
        }
    }
    return ok;
}

bool MakeMusic(const fs::path& from, const fs::path& to)
{
    bool ok = true;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().extension() != ".synth")
            continue;
        soundgen::Description description;
        if (!description.Load(entry.path().string(), {"track"})) {
            ok = false;
            continue;
        }
        const std::string file = entry.path().stem().string() + ".ogg";
        // RenderMusic returns interleaved stereo, which the 2 matches.
        ok = soundgen::WriteOgg((to / file).string(), soundgen::RenderMusic(description), 2, 0.4f) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, apart from 1 for a failed render.
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen <description folder> <game folder>\n");
        return 2;
    }
    const fs::path from = argv[1], to = argv[2];
    bool ok = MakeSounds(from / "sounds", to / "sounds");
    // Music is built even when sounds failed, since MakeMusic is called before && ok.
    ok = MakeMusic(from / "music", to / "music") && ok;
    return ok ? 0 : 1;
}
