// What the input devices learn of the world: the window system's backend
// reports every key, button, motion, wheel and focus change here, and tests
// do the same to drive the devices without a display.
#pragma once

namespace plat {
namespace input {

// A key went down or up; code is the DIK code (scan code, 0x80 for extended keys).
void KeyEvent(int code, bool down);
// Mouse button 0 to 3 (left, right, middle, fourth).
void MouseButtonEvent(int button, bool down);
// Relative motion in pixels; dy grows down the screen.
void MouseMotionEvent(int dx, int dy);
// Wheel motion in units of 120 a notch, positive away from the user.
void MouseWheelEvent(int delta);
// The program's window gained or lost the keyboard focus. Devices acquired
// for the foreground are lost with it and can't be acquired without it.
void FocusEvent(bool focused);

// Makes DirectInput8Create or one device's creation fail (tests of start-up).
enum class CreateFailure { None, DirectInput, Keyboard, Mouse };
void SetCreateFailure(CreateFailure failure);

// No key or button down, focus held, no pending records (tests start clean).
void ResetEvents();

} // namespace input
} // namespace plat
