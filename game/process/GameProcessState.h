#pragma once

// The play screen's state; each has its own update.
enum EGameProcessState {
    EGPS_PLAY = 0,
    EGPS_GAME_BONUS_TARGET = 1,
    EGPS_STAGE_COMPLETE = 2,
    EGPS_BONUS_LEVEL = 3,
    EGPS_ASSEMBLE_IMAGE = 4,
    EGPS_LEVEL_INTRO = 5,
    EGPS_BONUS_DELIVERY = 6,
    EGPS_ASSEMBLE_IMAGE_INTRO = 7,
    EGPS_BONUS_LEVEL_INTRO = 8,
    EGPS_FINALE = 9
};
