/*
 * Holds the player's settings and turns them into a video mode and audio volumes. The
 * constructor's order matters: the adapter's modes are enumerated first so an old options file can
 * replace the rates found. The file is read next, then the stored resolution is applied, falling
 * back to the best supported one. The volumes are set last. mSupportedMaxRefreshRates holds one
 * rate per resolution, with kNoRefreshRate marking a mode the adapter lacks; every resolution
 * query and ApplyVideoMode read it.
 */
#include "game/player/GameOptions.h"

#include "game/base/GameConsole.h"

#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/SaveFile.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/Var.h"
#include "engine/media/Audio.h"
#include "engine/media/Render.h"

namespace {

struct ModeSize {
    unsigned width, height;
};
// Indexed by EScreenResolution, so its order must follow the enum values 0..2.
const ModeSize kModeSizes[GameOptions::ESR_MAX_RESOLUTIONS] = {{800, 600}, {1024, 768}, {1280, 1024}};

// Best first: what the largest-mode choice and a missing mode fall back to.
const GameOptions::EScreenResolution kFallbackOrder[] = {GameOptions::ESR_1280X1024, GameOptions::ESR_1024X768,
                                                         GameOptions::ESR_800X600};

// Engine variables may be absent; missing supplies the value in that case.
int VarInt(const zov::Var* var, int missing)
{
    return var ? var->GetInt() : missing;
}

// An absent volume variable reads as full volume, 1.
float VarFloat(const zov::Var* var)
{
    return var ? var->GetFloat() : 1.0f;
}

} // namespace

// mScreenResolution starts at ESR_MAX_RESOLUTIONS, so without an options file ApplyVideoMode picks
// the best supported resolution.
GameOptions::GameOptions(const std::string& dataFolder)
    : mMusicVol(0.5f), mSoundVol(0.75f), mScreenResolution(ESR_MAX_RESOLUTIONS), mFullscreen(true),
      mShowHelps(true), mFilePath(dataFolder + "\\options.dat")
{
    // Every resolution starts unsupported, and EnumerateVideoModes marks the ones it finds.
    mSupportedMaxRefreshRates.fill(kNoRefreshRate);
    EnumerateVideoModes();
    LoadGameOptions();
    ApplyVideoMode(mScreenResolution);
    ApplyVolumes();
}

GameOptions::EScreenResolution GameOptions::Normalised(int resolution)
{
    // For example, 1 gives ESR_1024X768, while -1, 3 or 7 give ESR_MAX_RESOLUTIONS.
    return resolution >= ESR_800X600 && resolution < ESR_MAX_RESOLUTIONS
               ? static_cast<EScreenResolution>(resolution)
               : ESR_MAX_RESOLUTIONS;
}

void GameOptions::EnumerateVideoModes()
{
    zov::Render* render = zov::Render::Instance();
    IDirect3D8* d3d = render->GetD3D();
    IDirect3DDevice8* device = render->GetDevice();
    // Without a Direct3D object or device, no mode is found and every rate stays kNoRefreshRate.
    // ApplyVideoMode then keeps 800x600 and sets it with no rate.
    if (!d3d || !device)
        return;
    D3DDEVICE_CREATION_PARAMETERS creation;
    if (device->GetCreationParameters(&creation) != D3D_OK)
        return;
    const UINT count = d3d->GetAdapterModeCount(creation.AdapterOrdinal);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        if (d3d->EnumAdapterModes(creation.AdapterOrdinal, i, &mode) != D3D_OK)
            continue;
        // Only 32-bit formats are counted, which is why the log line prints 32 bits per pixel.
        if (mode.Format != D3DFMT_X8R8G8B8 && mode.Format != D3DFMT_A8R8G8B8)
            continue;
        zov::LogInfo("Found video mode: %dx%d@%d, %d bpp", static_cast<int>(mode.Width),
                     static_cast<int>(mode.Height), static_cast<int>(mode.RefreshRate), 32);
        for (int r = 0; r < ESR_MAX_RESOLUTIONS; ++r) {
            // Keeps the highest rate below kRefreshRateLimit for each listed size: modes of
            // 1024x768 at 60, 75, 85 and 100 leave 85 stored.
            if (mode.Width != kModeSizes[r].width || mode.Height != kModeSizes[r].height ||
                mode.RefreshRate >= kRefreshRateLimit)
                continue;
            unsigned& stored = mSupportedMaxRefreshRates[r];
            if (stored == kNoRefreshRate || stored < mode.RefreshRate)
                stored = mode.RefreshRate;
        }
    }
}

