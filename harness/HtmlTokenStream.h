#pragma once
// The HTML scanner's token stream with positions, for comparing two ways of
// scanning the same bytes: in place or from a file, with or without the
// scanner's hand-taken steps.
#include "site/parse/ScannerInput.h"

#include <ostream>
#include <string>
#include <vector>

// A token with the line and column the scanner gives with it, or a scanner
// event in its place (its code, or kScannedXml, at line and column 0). A
// stream ends with token 0 and the position given with the end; a scanner
// failure ends it with kScannedFailure.
inline constexpr int kScannedXml = -1;
inline constexpr int kScannedFailure = -2;

struct ScannedToken {
    int token;
    std::string text;
    int line;
    int column;
    bool operator==(const ScannedToken&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScannedToken& token);

std::vector<ScannedToken> ScanHtmlTokens(CScannerInput input, bool stepsByHand = true);
