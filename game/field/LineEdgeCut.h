#pragma once

// A cell of a line moved by `offset` cells is cut where it leaves the field:
// the last cell loses its far end when the line moves forward, the first its
// near end when it moves back. Centre and size are along the line; t1 and t2
// are the texture window's ends in that direction.
inline void CutLineCellAtFieldEdge(bool first, bool last, float offset, float cellSize, float& centre, float& size,
                                   float& t1, float& t2)
{
    if (last && offset > 0.0f) {
        size = cellSize * (1.0f - offset);
        centre -= (cellSize - size) / 2;
        t2 = 1.0f - offset;
    }
    if (first && offset < 0.0f) {
        size = cellSize * (1.0f + offset);
        centre += (cellSize - size) / 2;
        t1 = -offset;
    }
}
