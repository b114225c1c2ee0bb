#pragma once

#include "game/base/GameState.h"

#include "engine/core/Singleton.h"

#include <boost/shared_ptr.hpp>

#include <mutex>

// Owns the three screens and switches between them, at most once a frame,
// when asked. A request is kept only while none is pending; the current
// screen may hold a pending switch back (CanLeave) for a transition.
// Requests come from the main thread and from the start script on the
// loading thread: the request fields are guarded by a lock, and no screen's
// operation runs under it (an Enter may request again).
// Declared here so that the screens and the profiles may ask for a screen;
// defined with the making of the screens at the top (game/app/StateManager.cpp).
class StateManager : public zov::Singleton<StateManager> {
public:
    StateManager();
    ~StateManager() override;

    // A loading task: the screens' script globals and the screens themselves.
    void Init();
    // Stores the request when none is pending; indexes outside the three
    // screens are refused with a warning.
    void RequestState(const int& index, const int& parameter);
    // Once a frame: applies a pending switch the current screen lets go.
    void Update();

    // The screen of that index (empty before Init or out of range).
    boost::shared_ptr<GameState> GetState(const int& index) const;
    // Puts a screen in its place (Init does; tests give their own).
    void SetState(const int& index, const boost::shared_ptr<GameState>& state);
    // Releases every screen and forgets the current one and any request.
    void Release();

    const boost::shared_ptr<GameState>& GetCurrent() const { return mCurrent; }
    int GetCurrentIndex() const;
    int GetRequestedIndex() const;

private:
    static bool IsScreenIndex(const int& index) { return index >= 0 && index < EGS_MAX_STATES; }

    boost::shared_ptr<GameState> mStates[EGS_MAX_STATES];
    boost::shared_ptr<GameState> mCurrent;
    mutable std::mutex mRequestMutex; // guards the three indexes below
    int mCurrentIndex;
    int mRequestedIndex;
    int mParameter;
};
