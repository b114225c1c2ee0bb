#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>

enum EMusicTrack { EMT_MENU = 0, EMT_GAME = 1, EMT_BONUS = 2, EMT_MAX_TRACKS = 3 };

// The music of menus, play and the bonus level. For now silent: nothing is
// loaded or played.
class MusicManager : public zov::Singleton<MusicManager> {
public:
    MusicManager();
    ~MusicManager() override;

    void LoadStreams();
    void PlayTrack(int track, uint32_t fade);
    void Update(uint32_t dt);
};