void GameOptions::LoadGameOptions()
{
    (void)zov::LoadArchiveFile(mFilePath, "GameOptions", [this](zov::SaveIArchive& ar) {
        ar >> boost::serialization::make_nvp("GameOptions", *this);
    });
}

void GameOptions::SaveGameOptions()
{
    (void)zov::SaveArchiveFile(mFilePath, "GameOptions", [this](zov::SaveOArchive& ar) {
        ar << boost::serialization::make_nvp("GameOptions", *this);
    });
}

void GameOptions::ApplyVideoMode(int resolution)
{
    EScreenResolution chosen = Normalised(resolution);
    // A known resolution that the adapter lacks is treated like no choice at all.
    if (chosen == ESR_MAX_RESOLUTIONS || mSupportedMaxRefreshRates[chosen] == kNoRefreshRate) {
        chosen = ESR_800X600;
        for (EScreenResolution candidate : kFallbackOrder)
            if (CanSupportScreenResolution(candidate)) {
                chosen = candidate;
                break;
            }
    }
    mScreenResolution = chosen;
    // When the desktop settings are kept, the choice is still stored, so GetScreenResolution
    // reports it, but no switch is made.
    if (VarInt(game_cfg_use_current_display_settings, 0) != 0)
        return;

    // Full screen needs both the option and the engine variable, and the variable reads as 1 when
    // absent.
    const bool fullScreen = mFullscreen && VarInt(game_cfg_video_fullscreen, 1) != 0;
    const ModeSize& size = kModeSizes[chosen];
    const unsigned rate = mSupportedMaxRefreshRates[chosen];
    const D3DFORMAT format = D3DFMT_X8R8G8B8;
    zov::Render* render = zov::Render::Instance();
    if (zov::Failed(render->SetVideoMode(fullScreen, size.width, size.height,
                                         rate == kNoRefreshRate ? nullptr : &rate, &format))) {
        // On failure the same size is set again in a window, with no rate or format, and that
        // call's result is ignored.
        zov::LogError("Can't switch to fullscreen mode!");
        (void)render->SetVideoMode(false, size.width, size.height, nullptr, nullptr);
    }
}

bool GameOptions::CanSupportScreenResolution(int resolution) const
{
    const EScreenResolution r = Normalised(resolution);
    return r != ESR_MAX_RESOLUTIONS && mSupportedMaxRefreshRates[r] != kNoRefreshRate;
}

unsigned GameOptions::GetSupportedMaxRefreshRate(int resolution) const
{
    const EScreenResolution r = Normalised(resolution);
    return r == ESR_MAX_RESOLUTIONS ? kNoRefreshRate : mSupportedMaxRefreshRates[r];
}

void GameOptions::SetMusicVolume(float volume)
{
    mMusicVol = volume;
    ApplyMusicVolume();
}

void GameOptions::SetSoundVolume(float volume)
{
    mSoundVol = volume;
    ApplySoundVolume();
}

void GameOptions::SetFullscreen(bool fullscreen)
{
    mFullscreen = fullscreen;
    ApplyVideoMode(mScreenResolution);
}

void GameOptions::ApplyVolumes()
{
    ApplyMusicVolume();
    ApplySoundVolume();
}

// Music plays as streams and effects as samples: each setting changes its
// own global volume and leaves the others as they are.
void GameOptions::ApplyMusicVolume()
{
    (void)zov::Audio::Instance()->SetVolumes(VarFloat(zov::snd_vol_sample), mMusicVol,
                                             VarFloat(zov::snd_vol_music));
}

// The sound volume goes in the first (sample) slot; the other two volumes are read from the
// engine's variables.
void GameOptions::ApplySoundVolume()
{
    (void)zov::Audio::Instance()->SetVolumes(mSoundVol, VarFloat(zov::snd_vol_stream),
                                             VarFloat(zov::snd_vol_music));
}
