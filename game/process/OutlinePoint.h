#pragma once

// One corner of a picture piece's outline.
struct OutlinePoint {
    // Offset from the piece's position, in picture units.
    float x, y;
    // The same corner in the picture's unit square: its texture coordinates.
    float u, v;
    // The edge that starts here still shows its paper edge: it is cleared
    // once the piece is joined along it.
    bool paperEdge;
};
