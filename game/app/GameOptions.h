#pragma once

// The player's settings. For now the defaults only: nothing is read,
// written or applied.
class GameOptions {
public:
    enum EScreenResolution { ESR_800X600 = 0, ESR_1024X768 = 1, ESR_1280X1024 = 2, ESR_MAX_RESOLUTIONS = 3 };

    GameOptions();

    void ApplyVideoMode(EScreenResolution resolution);
    void SaveGameOptions();
    [[nodiscard]] bool CanSupportScreenResolution(EScreenResolution resolution);
};
