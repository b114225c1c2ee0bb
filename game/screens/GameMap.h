#pragma once

#include "game/app/GameState.h"
#include "game/app/PlayerProfile.h"
#include "game/app/PrecacheTask.h"
#include "game/screens/GameMapPoints.h"

#include "engine/core/Vec2.h"
#include "engine/ui/UIInterface.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zov {
class Shader;
class UIObject;
class UIRepository;
} // namespace zov

// The map screen: the nine locations' towns and cities, which of them the
// player has reached, the choice of the next stage, and the slide to and
// from the play screen. The point file "config\game_map.config" is read by
// the object itself (its text-script part: GameMapPoints.cpp).
//
// Object, entering and the switch rules: GameMap.cpp; the
// sub-state clock: GameMapUpdate.cpp; drawing: GameMapRender.cpp; stage
// moves and their effect: GameMapStages.cpp; input and developer events:
// GameMapInput.cpp; the preload list and repository: GameMapPreload.cpp;
// script class: GameMapBindings.cpp.
class GameMap final : public GameState, public GameMapPoints {
public:
    enum ESubState {
        EGMS_IDLE = 0,
        EGMS_TO_PLAY = 1,    // the map slides out over the play screen
        EGMS_TO_MENU = 2,    // fading to black
        EGMS_FROM_PLAY = 3,  // the map slides back in
        EGMS_FROM_OTHER = 4, // fading out of black
    };
    // The icons, in the order of the shader list.
    enum EPointShader {
        EPS_CITY_VISITED = 0,
        EPS_CITY_NOT_VISITED,
        EPS_CITY_CURRENT,
        EPS_TOWN_VISITED,
        EPS_TOWN_NOT_VISITED,
        EPS_TOWN_CURRENT,
        EPS_WHITE_ALPHA, // the fade's plate
        EPS_COUNT
    };

    static constexpr const char* kShaderFiles[EPS_COUNT] = {
        "textures\\interface\\gm_city_visited.shader",
        "textures\\interface\\gm_city_not_visited.shader",
        "textures\\interface\\gm_city_current.shader",
        "textures\\interface\\gm_town_visited.shader",
        "textures\\interface\\gm_town_not_visited.shader",
        "textures\\interface\\gm_town_current.shader",
        "textures\\system\\white_alpha.shader",
    };
    static constexpr int kStagesPerLocation = 5;
    static constexpr int kCityStage = PlayerProfile::GameModeData::kLastStage;
    static constexpr int kLastLocation = PlayerProfile::GameModeData::kLastLocation;
    // Slides and fades run this long.
    static constexpr uint32_t kTransitionTime = 20000;

    GameMap();
    ~GameMap() override;

    // The map's controls, filled by the preload list.
    static zov::UIRepository& GetRepository();
    static void Preload(PrecacheTaskList& tasks);

    int Init() override;
    int Enter(const int& previous, const int& parameter) override;
    void Leave() override;
    void Render() override;
    void RenderInterface() override;
    void RenderPost() override;
    void Update(uint32_t dt) override;
    void UpdateInterface(uint32_t dt) override;
    zov::UIInterface* GetInterface() override;
    bool OnMouse(float x, float y, unsigned message, WPARAM wParam) override;
    void ProcessEvent(const std::string& event) override;
    bool CanLeave(const int& next) override;

    void NextStage();
    void PrevStage();
    // Back from a stage: the play screen has moved the profile on already.
    void MarkStageFromPlay();
    void ShowStageEffect();

    // Script class "GameMap".
    void ChangeGameMode(int mode);
    void ResetGame();

    // Which icon a point of (location, stage) shows for the given current and
    // reached pairs.
    static EPointShader PointShader(int location, int stage, int currentLocation, int currentStage,
                                    int reachedLocation, int reachedStage);
    // The share of a slide or fade done after time ticks, 0 to 1.
    static float Progress(uint32_t time);
    // The map layer's horizontal offset in a sub-state at a progress.
    static float SlideOffset(int subState, float progress);

    // Read by tests and tools.
    int GetSubState() const { return mSubState; }
    uint32_t GetTime() const { return mTime; }
    // The point a press at viewport units (from the top-left corner) picks, or -1.
    int PickPoint(float x, float y) const;

private:
    // The whole back buffer per interface unit, on each axis.
    zov::Vec2 PixelsPerUnit() const;
    // The last pointer position a mouse message gave, in centred units.
    bool GetCursorUnits(zov::Vec2& units) const;
    void DrawPoints(float offset);
    void SetLabelShown(bool shown);
    boost::shared_ptr<GameState> PlayScreen() const;

    int mSubState;
    uint32_t mTime;
    zov::UIInterface mInterface;
    zov::Vec2 mCitySize;
    zov::Vec2 mTownSize;
    boost::shared_ptr<zov::Shader> mShaders[EPS_COUNT];
    boost::shared_ptr<zov::UIObject> mNewGameLabel;
    boost::shared_ptr<zov::UIObject> mPostRender;
    // This host reads the pointer from its messages only: the last one seen.
    bool mHasMouse;
    float mMouseX, mMouseY; // window pixels
};
