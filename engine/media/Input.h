#pragma once

#include "engine/core/Result.h"
#include "engine/core/Singleton.h"

#include "platform/dinput/DInput8.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <string>
#include <unordered_map>

namespace zov {

// Keyboard and mouse read once a frame; every key, mouse button and mouse
// direction can carry a press, a hold and a release command line.
class Input : public Singleton<Input> {
public:
    // Key codes: 0-255 keyboard scan codes, then the mouse.
    static constexpr int kMouseLeft = 256;     // buttons 0 to 3: 256 to 259
    static constexpr int kMouseMoveLeft = 260; // then right, down, up, wheel up, wheel down
    static constexpr int kKeyCount = 266;
    static constexpr int kNoKey = 266;

    // Binding kinds, in the order their lines are kept.
    enum Kind { kPress = 0, kHold = 1, kRelease = 2, kKindCount = 3 };

    // Key-state bits.
    static constexpr unsigned char kDownBit = 0x01;
    static constexpr unsigned char kConsoleBit = 0x02; // runs while the console is open ("bindc")

    struct KeyName {
        const char* name;
        int code;
    };
    static const KeyName KeyNames[154];

    Input();

    [[nodiscard]] Result Init();
    Result Shutdown();
    void RetrieveData();
    // The "bind" and "bindc" commands: key name and command line.
    void Bind(bool consoleKey, const std::string& args);
    void SetBinding(int keyCode, int kind, const std::string& line);
    int GetKeyCode(const std::string& commandLine) const;
    void SetMouseExclusive(const bool& exclusive);

    bool IsKeyDown(int keyCode) const;
    unsigned char GetKeyState(int keyCode) const;
    const std::string& GetBinding(int keyCode, int kind) const;

    // Bindings run only once the application's own commands exist.
    void EnableBindings(bool enabled) { mBindingsEnabled = enabled; }
    bool BindingsEnabled() const { return mBindingsEnabled; }

private:
    typedef boost::shared_ptr<IDirectInputDevice8A> DevicePtr;

    bool MayRun(int keyCode, bool consoleOpen) const;
    static void RunLine(std::string line);
    void RunKeyBindings(int keyCode, bool down, bool consoleOpen);
    void ProcessMouseAxes(bool consoleOpen);
    void OnKeyState(int keyCode, int amount, bool active, bool consoleOpen);
    static int FindKeyName(const std::string& name);

    boost::shared_ptr<IDirectInput8A> mDirectInput;
    DevicePtr mKeyboard;
    DevicePtr mMouse;
    unsigned char mKeyStates[kKeyCount];
    std::string mBindings[kKeyCount][kKindCount];
    std::unordered_map<std::string, int> mReverse[kKindCount];
    // Turned on by the loading thread once the game's commands exist, read by the main thread.
    std::atomic<bool> mBindingsEnabled;
};

} // namespace zov
