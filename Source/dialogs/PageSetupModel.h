#pragma once
// The rules of the page-setup dialog that need no window: the scale a
// user may type, the header and footer choices, the paper as the
// orientation shows it, and the position grid's cells.
#include <QSizeF>

#include <array>
#include <optional>
#include <string_view>

// The number the scale text starts with, when it is a scale a page setup
// takes (1 to 1000 percent).
std::optional<int> ParsePrintScale(std::string_view text);

// The header and footer choices in the order the combos list them: the
// field code and its text's string number.
struct HeaderFooterChoice {
    int code;
    unsigned textId;
};
const std::array<HeaderFooterChoice, 6>& HeaderFooterChoices();

// The paper's width and height as the orientation turns it: landscape
// makes it wider than tall, portrait taller than wide.
QSizeF OrientedPaper(QSizeF paper, bool landscape);

// The grid's column or row after one arrow step (delta -1 or +1), wrapping
// around its three cells.
int StepGridCell(int cell, int delta);
// The cell (0 to 2) under a click at offset along a side of length side.
int GridCellAt(int offset, int side);
