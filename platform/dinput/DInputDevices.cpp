// Keyboard and mouse devices of the input face, kept from the events the
// window system reports. Immediate state is what those events leave, each
// change of a key or button read at least once; buffered mouse records are
// taken only while the device is acquired.
#include "platform/dinput/DInput8.h"
#include "platform/dinput/DInputEvents.h"
#include "platform/win32/detail/RefCounted.h"
#include "platform/win32/detail/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE)};

namespace {

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

enum class Kind { Keyboard, Mouse };

class Device;

// What every device reads: the input as the events leave it.
struct World {
    std::recursive_mutex mutex;
    bool focused = true;
    BYTE keys[256] = {};
    BYTE buttons[4] = {};
    DWORD sequence = 0;
    std::vector<Device*> devices;
    plat::input::CreateFailure failure = plat::input::CreateFailure::None;
};

World& W()
{
    static World* world = new World; // outlives devices released at exit
    return *world;
}

class Device : public plat::detail::RefCounted<IDirectInputDevice8A> {
public:
    explicit Device(Kind kind) : mKind(kind)
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        W().devices.push_back(this);
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        if (exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0))
            return DIERR_INVALIDPARAM;
        if (((flags & DISCL_FOREGROUND) != 0) == ((flags & DISCL_BACKGROUND) != 0))
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (mAcquired)
            return DIERR_INVALIDPARAM; // DirectInput refuses changes while acquired
        mCooperation = flags;
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (format != &c_dfDIKeyboard && format != &c_dfDIMouse)
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (mAcquired)
            return DIERR_INVALIDPARAM;
        mFormat = format;
        return DI_OK;
    }

    HRESULT SetProperty(REFGUIDPROP property, const DIPROPHEADER* header) override
    {
        if (property != DIPROP_BUFFERSIZE || !header || header->dwSize != sizeof(DIPROPDWORD))
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (mAcquired)
            return DIERR_INVALIDPARAM;
        mBufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (!mFormat)
            return DIERR_INVALIDPARAM;
        if ((mCooperation & DISCL_FOREGROUND) && !W().focused)
            return DIERR_OTHERAPPHASPRIO;
        mLost = false;
        if (mAcquired)
            return DI_NOEFFECT;
        mAcquired = true;
        mRecords.clear();
        mOverflow = false;
        mAccumulated[0] = mAccumulated[1] = mAccumulated[2] = 0;
        std::memset(mChanges, 0, sizeof(mChanges));
        std::memset(mLastRead, 0, sizeof(mLastRead));
        if (Exclusive())
            plat::detail::SetRelativeMouse(true);
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (!mAcquired)
            return DI_NOEFFECT;
        Drop();
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (HRESULT r = ReadableResult(); r != DI_OK)
            return r;
        if (!data || size != mFormat->dwDataSize)
            return DIERR_INVALIDPARAM;
        if (mFormat == &c_dfDIKeyboard) {
            BYTE* keys = static_cast<BYTE*>(data);
            for (int i = 0; i < 256; ++i)
                keys[i] = ReadButton(i, W().keys[i]);
        } else {
            DIMOUSESTATE state;
            state.lX = mAccumulated[0];
            state.lY = mAccumulated[1];
            state.lZ = mAccumulated[2];
            for (int i = 0; i < 4; ++i)
                state.rgbButtons[i] = ReadButton(i, W().buttons[i]);
            mAccumulated[0] = mAccumulated[1] = mAccumulated[2] = 0;
            std::memcpy(data, &state, sizeof(state));
        }
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD) override
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (HRESULT r = ReadableResult(); r != DI_OK)
            return r;
        if (recordSize != sizeof(DIDEVICEOBJECTDATA) || !count)
            return DIERR_INVALIDPARAM;
        if (mBufferSize == 0)
            return DIERR_NOTBUFFERED;
        const DWORD n = std::min<DWORD>(*count, static_cast<DWORD>(mRecords.size()));
        for (DWORD i = 0; i < n; ++i) {
            if (records)
                records[i] = mRecords.front();
            mRecords.pop_front();
        }
        *count = n;
        const bool overflow = mOverflow;
        mOverflow = false;
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    Kind kind() const { return mKind; }
    bool acquired() const { return mAcquired; }

    // Focus went away: a foreground device loses its acquisition.
    void OnFocusLost()
    {
        if (mAcquired && (mCooperation & DISCL_FOREGROUND)) {
            Drop();
            mLost = true;
        }
    }

    void Record(DWORD offset, DWORD data)
    {
        if (!mAcquired || mBufferSize == 0)
            return;
        if (mRecords.size() >= mBufferSize) {
            mOverflow = true; // the newest are dropped, as the buffer is full
            return;
        }
        DIDEVICEOBJECTDATA r = {offset, data, 0, ++W().sequence, 0};
        mRecords.push_back(r);
    }

    // A key or button went down or up. Its changes since the last read are
    // kept for the reads to come: however the events of slow frames fall
    // between two reads, every press and release reads once, in order.
    void Changed(int index, bool down)
    {
        if (!mAcquired)
            return;
        BYTE& changes = mChanges[index];
        if (down == PendingState(index))
            return;
        // A frame far behind keeps no long backlog of taps: past the limit
        // the new change takes back the one before it, the state stays right.
        if (changes < kMostChanges)
            ++changes;
        else
            --changes;
    }

    void Accumulate(int axis, long amount)
    {
        if (mAcquired)
            mAccumulated[axis] += amount;
    }

