// The input face the engine is written against: the subset of DirectInput 8
// that reads a keyboard and a mouse, with DirectInput's own numbers. The
// devices keep the state of the input events the window system has seen
// (see DInputEvents.h), so the real window and tests feed them alike.
#pragma once

#include "platform/win32/Unknown.h"
#include "platform/win32/Win32.h"

#include <cstdint>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef const GUID& REFGUID;
typedef const GUID& REFIID;

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

#define DIRECTINPUT_VERSION 0x0800

// Results
#define DI_OK 0
#define DI_NOEFFECT 1
#define DI_BUFFEROVERFLOW 1
#define DIERR_INVALIDPARAM ((HRESULT)0x80070057u)
#define DIERR_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define DIERR_NOINTERFACE ((HRESULT)0x80004002u)
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154u)
#define DIERR_INPUTLOST ((HRESULT)0x8007001Eu)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000Cu)
#define DIERR_NOTBUFFERED ((HRESULT)0x80040207u)
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005u)

// Cooperative levels
#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008

// Offsets of the mouse state's fields, as buffered records name them.
#define DIMOFS_X 0
#define DIMOFS_Y 4
#define DIMOFS_Z 8
#define DIMOFS_BUTTON0 12
#define DIMOFS_BUTTON1 13
#define DIMOFS_BUTTON2 14
#define DIMOFS_BUTTON3 15

// What a device reports: which of the two formats below.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize; // bytes of one GetDeviceState
};
extern const DIDATAFORMAT c_dfDIKeyboard; // 256 key bytes, bit 7 = down, indexed by DIK code
extern const DIDATAFORMAT c_dfDIMouse;    // DIMOUSESTATE

struct DIMOUSESTATE {
    LONG lX; // relative motion since the previous read, in mickeys (pixels here)
    LONG lY; // grows toward the user (down the screen)
    LONG lZ; // wheel: 120 a notch away from the user
    BYTE rgbButtons[4];
};

struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;  // DIMOFS_*
    DWORD dwData; // signed motion for axes, 0x80 / 0 for buttons
    DWORD dwTimeStamp;
    DWORD dwSequence;
    uintptr_t uAppData;
};

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
#define DIPH_DEVICE 0
// Property ids are small numbers in the place of a GUID pointer.
typedef const GUID* REFGUIDPROP;
#define DIPROP_BUFFERSIZE (reinterpret_cast<REFGUIDPROP>(static_cast<uintptr_t>(1)))

struct IDirectInputDevice8A : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetProperty(REFGUIDPROP property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    // Takes up to *count buffered records (oldest first); *count becomes the
    // number taken. DI_BUFFEROVERFLOW when records were dropped.
    virtual HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD flags) = 0;
};

struct IDirectInput8A : IUnknown {
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, IUnknown* outer) = 0;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer);
