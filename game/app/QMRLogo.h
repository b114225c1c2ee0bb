#pragma once

#include "game/app/GameState.h"

#include "engine/ui/UIInterface.h"

// The logo and loading screen, driven by the application while loading
// runs. For now it shows the loading interface only and lets go at once.
class QMRLogo final : public GameState {
public:
    QMRLogo();
    ~QMRLogo();

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void RenderInterface() override;
    void Update(uint32_t dt) override;
    zov::UIInterface* GetInterface() override { return &mInterface; }
    bool CanLeave(const int& next) override;

    // Its root is set by the application from the loading interface.
    zov::UIInterface& GetUIInterface() { return mInterface; }

private:
    zov::UIInterface mInterface;
};
