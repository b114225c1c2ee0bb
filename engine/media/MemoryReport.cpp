/*
 * Writes one memory report to the log. It gives the process figures from the platform, then
 * measures every cached texture level by level and sums the results four ways: all together, by
 * folder, by size class and by format. After that come the cube textures of the cache, the
 * device's resource totals, and the pack, Lua and sound figures. Each group is kept in a std::map
 * keyed by its label, so the groups are logged in sorted order; if the process read fails, only
 * its line is left out.
 */
#include "engine/media/MemoryReport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/core/Pack.h"
#include "engine/media/CubemapTexture.h"
#include "engine/media/Texture.h"

#include "platform/bass/Bass.h"
#include "platform/d3d8/D3D8.h"
#include "platform/host/ProcessMemory.h"

#include <map>

namespace zov {

namespace {

double Mb(size_t bytes)
{
    // These are binary megabytes: 1572864 bytes give 1.5.
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// What a group of textures takes.
struct Share {
    size_t count = 0;
    size_t picture = 0; // the pictures at level 0, as drawn
    size_t texture = 0; // the textures, every level, power-of-two sides
    size_t levels = 0;  // of texture: the levels below the first
    size_t system = 0;  // held in our memory
    size_t device = 0;  // held by the driver

    void Add(const Share& s)
    {
        count += s.count;
        picture += s.picture;
        texture += s.texture;
        levels += s.levels;
        system += s.system;
        device += s.device;
    }
};

// The folder of a texture name: its base image's path without the file.
std::string FolderOf(const std::string& name)
{
    const std::string base = name.substr(0, name.find_first_of(":*"));
    const size_t slash = base.rfind('\\');
    return slash == std::string::npos ? std::string("(no folder)") : base.substr(0, slash);
}

const char* SizeClassOf(unsigned width, unsigned height)
{
    // Classes go by pixel count, not by sides. 512x32 is 16384 pixels and falls in "up to
    // 256x256", while 128x32 is 4096 pixels and falls in "up to 64x64".
    const size_t pixels = static_cast<size_t>(width) * height;
    if (pixels <= 64 * 64)
        return "up to 64x64";
    if (pixels <= 256 * 256)
        return "up to 256x256";
    if (pixels <= 1024 * 1024)
        return "up to 1024x1024";
    return "larger";
}

std::string FormatName(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_DXT1: return "DXT1";
    case D3DFMT_DXT3: return "DXT3";
    case D3DFMT_DXT5: return "DXT5";
    // Other formats print as their number; D3DFMT_UNKNOWN, left by a texture without a Direct3D
    // texture, prints as "format 0".
    default: return "format " + std::to_string(format);
    }
}

// One texture's share; its format through the out parameter.
Share ShareOf(const Texture& texture, D3DFORMAT& format)
{
    Share s;
    s.count = 1;
    format = D3DFMT_UNKNOWN;
    IDirect3DTexture8* d3d = texture.GetTexture2D();
    // A texture without a Direct3D texture still counts as one, with zero bytes.
    if (!d3d)
        return s;
    D3DSURFACE_DESC desc;
    for (DWORD level = 0; level < d3d->GetLevelCount(); ++level) {
        // A level whose description can't be read adds nothing.
        if (d3d->GetLevelDesc(level, &desc) != D3D_OK)
            continue;
        s.texture += desc.Size;
        if (level == 0) {
            format = desc.Format;
            // The picture's part of the first level, at the level's bytes a pixel.
            const double pixels = static_cast<double>(desc.Width) * desc.Height;
            // Example: a 256x256 level 0 of 262144 bytes (4 bytes a pixel) holding a 200x100
            // picture gives 262144 * 20000 / 65536 = 80000 bytes.
            s.picture = static_cast<size_t>(static_cast<double>(desc.Size) * texture.GetWidth() *
                                            texture.GetHeight() / pixels);
        } else {
            s.levels += desc.Size;
        }
    }
    plat::GetTextureMemory(d3d, s.system, s.device);
    return s;
}

void LogShare(const char* label, const std::string& what, const Share& s)
{
    LogInfo("Memory report \"%s\":   %s: %u, pictures %.1f MB, textures %.1f MB (lower levels %.1f MB), "
            "ours %.1f MB, driver's %.1f MB",
            label, what.c_str(), static_cast<unsigned>(s.count), Mb(s.picture), Mb(s.texture), Mb(s.levels),
            Mb(s.system), Mb(s.device));
}

} // namespace

void LogMemoryReport(const std::string& label)
{
    const char* l = label.c_str();
    plat::ProcessMemory process;
    if (plat::ReadProcessMemory(process))
        LogInfo("Memory report \"%s\": resident %.1f MB, peak %.1f MB, anonymous %.1f MB; heap in use %.1f MB, "
                "kept free %.1f MB",
                l, Mb(process.resident), Mb(process.peakResident), Mb(process.anonymous), Mb(process.heapInUse),
                Mb(process.heapKept));

    Share all;
    std::map<std::string, Share> byFolder, bySize, byFormat;
    for (const auto& entry : g_textureCache.GetEntries()) {
        // Null entries are skipped entirely and do not count.
        if (!entry.second)
            continue;
        D3DFORMAT format;
        const Share s = ShareOf(*entry.second, format);
        all.Add(s);
        byFolder[FolderOf(entry.first)].Add(s);
        // The size class uses the texture's sides, not the picture's GetWidth and GetHeight that
        // ShareOf uses for the picture bytes.
        bySize[SizeClassOf(entry.second->GetTextureWidth(), entry.second->GetTextureHeight())].Add(s);
        byFormat[FormatName(format)].Add(s);
    }
    LogShare(l, "textures of the cache", all);
    for (const auto& f : byFolder)
        LogShare(l, "folder " + f.first, f.second);
    for (const auto& s : bySize)
        LogShare(l, "size " + s.first, s.second);
    for (const auto& f : byFormat)
        LogShare(l, "format " + f.first, f.second);

    size_t cubes = 0;
    for (const auto& entry : g_cubemapCache.GetEntries()) {
        size_t system = 0, device = 0;
        if (entry.second && entry.second->GetD3DTexture())
            plat::GetTextureMemory(entry.second->GetD3DTexture(), system, device);
        // Cube textures add our bytes plus the driver's; null entries add 0.
        cubes += system + device;
    }
    const plat::DeviceMemory device = plat::GetDeviceMemory();
    LogInfo("Memory report \"%s\": device: textures %u (cube textures of the cache %.1f MB), ours %.1f MB, "
            "driver's %.1f MB; buffers %u, ours %.1f MB, driver's %.1f MB; image surfaces %.1f MB; "
            "targets %.1f MB",
            l, static_cast<unsigned>(device.textures), Mb(cubes), Mb(device.textureSystemBytes),
            Mb(device.textureDeviceBytes), static_cast<unsigned>(device.buffers), Mb(device.bufferSystemBytes),
            Mb(device.bufferDeviceBytes), Mb(device.surfaceBytes), Mb(device.targetBytes));

    size_t entries = 0;
    const FileSystem::Mounts mounts = FileSystem::Instance()->GetMounts();
    // Null packs still count in the number of packs but add no entries.
    for (const auto& pack : mounts.packs)
        entries += pack ? pack->GetCount() : 0;
    LogInfo("Memory report \"%s\": packs %u (%u entries), Lua %.1f MB, decoded sounds %.1f MB", l,
            static_cast<unsigned>(mounts.packs.size()), static_cast<unsigned>(entries),
            Mb(LuaScript::Instance()->GetMemoryBytes()), Mb(plat::AudioSampleBytes()));
}

} // namespace zov
