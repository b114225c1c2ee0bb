// The sparkles that the main menu throws over its logo and over each credits
// entry: two passes of particle effects drawn over the interface, each
// sparkle placed by its caller.
#pragma once

namespace menu_sparkles {

// The particle file of each pass, in the order the passes are made.
extern const char* const kPasses[2];

// One sparkle of a pass at (x, y) in back-buffer pixels, handed to the
// effects manager; nothing when effects are off.
void Start(const char* file, float x, float y);

} // namespace menu_sparkles
