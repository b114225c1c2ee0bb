// Writes the binary seeds of the fuzz targets, made by the engine's own
// writers where it has them: packs by the pack builder, DDS files and cache
// entries by the texture saver, pictures by the image writer.
//   fuzz_seeds <folder>   seeds go to <folder>/<target>/
#include "FuzzSupport.h"
#include "MixedRecord.h"
#include "SavedForms.h"
#include "SeedEffects.h"

#include "support/AudioTestUtil.h"
#include "support/ImageTestUtil.h"
#include "support/OggEncoder.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Pack.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/Render.h"
#include "engine/media/Texture.h"

#include "game/player/Highscores.h"

#include "platform/d3d8/D3DX8.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The output folder from the command line. main sets it before any writer runs, and Write builds
// every seed's path from it.
std::string gOut;

// Returns a file's bytes unchanged. A file that cannot be opened gives an empty string rather than
// an error, so CacheEntries checks the size of what it reads.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Saves one seed as <out>/<target>/<name>. The target's folder is created on every call, and a
// file of the same name is replaced.
void Write(const std::string& target, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(gOut + "/" + target);
    std::ofstream(gOut + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// The packs are built in the scratch folder and then copied out, because the Shutdown that
// StartEngine registers removes that folder at exit.
void Packs()
{
    const std::string folder = fuzz::Scratch() + "packed";
    // "sub" and "Sub" differ only in case. On a case-sensitive file system the pack gets two
    // folder names that collide once lookups lower-case them.
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_directories(folder + "/Sub");
    std::ofstream(folder + "/a.txt") << "alpha";
    // An empty file, so the pack holds a zero-length entry.
    std::ofstream(folder + "/Sub/B.txt") << "";
    std::ofstream(folder + "/sub/c.cfg") << "exec c.cfg\n";
    zov::Pack pack;
    if (pack.Build(folder, fuzz::Scratch() + "seed.pack") < 0)
        fuzz::Fail(__FILE__, __LINE__, "the seed pack was not built");
    pack.Close();
    Write("pack", "three_files.pack", ReadWhole(fuzz::Scratch() + "seed.pack"));
    std::filesystem::create_directories(fuzz::Scratch() + "empty");
    if (pack.Build(fuzz::Scratch() + "empty", fuzz::Scratch() + "empty.pack") < 0)
        fuzz::Fail(__FILE__, __LINE__, "the empty seed pack was not built");
    pack.Close();
    Write("pack", "empty.pack", ReadWhole(fuzz::Scratch() + "empty.pack"));
}

// A small picture with every channel varying, alpha included.
std::vector<uint32_t> Picture(unsigned w, unsigned h)
{
    // Builds the picture row by row, one ARGB value per pixel: alpha 0x40 + 0x30·x, red 0x20·x,
    // green 0x40·y, blue 0x80. For example, pixel (3, 2) is 0xD0608080. With a width of 5, column
    // 4's alpha is 0x100, and shifting that by 24 leaves 0 in 32 bits.
    std::vector<uint32_t> argb;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            argb.push_back(((0x40u + 0x30u * x) << 24) | ((0x20u * x) << 16) | ((0x40u * y) << 8) | 0x80u);
    return argb;
}

// The write callback for stb. context is the std::string passed with each call, so every chunk the
// encoder emits is appended and the string ends up holding the whole file.
void AppendTo(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void Images()
{
    const unsigned w = 4, h = 3;
    const std::vector<uint32_t> argb = Picture(w, h);
    std::vector<uint8_t> rgba;
    // Reorders ARGB into the R, G, B, A bytes stb expects. Each cast keeps the low byte of the
    // shifted value, so 0x70200080 (pixel 1, 0) becomes 20 00 80 70.
    for (uint32_t c : argb) {
        rgba.push_back(static_cast<uint8_t>(c >> 16));
        rgba.push_back(static_cast<uint8_t>(c >> 8));
        rgba.push_back(static_cast<uint8_t>(c));
        rgba.push_back(static_cast<uint8_t>(c >> 24));
    }
    std::string png, jpg, bmp, tga;
    stbi_write_png_to_func(AppendTo, &png, w, h, 4, rgba.data(), w * 4);
    stbi_write_jpg_to_func(AppendTo, &jpg, w, h, 4, rgba.data(), 90);
    stbi_write_bmp_to_func(AppendTo, &bmp, w, h, 4, rgba.data());
    stbi_write_tga_to_func(AppendTo, &tga, w, h, 4, rgba.data()); // run-length coded
    Write("image", "picture.png", png);
    Write("image", "picture.jpg", jpg);
    Write("image", "picture.bmp", bmp);
    Write("image", "picture_rle.tga", tga);
    // test::MakeTga writes the uncompressed TGA forms alongside stb's run-length one. The second
    // call passes false, and its output is saved as picture24.tga.
    Write("image", "picture.tga", test::MakeTga(w, h, argb));
    Write("image", "picture24.tga", test::MakeTga(w, h, argb, false));
}

// The texture saver's DDS file of a picture loaded into the format.
std::string Dds(const std::string& picture, D3DFORMAT format, UINT levels, bool cube)
{
    // The device exists only after StartDevice has run, which main does before any writer.
    IDirect3DDevice8* device = zov::Render::Instance()->GetDevice();
    IDirect3DBaseTexture8* texture = nullptr;
    HRESULT hr;
    // Both branches load the in-memory picture into format through D3DX, in the managed pool and
    // with no image filter. levels 0 asks for the full mipmap chain.
    if (cube) {
        IDirect3DCubeTexture8* created = nullptr;
        hr =
            D3DXCreateCubeTextureFromFileInMemoryEx(device, picture.data(), static_cast<UINT>(picture.size()),
                                                    D3DX_DEFAULT, levels, 0, format, D3DPOOL_MANAGED,
                                                    D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &created);
        texture = created;
    } else {
        IDirect3DTexture8* created = nullptr;
        hr = D3DXCreateTextureFromFileInMemoryEx(device, picture.data(), static_cast<UINT>(picture.size()),
                                                 D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, format, D3DPOOL_MANAGED,
                                                 D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &created);
        texture = created;
    }
    if (hr < 0)
        fuzz::Fail(__FILE__, __LINE__, "a seed texture did not load");
    // Every call saves to the same scratch path, so the file is read back before the next call
    // overwrites it.
    const std::string path = fuzz::Scratch() + "seed.dds";
    if (D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture, nullptr) < 0)
        fuzz::Fail(__FILE__, __LINE__, "a seed DDS was not written");
    texture->Release();
    return ReadWhole(path);
}

// DXT formats code 4x4 blocks, so the block-compressed seeds come from the 4x4 picture.
// argb_levels asks for every level, which for 4x4 is three (4x4, 2x2, 1x1). argb4444 asks for two
// levels of the 4x2 picture (4x2 and 2x1).
void DdsFiles()
{
    const std::string square = test::MakeTga(4, 4, Picture(4, 4));
    const std::string wide = test::MakeTga(4, 2, Picture(4, 2));
    Write("dds", "argb_levels.dds", Dds(square, D3DFMT_A8R8G8B8, 0, false));
    Write("dds", "rgb565.dds", Dds(wide, D3DFMT_R5G6B5, 1, false));
    Write("dds", "argb4444.dds", Dds(wide, D3DFMT_A4R4G4B4, 2, false));
    Write("dds", "l8.dds", Dds(wide, D3DFMT_L8, 1, false));
    Write("dds", "dxt1.dds", Dds(square, D3DFMT_DXT1, 1, false));
    Write("dds", "dxt5.dds", Dds(square, D3DFMT_DXT5, 1, false));
    Write("dds", "cube.dds", Dds(test::MakeTga(2, 2, Picture(2, 2)), D3DFMT_X8R8G8B8, 1, true));
    // The DDS reader is also an image loader.
    Write("image", "picture.dds", Dds(wide, D3DFMT_A8R8G8B8, 1, false));
}

// The cache's own entry for a picture: its side file's six values, then the DDS file.
void CacheEntries()
{
    // The picture goes into the scratch folder, which StartEngine made the first search path, so
    // LoadFile can find it there.
    fuzz::WriteScratchFile("seedpic.tga", test::MakeTga(5, 3, Picture(5, 3)));
    zov::Texture texture;
    if (texture.LoadFile("seedpic") < 0)
        fuzz::Fail(__FILE__, __LINE__, "the cache seed picture did not load");
    // Points the cache at the scratch folder, so SaveToCache writes both its file and its side
    // file there.
    zov::g_texture_cache_folder->SetValue(fuzz::Scratch());
    texture.SaveToCache("fz");
    const std::string file = fuzz::Scratch() + zov::LowerName(zov::Texture::GetCacheFileName("fz"));
    const std::string info = ReadWhole(file + ".info");
    // A side file shorter than kCacheInfoBytes, including the empty result when it is missing,
    // means the entry was not written.
    if (info.size() < zov::Texture::kCacheInfoBytes)
        fuzz::Fail(__FILE__, __LINE__, "the cache seed was not written");
    Write("texture_cache", "entry_5x3", info.substr(0, zov::Texture::kCacheInfoBytes) + ReadWhole(file));
    Write("texture_cache", "values_only", info.substr(0, zov::Texture::kCacheInfoBytes));
}

} // namespace

// The high-score file as the game writes it (the defaults, and a table with
// a short name and one with characters beyond U+FFFF), and a mixed record.
void SaveArchives()
{
    const std::string folder = fuzz::Scratch() + "highscores";
    std::filesystem::create_directories(folder);
    // The table lives in its own scratch folder, and highscores.dat there is read back after each
    // stage.
    Highscores scores(folder);
    scores.AddScore(L"Quenmoor", 100000, 1);
    Write("save_archive", "highscores_defaults.dat", ReadWhole(folder + "/highscores.dat"));
    scores.AddScore(L"A", 1000000, 0);
    // A character beyond U+FFFF, then a lone high surrogate, 0xD800, then "x".
    scores.AddScore(L"\U0001F600\xD800x", 550000, 1);
    Write("save_archive", "highscores_added.dat", ReadWhole(folder + "/highscores.dat"));

    // Every field gets a value other than its default, so each one shows in the bytes. Both bit
    // sets have their first and last bits set (0 and 32 of 33, 9 of 10), names holds an empty
    // string, and labels[1] holds a lone surrogate while labels[0] stays at its default.
    fuzz::MixedRecord record;
    record.number = -7;
    record.ratio = 0.25f;
    record.flag = true;
    record.mode = fuzz::ModeClassic;
    record.key = "key";
    record.name = L"name\U0001F600";
    record.ints = {{1, 2, 3}};
    record.floats = {{0.5f, 1.5f, 2.5f}};
    record.names = {{L"", L"a", L"bc", L"def"}};
    record.bits.set(0).set(32);
    record.label.id = 1;
    record.label.text = L"label";
    record.label.size = 3;
    record.marks.id = 2;
    record.marks.marks.set(9);
    record.marks.counts = {{4, 5, 6}};
    record.labels[1].text = L"\xD800";
    std::ostringstream out;
    {
        // The archive lives in this block so that it is destroyed, along with anything it writes
        // at that point, before out.str() is taken.
        zov::SaveOArchive archive(out);
        archive << record;
    }
    Write("save_archive", "mixed_record.dat", out.str());
}

// A running particle system of two sub-systems, a composite holding a
// sprite, a progress bar, a dummy and a composite of its own, then one
// seed for each effect class, running, and one with no effect, then the
// help picture's.
void SavedForms()
{
    const std::string text = "particle_system { update_period 50\n"
                             " subsystem { max_particles 5 lifetime 900 life_variation 100 size 3 velocity 20\n"
                             "  colors_envelope { 0 : 0xFFFFFFFF 255 : 0x00FF0000 } }\n"
                             " subsystem { max_particles 2 lifetime 400 spawn_count 1 }\n"
                             "}\n";
    zov::ParticleSystem system;
    if (system.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size())) < 0)
        fuzz::Fail(__FILE__, __LINE__, "the seed particle system did not load");
    // Four updates of 120 make 480 in all, against a lifetime of 900 for the first sub-system, so
    // the system is saved while it runs.
    for (int i = 0; i < 4; ++i)
        system.Update(120);
    zov::UIComposite root, inner;
    zov::UISprite sprite;
    zov::UIProgress progress;
    zov::UIDummy dummy;
    sprite.SetName("sprite");
    progress.SetProgressValue(0.5f);
    // root holds sprite, progress and inner, and inner holds dummy, so the archive nests one
    // composite inside another.
    inner.AddChild(&dummy);
    root.AddChild(&sprite);
    root.AddChild(&progress);
    root.AddChild(&inner);
    {
        std::ostringstream out;
        fuzz::WriteSavedForms(out, system, &root, boost::shared_ptr<Effect>());
        Write("saved_forms", "system_and_controls.dat", out.str());
    }
    // The controls are stack objects destroyed in reverse order, children before the composites
    // that hold them. Emptying the composites first leaves them with no pointers to destroyed
    // controls.
    root.ClearChildren();
    inner.ClearChildren();

    // The effects play this file wherever they load one.
    const std::string particles = "particle_system { is_2d 1 update_period 50\n"
                                  " subsystem { max_particles 4 lifetime 2000 size 8 velocity 10 } }\n";
    // Every effect gets the same small 2D system under each name it may load. The files are
    // written before SeedEffects runs, because that call builds the effects.
    std::filesystem::create_directories(fuzz::Scratch() + "resources/effects");
    for (const char* name : fuzz::kSeedParticleFiles)
        fuzz::WriteScratchFile(std::string("resources/effects/") + name + ".ps", particles);
    for (const fuzz::SeedEffect& seed : fuzz::SeedEffects()) {
        std::ostringstream out;
        // No control, and the same particle system in front of every effect.
        fuzz::WriteSavedForms(out, system, nullptr, seed.effect);
        Write("saved_forms", std::string(seed.name) + ".dat", out.str());
    }

    // The help picture with each of what it can hold: a picture (named only
    // where its shader loads), a locked demonstration egg, the rune with its
    // particles.
    static const struct {
        const char* name;
        EHelpMessageType message;
    } kHelpSeeds[] = {{"help_picture", EHMT_BASIC_MOVE},
                      {"help_egg", EHMT_FIRST_LOCK},
                      {"help_rune", EHMT_GAME_BONUSES}};
    for (const auto& seed : kHelpSeeds) {
        // A fresh help picture for each message, updated by 700 before it is saved as the control.
        HelpImageRender help;
        help.SetHelpMessage(seed.message);
        help.Update(700);
        std::ostringstream out;
        fuzz::WriteSavedForms(out, system, &help, boost::shared_ptr<Effect>());
        Write("saved_forms", std::string(seed.name) + ".dat", out.str());
    }
}