private:
    ~Device() override
    {
        std::lock_guard<std::recursive_mutex> lock(W().mutex);
        if (mAcquired)
            Drop();
        auto& list = W().devices;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    bool Exclusive() const { return mKind == Kind::Mouse && (mCooperation & DISCL_EXCLUSIVE); }

    // Changes alternate between down and up, so their count says them all:
    // the state after the last one.
    bool PendingState(int index) const { return (mLastRead[index] != 0) != (mChanges[index] % 2 != 0); }

    // What one read says of a key or button: the next change not read yet,
    // else the state now. A tap between two reads reads as down, then up;
    // a key released and pressed again reads as up, then down. Were only
    // the state now read, a tap taken in one read and the next press coming
    // before its own release would read down twice: one long press.
    BYTE ReadButton(int index, BYTE now)
    {
        BYTE state = now;
        if (mChanges[index] > 0) {
            --mChanges[index];
            state = mLastRead[index] ? 0 : 0x80;
        }
        mLastRead[index] = state;
        return state;
    }

    void Drop()
    {
        if (Exclusive())
            plat::detail::SetRelativeMouse(false);
        mAcquired = false;
        mRecords.clear();
    }

    // DIERR_INPUTLOST once after the focus took the device away, then
    // DIERR_NOTACQUIRED until it is acquired again.
    HRESULT ReadableResult()
    {
        if (mAcquired)
            return DI_OK;
        if (mLost) {
            mLost = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    const Kind mKind;
    DWORD mCooperation = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    const DIDATAFORMAT* mFormat = nullptr;
    DWORD mBufferSize = 0;
    bool mAcquired = false;
    bool mLost = false;
    bool mOverflow = false;
    std::deque<DIDEVICEOBJECTDATA> mRecords;
    long mAccumulated[3] = {0, 0, 0};
    static constexpr BYTE kMostChanges = 8; // four taps of one key in one frame
    BYTE mChanges[256] = {};                // changes of each key or button not read yet
    BYTE mLastRead[256] = {};               // what the last read said of each key or button
};

class DirectInput : public plat::detail::RefCounted<IDirectInput8A> {
public:
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, IUnknown*) override
    {
        if (!device)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        using plat::input::CreateFailure;
        const CreateFailure failure = W().failure;
        if (SameGuid(guid, GUID_SysKeyboard)) {
            if (failure == CreateFailure::Keyboard)
                return DIERR_DEVICENOTREG;
            *device = new Device(Kind::Keyboard);
            return DI_OK;
        }
        if (SameGuid(guid, GUID_SysMouse)) {
            if (failure == CreateFailure::Mouse)
                return DIERR_DEVICENOTREG;
            *device = new Device(Kind::Mouse);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

private:
    ~DirectInput() = default;
};

template <class F>
void ForEachDevice(Kind kind, F f)
{
    for (Device* d : W().devices)
        if (d->kind() == kind)
            f(*d);
}

} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, IUnknown*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION || !SameGuid(iid, IID_IDirectInput8A))
        return DIERR_NOINTERFACE;
    if (W().failure == plat::input::CreateFailure::DirectInput)
        return DIERR_OUTOFMEMORY;
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}

namespace plat {
namespace input {

void KeyEvent(int code, bool down)
{
    if (code < 0 || code > 255)
        return;
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    W().keys[code] = down ? 0x80 : 0;
    ForEachDevice(Kind::Keyboard, [&](Device& d) { d.Changed(code, down); });
}

void MouseButtonEvent(int button, bool down)
{
    if (button < 0 || button > 3)
        return;
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    W().buttons[button] = down ? 0x80 : 0;
    ForEachDevice(Kind::Mouse, [&](Device& d) {
        d.Record(DIMOFS_BUTTON0 + button, down ? 0x80 : 0);
        d.Changed(button, down);
    });
}

void MouseMotionEvent(int dx, int dy)
{
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    ForEachDevice(Kind::Mouse, [&](Device& d) {
        if (dx != 0) {
            d.Record(DIMOFS_X, static_cast<DWORD>(dx));
            d.Accumulate(0, dx);
        }
        if (dy != 0) {
            d.Record(DIMOFS_Y, static_cast<DWORD>(dy));
            d.Accumulate(1, dy);
        }
    });
}

void MouseWheelEvent(int delta)
{
    if (delta == 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    ForEachDevice(Kind::Mouse, [&](Device& d) {
        d.Record(DIMOFS_Z, static_cast<DWORD>(delta));
        d.Accumulate(2, delta);
    });
}

void FocusEvent(bool focused)
{
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    W().focused = focused;
    if (focused)
        return;
    for (Device* d : W().devices)
        d->OnFocusLost();
}

void SetCreateFailure(CreateFailure failure)
{
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    W().failure = failure;
}

void ResetEvents()
{
    std::lock_guard<std::recursive_mutex> lock(W().mutex);
    std::memset(W().keys, 0, sizeof(W().keys));
    std::memset(W().buttons, 0, sizeof(W().buttons));
    W().focused = true;
    W().failure = CreateFailure::None;
}

} // namespace input
} // namespace plat
