/*
 * Reads the keyboard and mouse through DirectInput once per RetrieveData call and turns their
 * changes into command lines run by Cmd. Each key code (scan codes, four mouse buttons and six
 * mouse directions) keeps a state byte with a down bit and a console bit, plus one line for each
 * Kind. Every poll updates the down bit, even when lines may not run. Bind and SetBinding fill the
 * lines and keep mReverse, which maps a line back to one key per kind for GetKeyCode. Init must
 * succeed before polling, and Shutdown releases the mouse, the keyboard and then the DirectInput
 * object.
 */
#include "engine/media/Input.h"

#include "engine/core/Cmd.h"
#include "engine/core/Engine.h"
#include "engine/core/IUnknownDeleter.h"
#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"

#include <cctype>
#include <cstring>

namespace zov {

namespace {

// This is both the number of motion records the mouse device may queue between polls and the size
// of the array ProcessMouseAxes reads them into, so the two stay equal.
const DWORD kMouseBufferSize = 256;

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ValidKey(int keyCode)
{
    // kNoKey equals kKeyCount, so it fails this test and the accessors treat it as no key.
    return keyCode >= 0 && keyCode < Input::kKeyCount;
}

} // namespace

Input::Input() : mBindingsEnabled(false)
{
    std::memset(mKeyStates, 0, sizeof(mKeyStates));
}

Result Input::Init()
{
    LogInfo("%s", "");
    LogInfo("Initialization input system:");
    HWND window = Engine::Instance()->GetWindow();
    Result r = ZOV_OK;
    // The do/while(false) lets each failing step break to the shared closing log line and return
    // that step's result; objects created before the failure stay held.
    do {
        void* object = nullptr;
        r = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr);
        if (Failed(r)) {
            LogError("Creating DirectInput object failed!");
            break;
        }
        mDirectInput.reset(static_cast<IDirectInput8A*>(object), IUnknownDeleter());
        LogInfo("...creating DirectInput object: OK");

        IDirectInputDevice8A* device = nullptr;
        r = mDirectInput->CreateDevice(GUID_SysKeyboard, &device, nullptr);
        if (Failed(r)) {
            LogError("Creating keyboard input device failed!");
            break;
        }
        mKeyboard.reset(device, IUnknownDeleter());
        LogInfo("...creating keyboard input device: OK");
        // Results of the set-up calls are not checked: a device that can't
        // be acquired now is acquired again by the first failing poll.
        (void)mKeyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        (void)mKeyboard->SetDataFormat(&c_dfDIKeyboard);
        (void)mKeyboard->Acquire();

        device = nullptr;
        r = mDirectInput->CreateDevice(GUID_SysMouse, &device, nullptr);
        if (Failed(r)) {
            LogError("Creating mouse input device failed!");
            break;
        }
        mMouse.reset(device, IUnknownDeleter());
        LogInfo("...creating mouse input device: OK");
        (void)mMouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
        (void)mMouse->SetDataFormat(&c_dfDIMouse);
        // DIPROP_BUFFERSIZE lets the mouse queue up to kMouseBufferSize motion records, which
        // ProcessMouseAxes reads with GetDeviceData.
        DIPROPDWORD buffer;
        buffer.diph.dwSize = sizeof(DIPROPDWORD);
        buffer.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        buffer.diph.dwObj = 0;
        buffer.diph.dwHow = DIPH_DEVICE;
        buffer.dwData = kMouseBufferSize;
        (void)mMouse->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph);
        (void)mMouse->Acquire();
    } while (false);
    LogInfo("%s", "");
    return r;
}

Result Input::Shutdown()
{
    // Releases run in the reverse order of creation. A missing device or object is logged and
    // turns the result into ZOV_E_INVALID, but the remaining steps still run.
    Result r = ZOV_OK;
    LogInfo("%s", "");
    LogInfo("Shutting down input system:");
    if (mMouse) {
        LogInfo("...releasing mouse input device: OK");
        (void)mMouse->Unacquire();
        mMouse.reset();
    } else {
        LogInfo("Releasing %s input device failed!", "mouse");
        r = ZOV_E_INVALID;
    }
    if (mKeyboard) {
        LogInfo("...releasing keyboard input device: OK");
        (void)mKeyboard->Unacquire();
        mKeyboard.reset();
    } else {
        LogInfo("Releasing %s input device failed!", "keyboard");
        r = ZOV_E_INVALID;
    }
    if (mDirectInput) {
        LogInfo("...releasing DirectInput object: OK");
    } else {
        LogInfo("Releasing DirectInput object failed!");
        r = ZOV_E_INVALID;
    }
    mDirectInput.reset();
    return r;
}

bool Input::MayRun(int keyCode, bool consoleOpen) const
{
    // With the console closed every binding may run; with it open, only keys bound through bindc
    // (console bit set) do.
    return !consoleOpen || (mKeyStates[keyCode] & kConsoleBit);
}