// WAV files of every sample format the decoder takes, and Ogg Vorbis streams:
// mono, stereo, and a chain whose second link has another channel count.
void Sounds()
{
    const std::vector<float> mono = test::Sine(440, 0.02, 0.5, 22050);
    std::vector<float> stereo;
    for (float v : mono) {
        stereo.push_back(v);
        stereo.push_back(-v);
    }
    Write("wav", "pcm8_mono.wav", test::MakeWav(mono, 1, 22050, 8));
    Write("wav", "pcm16_stereo.wav", test::MakeWav(stereo, 2, 22050, 16));
    Write("wav", "pcm24_mono.wav", test::MakeWav(mono, 1, 11025, 24));
    Write("wav", "pcm32_stereo.wav", test::MakeWav(stereo, 2, 44100, 32));
    Write("wav", "float_mono.wav", test::MakeWav(mono, 1, 22050, 32, true));
    Write("ogg", "mono.ogg", test::EncodeVorbis(mono, 1, 22050, 1));
    Write("ogg", "stereo.ogg", test::EncodeVorbis(stereo, 2, 22050, 2));
    // Two complete Vorbis streams placed end to end make a chained Ogg file, with a mono second
    // link after a stereo first.
    Write("ogg", "stereo_then_mono.ogg",
          test::EncodeVorbis(stereo, 2, 22050, 3) + test::EncodeVorbis(mono, 1, 22050, 4));
}

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder, is required; otherwise the program prints its usage
    // and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    gOut = argv[1];
    // Starts the engine and the recording device first: Dds needs the device, and every writer
    // uses the scratch folder that StartEngine creates.
    fuzz::StartDevice();
    Packs();
    Images();
    DdsFiles();
    CacheEntries();
    SaveArchives();
    SavedForms();
    Sounds();
    // On return, the Shutdown registered by StartEngine removes the scratch folder. The seeds have
    // already been copied under gOut.
    return 0;
}
