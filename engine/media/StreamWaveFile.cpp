/*
 * Opens a music file as a BASS stream that decodes while it plays. LoadFile asks the file system
 * where the name lives. When the name sits inside a pack, the stream reads that entry's byte range
 * of the pack file; otherwise it reads the found path itself. The handle stays 0 with sound off or
 * on failure, and the destructor frees it only when it is non-zero.
 */
#include "engine/media/StreamWaveFile.h"

#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pack.h"
#include "engine/core/Var.h"

namespace zov {

Cache<StreamWaveFile> g_streamWaveCache;

namespace {

// Looping makes the music repeat until it is stopped; the software flag asks BASS to mix it
// without hardware voices.
const DWORD kStreamFlags = BASS_SAMPLE_LOOP | BASS_SAMPLE_SOFTWARE;

} // namespace

StreamWaveFile::StreamWaveFile() : Resource("Stream Wave")
{
}

StreamWaveFile::~StreamWaveFile()
{
    if (mHandle)
        BASS_StreamFree(mHandle);
}

Result StreamWaveFile::LoadFile(const std::string& name)
{
    // The early success leaves mHandle at 0, which Stream reports as having no channel.
    if (snd_on->GetInt() == 0)
        return ZOV_OK;
    LogInfo("Loading %s from file \"%s\"...", mTypeName.c_str(), name.c_str());
    boost::shared_ptr<Pack> pack;
    std::string found;
    if (Failed(FileSystem::Instance()->FindFile(name, &pack, &found))) {
        LogError("Can't open file \"%s\"", name.c_str());
        return ZOV_E_DEVICE;
    }
    mFileName = name;
    // Opened where the file system found it: a bare name would miss a file
    // that only a search path reaches.
    Pack::Position entry = pack ? pack->Find(found) : 0;
    if (pack && entry != pack->End()) {
        int32_t size = 0, offset = 0;
        // Both succeed for an entry Find gave.
        (void)pack->GetEntrySize(entry, &size);
        (void)pack->GetEntryOffset(entry, &offset);
        // For an entry at offset 4096 of size 300000, BASS opens the pack file and reads only
        // bytes 4096 to 304095 as the music file.
        mHandle = BASS_StreamCreateFile(FALSE, pack->GetFileName().c_str(), static_cast<uint32_t>(offset),
                                        static_cast<uint32_t>(size), kStreamFlags);
    } else {
        // found is the path the file system resolved, which may differ from name when a search
        // path supplied it.
        mHandle = BASS_StreamCreateFile(FALSE, found.c_str(), 0, 0, kStreamFlags);
    }
    // A 0 handle means BASS refused the file.
    return mHandle ? ZOV_OK : ZOV_E_DEVICE;
}

} // namespace zov
