// Key numbering: SDL scancodes to virtual keys and keyboard scan codes
// (set 1; extended keys carry the 0x100 bit).
#pragma once

namespace plat {

struct KeyCodes {
    int virtualKey;
    int scanCode; // low byte the scan code, 0x100 for extended keys
};

// Zeroes when the key has no equivalent; a virtual key of 0 with a scan
// code is a key only the input devices report.
KeyCodes KeyFromSdlScancode(int sdlScancode);

// The input devices' key code: the scan code's low 7 bits, 0x80 for extended keys.
inline int InputCodeFromScanCode(int scanCode)
{
    return (scanCode & 0x7F) | ((scanCode & 0x100) ? 0x80 : 0);
}

} // namespace plat
