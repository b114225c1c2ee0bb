/*
 * Holds one GameState per screen index and switches between them only from Update. RequestState
 * stores one pending request under mRequestMutex, and later requests are ignored until it
 * completes. Update copies the request under the lock, then outside it asks the current screen
 * CanLeave, calls Leave, and calls Enter on the new one with the previous index and the parameter.
 * EGS_MAX_STATES stands for no current screen and for no pending request. Init registers the Lua
 * globals and bindings before it builds the screens; Release drops every screen and resets both
 * indices.
 */
#include "game/base/StateManager.h"

#include "game/process/GameProcess.h"
#include "game/process/GameProcessBindings.h"
#include "game/screens/GameMap.h"
#include "game/screens/GameMapBindings.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MainMenuBindings.h"

#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"

#include <boost/make_shared.hpp>
#include <luabind/luabind.hpp>

// Both indices start at EGS_MAX_STATES, so nothing is current or pending; the first valid request
// is accepted.
StateManager::StateManager() : mCurrentIndex(EGS_MAX_STATES), mRequestedIndex(EGS_MAX_STATES), mParameter(0)
{
}

StateManager::~StateManager()
{
}

void StateManager::Init()
{
    {
        // The loading thread runs this while the main thread may call into Lua.
        zov::LuaScript::ScopedLock lock;
        // Without a Lua state, the globals and bindings are skipped, but the screens are still
        // created and initialised.
        if (lua_State* state = zov::LuaScript::Instance()->GetState()) {
            luabind::object globals = luabind::globals(state);
            globals["EGS_MAIN_MENU"] = static_cast<int>(EGS_MAIN_MENU);
            globals["EGS_GAME_MAP"] = static_cast<int>(EGS_GAME_MAP);
            globals["EGS_GAME_PROCESS"] = static_cast<int>(EGS_GAME_PROCESS);
            globals["EGS_MAX_STATES"] = static_cast<int>(EGS_MAX_STATES);
            // Before the screens: the play screen's constructor sets its globals.
            RegisterGameProcessBindings(state);
            RegisterGameMapBindings(state);
            RegisterMainMenuBindings(state);
        }
    }
    SetState(EGS_MAIN_MENU, boost::make_shared<MainMenu>());
    SetState(EGS_GAME_PROCESS, boost::make_shared<GameProcess>());
    SetState(EGS_GAME_MAP, boost::make_shared<GameMap>());
    // Each slot from 0 up to EGS_MAX_STATES is called, so every one must be filled by the SetState
    // calls above.
    for (int i = 0; i < EGS_MAX_STATES; ++i)
        (void)mStates[i]->Init(); // each screen logs its own failures
}

void StateManager::RequestState(const int& index, const int& parameter)
{
    // A stored index without a screen would stay pending and block every
    // later request: a faulty script must not be able to do that.
    if (!IsScreenIndex(index)) {
        zov::LogWarning("Request of screen %d refused: there is no such screen", index);
        return;
    }
    std::lock_guard<std::mutex> lock(mRequestMutex);
    // A request is pending while the requested index differs from the current one, and the first
    // one wins. Asking for the current screen with nothing pending changes nothing.
    if (mRequestedIndex != mCurrentIndex)
        return;
    mRequestedIndex = index;
    mParameter = parameter;
}

void StateManager::Update()
{
    int requested, current, parameter;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        requested = mRequestedIndex;
        current = mCurrentIndex;
        parameter = mParameter;
    }
    // Until a valid request arrives, Update does nothing.
    if (requested == EGS_MAX_STATES)
        return;
    if (mCurrent) {
        // A refusal keeps the request pending, so the switch is tried again on every Update.
        // QMRLogo, for example, refuses until its phases end.
        if (requested == current || !mCurrent->CanLeave(requested))
            return;
        mCurrent->Leave();
    }
    mCurrent = mStates[requested];
    if (mCurrent) {
        // On the first switch, the previous index passed to Enter is EGS_MAX_STATES.
        mCurrent->Enter(current, parameter);
        std::lock_guard<std::mutex> lock(mRequestMutex);
        // Requests made meanwhile were dropped: one was pending.
        mCurrentIndex = requested;
        // Resetting the parameter keeps an old value from reaching the next request.
        mParameter = 0;
    }
}

int StateManager::GetCurrentIndex() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mCurrentIndex;
}

int StateManager::GetRequestedIndex() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mRequestedIndex;
}

boost::shared_ptr<GameState> StateManager::GetState(const int& index) const
{
    // An index out of range gives an empty pointer and is never used to read the array.
    return IsScreenIndex(index) ? mStates[index] : boost::shared_ptr<GameState>();
}

void StateManager::SetState(const int& index, const boost::shared_ptr<GameState>& state)
{
    if (IsScreenIndex(index))
        mStates[index] = state;
}

void StateManager::Release()
{
    // The current screen is dropped as well as every slot. With both indices reset, Update does
    // nothing until a new request arrives.
    mCurrent.reset();
    for (auto& state : mStates)
        state.reset();
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mCurrentIndex = EGS_MAX_STATES;
    mRequestedIndex = EGS_MAX_STATES;
    mParameter = 0;
}
