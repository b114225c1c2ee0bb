// Key numbering: SDL scancodes to virtual keys and keyboard scan codes
// (set 1; extended keys carry the 0x100 bit).
#pragma once

namespace plat {

struct KeyCodes {
    int virtualKey;
    int scanCode; // low byte the scan code, 0x100 for extended keys
};

// Zeroes when the key has no equivalent.
KeyCodes KeyFromSdlScancode(int sdlScancode);

} // namespace plat
