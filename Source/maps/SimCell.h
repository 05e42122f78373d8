#pragma once
// One tower of the skyscrapers map: a page on its plot of ground, and the
// two cursors that fill the plot's block with the page's children.
#include <cstdint>

class CPage;

struct CSimCell {
    CPage* page = nullptr;    // null: not in use
    int next = -1;            // the next tower in the same drawing bucket
    int first = 0, last = -1; // the cells of the page's children
    int subMap = 0;           // -1 on a sub-map's home tower: the way back
    bool placed = false;
    int descendants = 0; // visible descendants of the page
    int parent = -1;
    // The next free plots for children along the two ground axes.
    int a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    int slot = 0; // the cell's index
    int labelRow = 0;
    int side = 0;     // 1: placed by cursor 1 (label on the right), 0 by cursor 2
    int a = 0, b = 0; // the plot's corner on the ground
    int footprint = 0;
    int height = 0;
    int step = 0; // the plot size of the children
    int level = 0;

    int CountChildren() const { return last - first + 1; }
};
