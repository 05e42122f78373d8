/*
 * Holds the page-setup dialog's rules that need no window, as free functions the dialog, its
 * sample and its position grid call: reading a typed scale, the fixed list of header and footer
 * choices, turning the paper for the orientation, and mapping steps and clicks to grid cells.
 */
#include "dialogs/PageSetupModel.h"

#include "maps/PageSetup.h"

#include <algorithm>

// Reads only the leading digits and ignores what follows: "75%" gives 75, "abc" gives nothing.
std::optional<int> ParsePrintScale(std::string_view text) {
    long long value = 0;
    std::size_t digits = 0;
    // Past the largest scale the rest of the digits only make it larger.
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits)
        value = std::min<long long>(value * 10 + (text[digits] - '0'), CPageSetup::kMaxScale + 1);
    // Each step caps the value at one past the largest scale, so a long run of digits cannot
    // overflow; "1500" ends above the limit and is refused like any other out-of-range value.
    if (digits == 0 || value < CPageSetup::kMinScale || value > CPageSetup::kMaxScale)
        return std::nullopt;
    return static_cast<int>(value);
}

const std::array<HeaderFooterChoice, 6>& HeaderFooterChoices() {
    static constexpr std::array<HeaderFooterChoice, 6> kChoices{{
        {CPageSetup::kFieldNone, 40160},
        {CPageSetup::kFieldTitle, 40161},
        {CPageSetup::kFieldFileName, 40162},
        {CPageSetup::kFieldDate, 40163},
        {CPageSetup::kFieldDateTime, 40164},
        {CPageSetup::kFieldPageOfPages, 40165},
    }};
    return kChoices;
}

QSizeF OrientedPaper(QSizeF paper, bool landscape) {
    const bool wide = paper.width() > paper.height();
    // A square sheet is returned as it is. Example: 595 x 842 asked for landscape is not wide, so
    // it comes back as 842 x 595.
    return wide == landscape || paper.width() == paper.height() ? paper : paper.transposed();
}

// Adding 3 before the second modulo keeps the result non-negative: cell 0 with delta -1 gives ((-1
// % 3) + 3) % 3 = 2.
int StepGridCell(int cell, int delta) { return ((cell + delta) % 3 + 3) % 3; }

int GridCellAt(int offset, int side) {
    const int cell = side / 3;
    // A side under 3 has no cells and gives 0. Offsets past the last cell clamp to 2, and offsets
    // just left of the start round to 0: with side 60, offset 59 gives 2 and offset 65 also gives
    // 2.
    return cell > 0 ? std::clamp(offset / cell, 0, 2) : 0;
}
