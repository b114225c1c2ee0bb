#pragma once

#include <bitset>

// The field holds at most 7 rows of 9 columns. Its cell array keeps a row
// stride of 9 whatever the stage's width (a grid slot is row * 9 + column);
// masks, links and fall offsets use the dense CellIndex of the stage's size.
const int kFieldMaxRows = 7;
const int kFieldMaxColumns = 9;
const int kFieldSlots = kFieldMaxRows * kFieldMaxColumns;

// row * columns + column, 0 to 62.
typedef int CellIndex;
// A set of cells by CellIndex.
typedef std::bitset<kFieldSlots> CellMask;

// The state of the field.
enum EFieldState {
    EFS_IDLE = 0,    // waiting for input or marks
    EFS_DRAG = 1,    // a press is held
    EFS_RELEASE = 2, // a released line slides back
    EFS_RESOLVE = 3, // marked cells are resolved
    EFS_FALL = 4,    // cells fall
    EFS_SHUFFLE = 5  // the shuffle runs
};

// The axis of a drag: rows move sideways, columns up and down.
enum EDragAxis { EDA_NONE = 0, EDA_ROW = 1, EDA_COLUMN = 2 };
