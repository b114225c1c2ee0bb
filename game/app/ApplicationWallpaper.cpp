// A location's background picture as the desktop's wallpaper.
#include "game/app/Application.h"

#include "game/field/LocationConfig.h"

#include "engine/core/Log.h"
#include "engine/media/ITexture.h"
#include "engine/media/Shader.h"

#include "platform/d3d8/D3DX8.h"
#include "platform/host/Desktop.h"

namespace {

// The background pictures are painted at this size.
const RECT kWallpaperRect = {0, 0, 1280, 1024};

// The picture of the background shader's first texture, level 0; null,
// with the warning given, when any step fails.
IDirect3DSurface8* BackgroundSurface(const std::string& shaderName)
{
    // The shader comes from the shader cache by name. A null one gives the warning and a null
    // result, so the caller stops before any file is written.
    const boost::shared_ptr<zov::Shader> shader = zov::g_shaderCache.Get(shaderName);
    if (!shader) {
        zov::LogWarning("Can't load background color shader");
        return nullptr;
    }
    boost::shared_ptr<zov::ITexture> texture;
    // Only the first entry's texture is looked at. A shader with no entries leaves the texture
    // empty and falls to the absence warning below.
    if (!shader->GetEntries().empty())
        texture = shader->GetEntries().front().record.texture;
    IDirect3DBaseTexture8* base = texture ? texture->GetD3DTexture() : nullptr;
    // Only a plain 2D texture has surface levels, so any other resource type is refused before the
    // cast below.
    if (!base || base->GetType() != D3DRTYPE_TEXTURE) {
        zov::LogWarning("Texture for background color shader is absent");
        return nullptr;
    }
    IDirect3DSurface8* surface = nullptr;
    // A negative HRESULT is a failure. A surface that is returned carries a reference, which the
    // caller must release.
    if (static_cast<IDirect3DTexture8*>(base)->GetSurfaceLevel(0, &surface) < 0 || !surface) {
        zov::LogWarning("Can't get background texture surface level");
        return nullptr;
    }
    return surface;
}

} // namespace

void Application::SetWallpaper(int location)
{
    zov::LogInfo("Setting background %d as wallpaper...", location);
    LocationConfig config;
    // The config file number is the location plus one, so location 0 reads the file numbered 1.
    if (zov::Failed(LoadLocationConfig(g_locationConfigCache, config, LocationConfigFileName(location + 1)))) {
        zov::LogWarning("Can't load location config");
        return;
    }
    IDirect3DSurface8* surface = BackgroundSurface(config.background_shader);
    if (!surface)
        return;
    const std::string path = mDataFolder + "\\Quenmoor Wallpaper.bmp";
    // Only the 1280 by 1024 rectangle of the surface is saved, as a BMP in the data folder. The
    // surface is released whether or not the save worked.
    const HRESULT saved = D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, surface, nullptr, &kWallpaperRect);
    surface->Release();
    if (saved < 0) {
        zov::LogWarning("Can't save surface to file");
        return;
    }
    std::string failure;
    // A failure here leaves the bitmap on disk, and the warning names its path.
    if (!plat::SetDesktopWallpaper(path, failure))
        zov::LogWarning("Can't set the wallpaper: %s; the picture stays in %s", failure.c_str(), path.c_str());
}
