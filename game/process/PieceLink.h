#pragma once

// Two pieces that share an edge of the cut: edge ea of piece a's outline is
// edge eb of piece b's, run the other way.
struct PieceLink {
    int a, b;
    int ea, eb;
};