void Input::RunLine(std::string line)
{
    // Run from a copy: a line that binds its own key replaces the stored one
    // while it runs.
    Cmd::Instance()->Execute(line);
}

void Input::RunKeyBindings(int keyCode, bool down, bool consoleOpen)
{
    // The down bit changes before the enabled and console tests. A key pressed while lines may not
    // run therefore counts as already down later, and once they may run it fires only its hold
    // line, never its press.
    const bool wasDown = (mKeyStates[keyCode] & kDownBit) != 0;
    mKeyStates[keyCode] = static_cast<unsigned char>((mKeyStates[keyCode] & ~kDownBit) | (down ? kDownBit : 0));
    if (!mBindingsEnabled || !MayRun(keyCode, consoleOpen))
        return;
    // Example: a key held for three polls runs hold then press, then hold, then hold, and runs
    // release on the poll it comes up.
    if (down) {
        // On the first frame of a press the hold line runs before the press line.
        RunLine(mBindings[keyCode][kHold]);
        if (!wasDown)
            RunLine(mBindings[keyCode][kPress]);
    } else if (wasDown) {
        RunLine(mBindings[keyCode][kRelease]);
    }
}

void Input::RetrieveData()
{
    ZOV_PROFILE("zov::Input::RetrieveData", "General");
    const bool consoleOpen = Engine::Instance()->IsConsoleOpen();

    if (mKeyboard) {
        BYTE keys[256];
        if (Failed(mKeyboard->GetDeviceState(sizeof(keys), keys))) {
            // Focus went away: try again, and read the keyboard next frame.
            (void)mKeyboard->Acquire();
        } else {
            // DirectInput sets the high bit (0x80) of a key's byte while the key is down.
            for (int code = 0; code < 256; ++code)
                RunKeyBindings(code, (keys[code] & 0x80) != 0, consoleOpen);
        }
    }

    if (mMouse) {
        DIMOUSESTATE state;
        if (Failed(mMouse->GetDeviceState(sizeof(state), &state))) {
            (void)mMouse->Acquire();
        } else {
            // Mouse buttons 0 to 3 become key codes 256 to 259.
            for (int button = 0; button < 4; ++button)
                RunKeyBindings(kMouseLeft + button, (state.rgbButtons[button] & 0x80) != 0, consoleOpen);
        }
        // This runs whether or not the button read succeeded.
        ProcessMouseAxes(consoleOpen);
    }
}

void Input::ProcessMouseAxes(bool consoleOpen)
{
    DIDEVICEOBJECTDATA records[kMouseBufferSize];
    DWORD count = kMouseBufferSize;
    // count goes in as the array's capacity and comes back as the number of records read; flags 0
    // takes them out of the device's queue.
    if (Failed(mMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0))) {
        (void)mMouse->Acquire();
        return;
    }
    int dx = 0, dy = 0, dz = 0;
    for (DWORD i = 0; i < count; ++i) {
        // A relative axis stores a signed delta in the DWORD, and the cast gets the sign back.
        // Example: records of -3 and -2 on X give dx -5, so left (260) becomes active with amount
        // 5 and right (261) inactive with amount -5.
        const int amount = static_cast<int>(records[i].dwData);
        switch (records[i].dwOfs) {
        case DIMOFS_X: dx += amount; break;
        case DIMOFS_Y: dy += amount; break;
        case DIMOFS_Z: dz += amount; break;
        default: break;
        }
    }
    // The device's y grows toward the user, so that motion is "up".
    OnKeyState(kMouseMoveLeft + 1, dx, dx > 0, consoleOpen);
    OnKeyState(kMouseMoveLeft + 0, -dx, dx < 0, consoleOpen);
    OnKeyState(kMouseMoveLeft + 3, dy, dy > 0, consoleOpen);
    OnKeyState(kMouseMoveLeft + 2, -dy, dy < 0, consoleOpen);
    OnKeyState(kMouseMoveLeft + 4, dz, dz > 0, consoleOpen);
    OnKeyState(kMouseMoveLeft + 5, -dz, dz < 0, consoleOpen);
}

void Input::OnKeyState(int keyCode, int amount, bool active, bool consoleOpen)
{
    const bool wasActive = (mKeyStates[keyCode] & kDownBit) != 0;
    mKeyStates[keyCode] = static_cast<unsigned char>((mKeyStates[keyCode] & ~kDownBit) | (active ? kDownBit : 0));
    if (!mBindingsEnabled || !MayRun(keyCode, consoleOpen))
        return;
    // Unlike key lines, these get the amount appended: a hold line "turn" on the right direction
    // with dx 5 runs "turn 5". Empty lines are skipped, and a direction that stops runs its
    // release line with amount 0.
    const std::string suffix = " " + std::to_string(amount);
    Cmd* cmd = Cmd::Instance();
    const std::string* lines = mBindings[keyCode];
    if (active) {
        if (!lines[kHold].empty())
            cmd->Execute(lines[kHold] + suffix);
        if (!wasActive && !lines[kPress].empty())
            cmd->Execute(lines[kPress] + suffix);
    } else if (wasActive && !lines[kRelease].empty()) {
        cmd->Execute(lines[kRelease] + suffix);
    }
}

