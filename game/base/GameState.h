#pragma once

#include "platform/win32/Win32.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <string>

namespace zov {
class UIInterface;
}

// The index of a screen; also visible to scripts as globals.
enum EGameStateType {
    EGS_MAIN_MENU = 0,
    EGS_GAME_MAP = 1,
    EGS_GAME_PROCESS = 2,
    EGS_MAX_STATES = 3 // the count; also no screen and no request
};

// Base of the screens. The destructor is not virtual: screens are held and
// released through shared pointers made from their own class, never deleted
// through this base.
class GameState : private boost::noncopyable {
public:
    [[nodiscard]] virtual int Init() = 0;
    // previous: the index of the screen left (EGS_MAX_STATES for none).
    virtual int Enter(const int& previous, const int& parameter) = 0;
    virtual void Leave() = 0;
    virtual void Render() = 0;
    virtual void RenderInterface() {}
    virtual void RenderPost() {}
    virtual void Update(uint32_t dt) = 0;
    virtual void UpdateInterface(uint32_t dt) {}
    virtual zov::UIInterface* GetInterface() { return nullptr; }
    // x and y in window pixels.
    virtual bool OnMouse(float x, float y, unsigned message, WPARAM wParam) { return false; }
    virtual void ProcessEvent(const std::string& event) {}
    // Asked each frame while a switch to next is pending; false holds it.
    virtual bool CanLeave(const int& next) { return true; }

protected:
    GameState() {}
    ~GameState() {}
};
