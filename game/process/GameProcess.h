#pragma once

#include "game/app/GameState.h"
#include "game/app/PrecacheTask.h"

// Stands in for the screen until it is built: it only says when it is entered.
class GameProcess final : public GameState {
public:
    // The board of a stage (game/field/GameField.h).
    class GameField;

    GameProcess();
    ~GameProcess();

    static void Preload(PrecacheTaskList& tasks);

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void Update(uint32_t dt) override;
};