int Input::FindKeyName(const std::string& name)
{
    // This is a linear search in table order with an exact comparison, so the name must already be
    // lower case, which Bind ensures.
    for (const KeyName& k : KeyNames)
        if (name == k.name)
            return k.code;
    return kNoKey;
}

void Input::Bind(bool consoleKey, const std::string& args)
{
    unsigned int pos = 0;
    // Only the key token is lower-cased; the command line keeps its case.
    const std::string key = LowerCase(Cmd::ReadToken(args, pos));
    if (key.empty()) {
        ConsolePrint("Use: bind {+|-}<key> \"[<cmds>;]\"");
        return;
    }
    int kind = kHold;
    std::string name = key;
    // Example: "+space jump" gives kind kPress, name "space" and code 57; "-space" gives kRelease,
    // and a name without a sign gives kHold.
    if (name[0] == '+' || name[0] == '-') {
        kind = name[0] == '+' ? kPress : kRelease;
        name.erase(0, 1);
    }
    const int code = FindKeyName(name);
    if (code == kNoKey) {
        ConsolePrint("Unknown key: %s", name.c_str());
        return;
    }
    const std::string line = Cmd::ReadToken(args, pos);
    // With no line given, the current binding is reported, with the key printed including its
    // sign.
    if (line.empty()) {
        ConsolePrint("%s is bound to \"%s\"", key.c_str(), mBindings[code][kind].c_str());
        return;
    }
    SetBinding(code, kind, line);
    // The console bit belongs to the key, not to the kind: the last bind or bindc for the key
    // decides it for all three lines.
    if (consoleKey)
        mKeyStates[code] |= kConsoleBit;
    else
        mKeyStates[code] &= static_cast<unsigned char>(~kConsoleBit);
    ConsolePrint("%s bound to \"%s\"", key.c_str(), line.c_str());
}

void Input::SetBinding(int keyCode, int kind, const std::string& line)
{
    // Codes or kinds out of range are ignored without a message.
    if (!ValidKey(keyCode) || kind < 0 || kind >= kKindCount)
        return;
    std::unordered_map<std::string, int>& reverse = mReverse[kind];
    std::string& current = mBindings[keyCode][kind];
    // The key's old line no longer leads to it, whether it is rebound or
    // unbound; another key bound to the same line takes its place.
    if (!current.empty() && current != line) {
        // Example: keys 30 and 31 both hold "fire" and reverse maps "fire" to 30. Rebinding 30 to
        // "jump" erases that entry, scans to 31 and maps "fire" to 31, then adds "jump" for 30. An
        // entry that points to another key is left alone.
        auto it = reverse.find(current);
        if (it != reverse.end() && it->second == keyCode) {
            reverse.erase(it);
            for (int other = 0; other < kKeyCount; ++other) {
                if (other != keyCode && mBindings[other][kind] == current) {
                    reverse.emplace(current, other);
                    break;
                }
            }
        }
    }
    if (!line.empty())
        reverse.emplace(line, keyCode); // an existing entry for the line is kept
    current = line;
}

int Input::GetKeyCode(const std::string& commandLine) const
{
    // The maps are searched in Kind order (press, hold, release), so a line bound as a press wins
    // over the same line bound as a hold.
    for (const auto& reverse : mReverse) {
        auto it = reverse.find(commandLine);
        if (it != reverse.end())
            return it->second;
    }
    return kNoKey;
}

void Input::SetMouseExclusive(const bool& exclusive)
{
    // The device is unacquired first because DirectInput sets the cooperative level only while a
    // device is not acquired; it is acquired again afterwards.
    if (!mMouse)
        return;
    (void)mMouse->Unacquire();
    (void)mMouse->SetCooperativeLevel(Engine::Instance()->GetWindow(),
                                      (exclusive ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE) | DISCL_FOREGROUND);
    (void)mMouse->Acquire();
}

bool Input::IsKeyDown(int keyCode) const
{
    return ValidKey(keyCode) && (mKeyStates[keyCode] & kDownBit);
}

unsigned char Input::GetKeyState(int keyCode) const
{
    return ValidKey(keyCode) ? mKeyStates[keyCode] : 0;
}

const std::string& Input::GetBinding(int keyCode, int kind) const
{
    // Invalid input gets a reference to this function-local empty string, which outlives the call.
    static const std::string kNone;
    if (!ValidKey(keyCode) || kind < 0 || kind >= kKindCount)
        return kNone;
    return mBindings[keyCode][kind];
}

} // namespace zov
